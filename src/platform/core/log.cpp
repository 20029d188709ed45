/*
 * Sends each message to a counter, then to stderr, an optional file and the registered listeners.
 * All settings, sinks and counts sit in one process-wide state guarded by a mutex. Formatted calls
 * build their line first and then pass through Write like plain ones. Listeners run last and
 * outside the lock, on a copy of the list, so they may call back into the log.
 */
#include "platform/core/log.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogLevel console_level = LogLevel::Info;
    bool console_enabled = true;
    std::FILE* file = nullptr;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int next_id = 1;
    std::array<std::int64_t, 3> counts{};
    bool writing = false;  // a listener that logs must not recurse for ever

    ~LogState() {
        if (file)
            std::fclose(file);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

// Matching is exact and case-sensitive; on failure out keeps its old value.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "info") {
        out = LogLevel::Info;
    } else if (text == "warning" || text == "warn") {
        out = LogLevel::Warning;
    } else if (text == "error") {
        out = LogLevel::Error;
    } else {
        return false;
    }
    return true;
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<std::pair<int, Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        // Counted before any sink is considered, so a message hidden from the console still shows
        // up in Count.
        s.counts[static_cast<int>(level)]++;
        if (s.console_enabled && level >= s.console_level) {
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                         message.data());
        }
        // The console level and switch are not consulted here; the file gets every level.
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                         message.data());
            // Flushed per message so that lines already written survive a crash of the process.
            std::fflush(s.file);
        }
        // While listeners are being called, further messages, from them or from another thread,
        // are counted and printed but not delivered to listeners.
        if (s.writing || s.listeners.empty())
            return;
        // The copy lets a listener log, add or remove listeners without deadlocking on the mutex
        // or invalidating the loop below.
        listeners = s.listeners;
        s.writing = true;
    }
    for (auto& [id, listener] : listeners)
        listener(level, message);
    std::lock_guard lock(s.mutex);
    s.writing = false;
}

void Log::WriteFormatted(LogLevel level, std::string_view format, const FormatArg* args,
                         std::size_t count) {
    thread_local std::string line;
    thread_local bool in_use = false;
    // A listener that logs gets here while Write still reads the outer call's line through a view;
    // reusing the buffer would overwrite that text, so the nested message gets its own string.
    if (in_use) {
        Write(level, FormatList(format, args, count));
        return;
    }
    struct InUse {
        InUse() { in_use = true; }
        ~InUse() { in_use = false; }
    } guard;
    // clear keeps the capacity, which is what makes later lines of similar length free of
    // allocation.
    line.clear();
    FormatListTo(line, format, args, count);
    Write(level, line);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().console_level = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console_enabled = enabled;
}

bool Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves no file sink at
    // all.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty())
        return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

int Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.next_id++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id removes nothing. A delivery already under way works on its own copy and may
    // still call the removed listener.
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

std::int64_t Log::Count(LogLevel level) {
    std::lock_guard lock(State().mutex);
    return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts() {
    std::lock_guard lock(State().mutex);
    State().counts = {};
}

}  // namespace engine
