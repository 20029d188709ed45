/*
 * Turns a reflected type into a small byte record and back. OnBeforeSerialize rebuilds `data` from
 * `type` through Write, and OnAfterDeserialize resolves `type` again from `data` through Read.
 * Template instances nest: Write and ReadAt call themselves once per argument, so an argument has
 * the same form as a whole reference. TemplateName supplies the name on the writing side and the
 * candidate names on the reading side, so the two must stay in step.
 */
#include "game/ui/serializable_type.h"

#include "platform/core/log.h"

namespace com::kestrune::ui {

namespace {

// A name without a namespace is looked for in the UI library, then the engine, then as
// written; an exact full name is always what is returned.
const engine::TypeInfo* FindByFullName(std::string_view name) {
    const engine::TypeInfo* t = engine::FindType(name);
    return t && t->FullName() == name ? t : nullptr;
}

const engine::TypeInfo* ResolvePlain(const std::string& name) {
    if (name.find('.') == std::string::npos) {
        for (const char* module : {"com.kestrune.ui.", "engine."}) {
            if (const engine::TypeInfo* t = FindByFullName(module + name))
                return t;
        }
    }
    return FindByFullName(name);
}

// A short kept name such as "ContextSetter" matches "com.kestrune.ui.ContextSetter"; a name that
// contains a dot has to match in full.
bool NameMatches(const std::string& kept, const std::string& candidate) {
    if (kept == candidate)
        return true;
    if (kept.find('.') != std::string::npos)
        return false;
    for (const char* module : {"com.kestrune.ui.", "engine."}) {
        if (module + kept == candidate)
            return true;
    }
    return false;
}

// The registered instance of the template kept as `name` with exactly these arguments.
const engine::TypeInfo* ResolveInstance(const std::string& name,
                                        const std::vector<const engine::TypeInfo*>& args,
                                        bool& template_known) {
    template_known = false;
    for (const engine::TypeInfo* t : engine::RegisteredTypes()) {
        if (!t->Template() || !NameMatches(name, SerializableType::TemplateName(*t)))
            continue;
        // Set before the arguments are compared, so the caller can tell an unknown template from a
        // known one that has no such instance.
        template_known = true;
        if (t->TemplateArgumentCount() != args.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < args.size() && same; ++i)
            same = t->TemplateArgument(i) == args[i];
        if (same)
            return t;
    }
    return nullptr;
}

// The outermost reference is depth 0, so depth 16 is still read and 17 is refused. A true result
// with a null `out` means "no type", which is different from a failure.
bool ReadAt(ByteReader& reader, const engine::TypeInfo*& out, std::string& error, int depth) {
    out = nullptr;
    if (depth > SerializableType::kMaxDepth) {
        error = "type reference nested more than " + std::to_string(SerializableType::kMaxDepth) +
                " deep";
        return false;
    }
    std::uint8_t count = 0;
    if (!reader.ReadByte(count)) {
        error = "type reference cut short";
        return false;
    }
    if (count == 255)
        return true;
    std::string name;
    if (!reader.ReadString(name)) {
        error = "type reference cut short in its name";
        return false;
    }
    if (count == 0) {
        out = ResolvePlain(name);
        if (!out) {
            error = "Can't find type; '" + name + "'";
            return false;
        }
        return true;
    }
    // The count is 1 to 254 here, since 0 and 255 have been handled above. Each nested call
    // consumes exactly one record and leaves the reader at the next argument.
    std::vector<const engine::TypeInfo*> args(count, nullptr);
    for (auto& arg : args) {
        if (!ReadAt(reader, arg, error, depth + 1))
            return false;
        // "No type" is a valid reference by itself but not as a template argument.
        if (!arg) {
            error = "type reference " + name + " has an empty argument";
            return false;
        }
    }
    bool template_known = false;
    out = ResolveInstance(name, args, template_known);
    if (!out) {
        std::string spelled = name + "<";
        for (std::size_t i = 0; i < args.size(); ++i)
            spelled += (i ? "," : "") + std::string(args[i]->FullName());
        spelled += ">";
        error = "Can't find type; '" + (template_known ? spelled : name) + "'";
        return false;
    }
    return true;
}

}  // namespace

void SerializableType::Reflect(engine::TypeBuilder<SerializableType>& t) {
    t.Name("SerializableType").Namespace("com.kestrune.ui");
    t.Field("data", &SerializableType::data);
}

std::string SerializableType::TemplateName(const engine::TypeInfo& instance) {
    if (!instance.Template())
        return {};
    // The registry's template name may carry C++ qualifiers. Only the part after the last "::" is
    // kept, and the instance's dotted namespace is put in front.
    std::string_view name = instance.Template()->Name();
    if (const auto colons = name.rfind("::"); colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    if (instance.Namespace().empty())
        return std::string(name);
    return std::string(instance.Namespace()) + "." + std::string(name);
}

bool SerializableType::Write(ByteWriter& writer, const engine::TypeInfo* t, std::string& error) {
    if (!t) {
        writer.WriteByte(255);
        return true;
    }
    // Without recorded arguments a type takes the plain form, because a count of 0 is the mark of
    // a plain name.
    const std::size_t n = t->Template() ? t->TemplateArgumentCount() : 0;
    if (n > 0) {
        // 255 already stands for no type, so 254 is the largest count the first byte can hold.
        if (n >= 255) {
            error = "type " + std::string(t->CppName()) + " has too many template arguments";
            return false;
        }
        // Checked before anything is written, so a refused argument leaves no partial record.
        std::vector<std::uint8_t> scratch;
        ByteWriter inner(scratch);
        inner.WriteByte(static_cast<std::uint8_t>(n));
        inner.WriteString(TemplateName(*t));
        for (std::size_t i = 0; i < n; ++i) {
            if (!Write(inner, t->TemplateArgument(i), error))
                return false;
        }
        for (std::uint8_t b : scratch)
            writer.WriteByte(b);
        return true;
    }
    if (!t->IsRegistered()) {
        error = "type " + std::string(t->CppName()) + " has no registered name";
        return false;
    }
    writer.WriteByte(0);
    writer.WriteString(t->FullName());
    return true;
}

bool SerializableType::Read(ByteReader& reader, const engine::TypeInfo*& out, std::string& error) {
    return ReadAt(reader, out, error, 0);
}

void SerializableType::OnBeforeSerialize() {
    data.clear();
    ByteWriter writer(data);
    std::string error;
    // A type that can't be written is logged and replaced by the single byte 255, so it later
    // reads as no type instead of failing the load.
    if (!Write(writer, type, error)) {
        engine::Log::Error("SerializableType: {0}; kept as no type", error);
        data.assign(1, 255);
    }
}

bool SerializableType::OnAfterDeserialize(std::string& error) {
    // Cleared first, so that each failing return below leaves no type behind.
    type = nullptr;
    if (data.empty())
        return true;  // never written: no type
    ByteReader reader(data);
    const engine::TypeInfo* read = nullptr;
    if (!Read(reader, read, error))
        return false;
    // Checked here and not in Read, because the kept bytes must hold exactly one reference.
    if (reader.Remaining() != 0) {
        error = "type reference followed by " + std::to_string(reader.Remaining()) + " stray bytes";
        return false;
    }
    type = read;
    return true;
}

}  // namespace com::kestrune::ui
