#pragma once

#include <string>
#include <vector>

#include "game/ui/serializable_type.h"
#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

// A method reference that survives being written to a data file: the declaring type, the name,
// lookup flags and the parameter types are kept; `methodInfo` is found again after reading.
class SerializableMethodInfo {
public:
    // Lookup flags, combined by bit-or.
    static constexpr int kInstance = 4;
    static constexpr int kStatic = 8;
    static constexpr int kPublic = 16;
    static constexpr int kNonPublic = 32;

    const engine::MethodInfo* methodInfo = nullptr;  // not kept
    SerializableType type;
    std::string methodName;
    std::vector<SerializableType> parameters;  // empty when the method has none
    int flags = 0;

    SerializableMethodInfo() = default;
    explicit SerializableMethodInfo(const engine::MethodInfo* method) : methodInfo(method) {}

    // The registered method of `declaring` called `name` that the flags allow, with exactly
    // these parameter types when any are given (a pointer parameter matches the type it points
    // to); null when there is none.
    static const engine::MethodInfo* Find(const engine::TypeInfo& declaring, std::string_view name,
                                          int flags,
                                          const std::vector<const engine::TypeInfo*>* parameters);

    void OnBeforeSerialize();
    bool OnAfterDeserialize(std::string& error);

    static void Reflect(engine::TypeBuilder<SerializableMethodInfo>& t);
};

}  // namespace com::kestrune::ui
