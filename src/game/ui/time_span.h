#pragma once

// A span of time in ticks of 100 ns, as texts of timers show it ("01:05", "2.03:04:05").

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/reflect/reflect.h"

namespace com::kestrune::ui {

struct TimeSpan {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    std::int64_t ticks = 0;

    static TimeSpan FromSeconds(double seconds) {
        return {static_cast<std::int64_t>(seconds * static_cast<double>(kTicksPerSecond))};
    }
    double TotalSeconds() const {
        return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
    }
    bool operator==(const TimeSpan&) const = default;

    static void Reflect(engine::TypeBuilder<TimeSpan>& t) {
        t.Name("TimeSpan").Namespace("com.kestrune.ui");
        t.Field("ticks", &TimeSpan::ticks);
    }
};

// The default text: [-][d.]hh:mm:ss[.fffffff] (days only when there are any, the fraction only
// when it is not zero).
void AppendDefaultText(std::string& out, TimeSpan span);

// Clears `out` and writes `span` with a custom time span format: d..dddddddd days, h hh hours,
// m mm minutes, s ss seconds, f..fffffff fractions of a second, F..FFFFFFF the same without
// trailing zeros; 'text', "text" and \c are literal, % before a single field letter. Any other
// character is refused, as is a too long field: false, with `problem` saying why.
bool FormatTimeSpan(std::string_view format, TimeSpan span, std::string& out,
                    std::string* problem = nullptr);

}  // namespace com::kestrune::ui
