#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class TypeInfo;

// Bounds on what a data file may give one member (field or property) of a registered type: the
// smallest and largest number, or for a list the most elements. Counts and sizes that decide how
// much is allocated or done per frame (particles, mesh segments) are bounded, so that a slip of
// the keyboard in a data file cannot stall or exhaust the game. docs/data-files.md lists them.
struct FieldLimit {
    double min = 0;
    double max = 0;
};

void SetFieldLimit(const TypeInfo& type, std::string_view member, FieldLimit limit);
// The limit of `member` as declared on `type` (not its bases), if any.
std::optional<FieldLimit> FindFieldLimit(const TypeInfo& type, std::string_view member);

// Why `value` breaks `limit`, or an empty string when it keeps to it (values of other kinds are
// left to the reader of the member's type).
std::string CheckFieldLimit(const nlohmann::json& value, const FieldLimit& limit);

}  // namespace engine
