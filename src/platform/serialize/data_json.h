#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Lists and objects nested deeper than this are refused: every later step (building objects,
// reading fields, quoting values) walks the tree recursively, so the depth must stay small.
inline constexpr std::size_t kMaxDataNesting = 100;
// A data file larger than this is refused before it is read.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// Parses the text of the data file `file`. Beyond plain JSON it refuses numbers out of a
// double's range (1e400) and nesting deeper than kMaxDataNesting. On failure it logs one error
// naming the file, where (line and column, or the path of keys and indices) and what, and returns
// nothing.
std::optional<nlohmann::json> ParseDataJson(std::string_view text, std::string_view file);

// A short quotation of a value for messages: at most about 60 characters, ending in "..." when
// cut, built without writing out the whole value.
std::string DescribeValue(const nlohmann::json& value);

}  // namespace engine
