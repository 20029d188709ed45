#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/format.h"

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The engine log: three levels, messages with "{0}" placeholders, a console sink, an optional
// file sink and listeners (tests capture messages through them).
class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <class... A>
    static void Info(std::string_view format, const A&... args) {
        Emit(LogLevel::Info, format, args...);
    }
    template <class... A>
    static void Warning(std::string_view format, const A&... args) {
        Emit(LogLevel::Warning, format, args...);
    }
    template <class... A>
    static void Error(std::string_view format, const A&... args) {
        Emit(LogLevel::Error, format, args...);
    }

    // Messages below this level are not written to the console or the file (listeners and
    // counters still see them).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
    // Appends every message to the file; an empty path closes it. Returns false if it cannot open.
    static bool SetFile(const std::string& path);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Messages written at each level since start-up (or the last ResetCounts).
    static std::int64_t Count(LogLevel level);
    static void ResetCounts();

    static const char* LevelName(LogLevel level);
    static bool ParseLevel(std::string_view text, LogLevel& out);

private:
    template <class... A>
    static void Emit(LogLevel level, std::string_view format, const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            Write(level, format);
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            WriteFormatted(level, format, list, sizeof...(A));
        }
    }
    // Formats into a line kept per thread (a fresh one when a listener logs while a line is
    // being written), so logging in play costs no heap once lines of its length were written.
    static void WriteFormatted(LogLevel level, std::string_view format, const FormatArg* args,
                               std::size_t count);
};

}  // namespace engine
