#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::net {

// An HTTP "date" header in the preferred form (IMF-fixdate, always GMT):
// "Sun, 06 Nov 1994 08:49:37 GMT", surrounding spaces allowed. Milliseconds since
// 1970-01-01 UTC, or empty for anything else (other forms, impossible dates, years before 1970
// or after 9999-12-31 23:59:59).
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);

}  // namespace engine::net
