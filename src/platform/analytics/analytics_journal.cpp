/*
 * Turns analytics calls into JSON lines, writes each to the log and appends it to a journal file.
 * Record builds the text in one shared string, logs it, rotates a full file and then appends the
 * JSON part. SetFolder has to come first with a non-empty folder, or nothing reaches the disk. The
 * shared string has no lock, so calls to Record must not overlap.
 */
#include "platform/analytics/analytics_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"

namespace engine {

namespace {

// The folder and the file names made from it once, and the text of the line being written,
// kept between calls: a record formats into storage it already has and writes with the
// system's calls, so a run's end does not touch the heap.
struct JournalState {
    std::string folder;
    std::string path;
    std::string rotated;
    std::string line;
};

JournalState& State() {
    static JournalState state;
    return state;
}

// The length of the UTF-8 sequence starting at `text[at]`, or 0 when it is not a well-formed
// one (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // These bounds apply to the second byte only; later bytes always range from 0x80 to 0xBF. E0
    // 80 80 fails because 80 is below A0 (overlong), ED A0 80 because A0 is above 9F (a
    // surrogate).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads from 0x80 to 0xC1 match no branch: they are continuation bytes or could only begin an
    // overlong form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(at + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (c < lo || c > hi)
            return 0;
    }
    return length;
}

// `text` as a JSON string. Bytes that are not UTF-8 become U+FFFD, so every line stays
// readable JSON whatever a game passes in.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text, i);
            if (length == 0) {
                out += "\\ufffd";
                // Only one byte is skipped, so good text after it survives: C3 41 becomes the
                // replacement followed by "A".
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Starts with a comma, so the object must already hold a field; Record writes the time first.
void AppendField(std::string& out, std::string_view key, std::string_view value) {
    out += ',';
    AppendQuoted(out, key);
    out += ':';
    AppendQuoted(out, value);
}

void RotateIfFull(const JournalState& s) {
    struct stat info {};
    // A file that does not exist yet fails stat and needs no rotation. The size is tested before
    // the append, so the last line may carry the file past the limit.
    if (::stat(s.path.c_str(), &info) != 0 ||
        static_cast<std::uintmax_t>(info.st_size) < AnalyticsJournal::kRotateBytes)
        return;
    // rename replaces an earlier rotated file, so one older journal is kept. If it fails, records
    // go on being added to the full file.
    if (std::rename(s.path.c_str(), s.rotated.c_str()) != 0)
        Log::Warning("Analytics journal: cannot rotate {0}: {1}", s.path, std::strerror(errno));
}

bool Append(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        // A signal may interrupt the write before anything is written; the same text is then tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        // write may take only part of the text, so the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

}  // namespace

void AnalyticsJournal::SetFolder(std::string folder) {
    JournalState& s = State();
    s.folder = std::move(folder);
    s.path = s.folder.empty() ? std::string() : s.folder + "/" + kFileName;
    s.rotated = s.folder.empty() ? std::string() : s.folder + "/" + kRotatedName;
    s.line.reserve(kLineReserve);
}
const std::string& AnalyticsJournal::Folder() {
    return State().folder;
}
const std::string& AnalyticsJournal::Path() {
    return State().path;
}

void AnalyticsJournal::Record(std::string_view sdk, std::string_view call, std::string_view event,
                              const AnalyticsParameters* parameters) {
    JournalState& s = State();
    std::string& line = s.line;
    line.clear();
    // The log's form of the call comes first; the journal gets the JSON after it.
    line.append(sdk).append(" SDK: ").append(call).append(" ");
    // Marks where the JSON begins. For sdk "A" and call "B" the prefix "A SDK: B " has 9
    // characters, so the file gets the text from index 9.
    const std::size_t json_start = line.size();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char time[32];
    const auto written =
        std::to_chars(time, time + sizeof time, std::chrono::duration<double>(now).count());
    line += "{\"time\":";
    // to_chars adds no terminator, so the end of the number comes from the returned pointer.
    line.append(time, written.ec == std::errc() ? written.ptr : time);
    AppendField(line, "sdk", sdk);
    AppendField(line, "call", call);
    AppendField(line, "event", event);
    line += ",\"parameters\":{";
    if (parameters) {
        bool first = true;
        for (const auto& [key, value] : *parameters) {
            if (!first)
                line += ',';
            first = false;
            AppendQuoted(line, key);
            line += ':';
            AppendQuoted(line, value);
        }
    }
    // Closes the parameters and then the record; without parameters the field stays an empty
    // object.
    line += "}}";
    Log::Write(LogLevel::Info, line);
    if (s.folder.empty())
        return;
    line += '\n';
    RotateIfFull(s);
    if (!Append(s.path, std::string_view(line).substr(json_start))) {
        // Only the first failure is logged, though each one is counted, so a full disk does not
        // flood the log.
        if (failed_++ == 0)
            Log::Warning("Analytics journal: cannot write {0}", s.path);
        return;
    }
    ++written_;
}

}  // namespace engine
