// Feeds one header value to the HTTP date reader: any text must be read or refused without
// reading past it; a date read must lie in 1970..9999 and read the same once written again in
// the preferred form.
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz_target.h"
#include "platform/net/http_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::net::ParseHttpDate(text);
    if (!parsed)
        return 0;
    constexpr std::int64_t kLastMs = 253'402'300'799'000;  // 9999-12-31 23:59:59
    if (*parsed < 0 || *parsed > kLastMs || *parsed % 1000 != 0)
        std::abort();
    const std::time_t seconds = static_cast<std::time_t>(*parsed / 1000);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc))
        std::abort();
    char again[64];
    if (std::strftime(again, sizeof again, "%a, %d %b %Y %H:%M:%S GMT", &utc) == 0 ||
        engine::net::ParseHttpDate(again) != parsed)
        std::abort();
    return 0;
}
