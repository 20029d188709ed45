#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/byte_stream.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

// A type reference that survives being written to a data file: `type` is the working value,
// `data` the byte form that is kept. Names are the registry's full names; a template instance
// is kept as its template's name and its arguments, and resolves only to a registered instance.
//
// Byte form: 255 for no type; 0 and the full name for a plain type; n (the argument count), the
// template's name and n complete references for a template instance.
class SerializableType {
public:
    const engine::TypeInfo* type = nullptr;  // not kept
    std::vector<std::uint8_t> data;          // kept

    SerializableType() = default;
    SerializableType(const engine::TypeInfo* t) : type(t) {}  // NOLINT: converts like a type
    operator const engine::TypeInfo*() const { return type; }

    // Writes `t` (null: no type). False, with no type written, when `t` has no name the reader
    // could find (a plain type without a registration).
    static bool Write(ByteWriter& writer, const engine::TypeInfo* t, std::string& error);
    // Reads one reference. False with a message for a name that resolves to no type
    // ("Can't find type; '<name>'") or bytes that are cut short, too deeply nested or
    // inconsistent; `out` is then null.
    static bool Read(ByteReader& reader, const engine::TypeInfo*& out, std::string& error);

    // The name a template instance's template is kept under ("com.kestrune.ui.ContextSetter").
    static std::string TemplateName(const engine::TypeInfo& instance);

    void OnBeforeSerialize();
    bool OnAfterDeserialize(std::string& error);

    static constexpr int kMaxDepth = 16;

    static void Reflect(engine::TypeBuilder<SerializableType>& t);
};

}  // namespace com::kestrune::ui
