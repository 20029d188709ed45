#include "game/ui/serializable_method_info.h"

namespace com::kestrune::ui {

namespace {

// Pointer parameters are kept as the type they point to: the form a reference to a scene
// object has in a data file.
const engine::TypeInfo* KeptParameterType(const engine::ParameterInfo& p) {
    const engine::TypeInfo* t = p.type;
    if (t && t->Kind() == engine::TypeKind::Pointer && t->PointeeType())
        return t->PointeeType();
    return t;
}

}  // namespace

void SerializableMethodInfo::Reflect(engine::TypeBuilder<SerializableMethodInfo>& t) {
    t.Name("SerializableMethodInfo").Namespace("com.kestrune.ui");
    t.Field("type", &SerializableMethodInfo::type);
    t.Field("methodName", &SerializableMethodInfo::methodName);
    t.Field("parameters", &SerializableMethodInfo::parameters);
    t.Field("flags", &SerializableMethodInfo::flags);
}

const engine::MethodInfo* SerializableMethodInfo::Find(
    const engine::TypeInfo& declaring, std::string_view name, int flags,
    const std::vector<const engine::TypeInfo*>* parameters) {
    // Registered methods are all instance methods, and the registry does not record access:
    // a registered method is reachable whatever access the flags name, as long as they name one.
    if ((flags & kInstance) == 0 || (flags & (kPublic | kNonPublic)) == 0)
        return nullptr;
    for (const engine::MethodInfo* m : declaring.Methods()) {
        if (m->Name() != name)
            continue;
        if (!parameters || parameters->empty())
            return m;
        const auto declared = m->Parameters();
        if (declared.size() != parameters->size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < declared.size() && same; ++i)
            same = KeptParameterType(declared[i]) == (*parameters)[i];
        if (same)
            return m;
    }
    return nullptr;
}

void SerializableMethodInfo::OnBeforeSerialize() {
    if (!methodInfo)
        return;
    type = SerializableType(&methodInfo->DeclaringType());
    type.OnBeforeSerialize();
    methodName = std::string(methodInfo->Name());
    // Bit-or, so writing the same reference again leaves the flags as they were.
    flags |= kPublic | kInstance;
    parameters.clear();
    for (const engine::ParameterInfo& p : methodInfo->Parameters()) {
        parameters.emplace_back(KeptParameterType(p));
        parameters.back().OnBeforeSerialize();
    }
}

bool SerializableMethodInfo::OnAfterDeserialize(std::string& /*error*/) {
    methodInfo = nullptr;
    if (!type.type || methodName.empty())
        return true;
    std::vector<const engine::TypeInfo*> kinds;
    for (const SerializableType& p : parameters)
        kinds.push_back(p.type);
    // A method that no longer exists reads as no method, not as an error.
    methodInfo = Find(*type.type, methodName, flags, &kinds);
    return true;
}

}  // namespace com::kestrune::ui
