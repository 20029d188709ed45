/*
 * Turns command line arguments into a RunOptions value and checks that the output files a run was
 * asked for have a place to go. ParseRunOptions walks the arguments once from left to right and
 * stops at the first bad one with ParseResult::error set, so the options are meant for use only
 * when error is empty. Conflicts between options are looked at after the walk. CheckRunOutputs is
 * the part that asks the file system, and it works on options that have already been parsed.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <unistd.h>

namespace engine {

namespace {

// Accepts text only if the number fills it from end to end. std::from_chars stops at the first
// character that does not fit, so "12" passes, while "12x" leaves ptr at the x and fails. By then
// out may already hold 12, so callers must not use it after false. Leading spaces and a plus sign
// are refused, a minus sign too when T is unsigned, and a number too large for T fails through ec.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// Nothing ties this text to the parser, so a new option has to be added both here and in
// ParseRunOptions.
const char* RunOptionsHelp() {
    return "Usage: drift [options]\n"
           "  --headless            run without a window (offscreen rendering, fixed step)\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --seed N              seed of the random source\n"
           "  --data-dir DIR        folder for saves and logs (default: the user's data folder)\n"
           "  --log-level LEVEL     info, warning or error\n"
           "  --report FILE         write a JSON summary of the run at exit\n"
           "  --screenshot FILE     save the last frame as PNG\n"
           "  --audio-wav FILE      save the headless mix as a WAV file\n"
           "  --audio MODE          sound device: default, loopback (headless) or none\n"
           "  --autopilot           a simple driver plays\n"
           "  --autopilot-skill X   0..1, how well the autopilot drives\n"
           "  --level N             level to open (0 is the first; the game starts on 0)\n"
           "  --quality low|high    rendering quality to start with (kept, as a player's choice)\n"
           "  --size WxH            window size in pixels (default 540x960, at most 8192 a side)\n"
           "  --fullscreen          start full screen\n"
           "  --demo                the renderer's demo scene instead of the game\n"
           "  --ui-demo [PAGE]      the UI binding demo screen instead of the game (PAGE: lists)\n"
           "  --prototype           the prototype drift player's scene instead of the game\n"
           "  --film                save every frame into videoCapture in the data folder,\n"
           "                        at 30 frames a second of game time\n"
           "  --debug-overlay       show the developer overlay (F3 toggles it)\n"
           "  --time-server H[:P]   NTP server for the trusted clock (port 123 by default)\n"
           "  --date-url URL        https address whose date header the clock may read\n"
           "  --device-clock-shift S[@T]  move the device clock by S seconds (after T s)\n"
           "  --input-script FILE   replay taps, drags and keys from a JSON script, then quit\n"
           "  --save-preset FILE    write the saved keys of a JSON file before the game starts\n"
           "  --help                this text\n";
}

// Reading starts at index 0, so args must not contain the program name: it would be reported as an
// unknown option. Nothing is printed here; --help only sets a flag, and the arguments after it are
// still checked.
ParseResult ParseRunOptions(const std::vector<std::string>& args) {
    ParseResult result;
    RunOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the next argument so that the loop does not read it as an option. A
        // leading dash is not refused, which is what lets "--device-clock-shift -60" work. arg
        // stays bound to the option's name, so error messages still name the option after i has
        // moved. The view points into args and is copied into a string where it has to last.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                result.error = "Option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Returns a copy of the whole result, so a branch can set the error and leave the function
        // in one statement.
        auto bad = [&](std::string_view v) {
            result.error = "Bad value for " + arg + ": '" + std::string(v) + "'";
            return result;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autopilot") {
            o.autopilot = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--ui-demo") {
            // With "--ui-demo --film" the page stays empty and --film is read on the next turn of
            // the loop.
            o.ui_demo = true;
            // An optional page name follows; an option does not.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                o.ui_demo_page = args[++i];
        } else if (arg == "--prototype") {
            o.prototype = true;
        } else if (arg == "--film") {
            o.film = true;
        } else if (arg == "--debug-overlay") {
            o.debug_overlay = true;
        } else if (arg == "--help" || arg == "-h") {
            o.show_help = true;
        } else if (arg == "--frames") {
            if (!value(v))
                return result;
            std::int64_t n = 0;
            // Zero is accepted and differs from leaving the option out, which keeps the optional
            // empty.
            if (!ParseNumber(v, n) || n < 0)
                return bad(v);
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v))
                return result;
            double s = 0;
            if (!ParseNumber(v, s) || s < 0)
                return bad(v);
            o.seconds = s;
        } else if (arg == "--seed") {
            if (!value(v))
                return result;
            // The seed is unsigned, so "-1" already fails inside ParseNumber.
            if (!ParseNumber(v, o.seed))
                return bad(v);
            // Tells an explicit "--seed 1" from the default seed, which is also 1.
            o.seed_given = true;
        } else if (arg == "--data-dir") {
            if (!value(v))
                return result;
            // An empty data_dir means the user's data folder, so an empty argument is refused
            // rather than quietly read as the default.
            if (v.empty())
                return bad(v);
            o.data_dir = std::string(v);
        } else if (arg == "--log-level") {
            if (!value(v))
                return result;
            if (!Log::ParseLevel(v, o.log_level))
                return bad(v);
        } else if (arg == "--report") {
            if (!value(v))
                return result;
            o.report_path = std::string(v);
        } else if (arg == "--screenshot") {
            if (!value(v))
                return result;
            o.screenshot_path = std::string(v);
        } else if (arg == "--audio-wav") {
            if (!value(v))
                return result;
            o.audio_wav_path = std::string(v);
        } else if (arg == "--audio") {
            if (!value(v))
                return result;
            // These are the names AudioDeviceKindName gives; a new device kind has to be allowed
            // here as well.
            if (v != "none" && v != "default" && v != "loopback")
                return bad(v);
            o.audio_device = std::string(v);
        } else if (arg == "--autopilot-skill") {
            if (!value(v))
                return result;
            float skill = 0;
            if (!ParseNumber(v, skill) || skill < 0 || skill > 1)
                return bad(v);
            o.autopilot_skill = skill;
            // Giving a skill is enough to turn the autopilot on, without --autopilot beside it.
            o.autopilot = true;
        } else if (arg == "--level") {
            if (!value(v))
                return result;
            // The default of -1, the game's own choice, cannot be asked for by hand; it is what
            // remains when the option is left out.
            if (!ParseNumber(v, o.level) || o.level < 0)
                return bad(v);
        } else if (arg == "--quality") {
            if (!value(v))
                return result;
            if (v != "low" && v != "high")
                return bad(v);
            // "high" stores false, which is not the same as an empty optional: that one leaves the
            // choice to the saved or device setting.
            o.low_quality = v == "low";
        } else if (arg == "--input-script" || arg == "--save-preset") {
            if (!value(v))
                return result;
            if (v.empty())
                return bad(v);
            (arg == "--input-script" ? o.input_script : o.save_preset) = std::string(v);
        } else if (arg == "--size") {
            if (!value(v))
                return result;
            // "540x960" splits at index 3 into 540 and 960. "540x" and "x960" fail on their empty
            // half, and "540x960x2" fails because "960x2" is not wholly a number. The test for
            // npos must come first, since npos + 1 wraps to 0 and would read the whole text as the
            // height.
            const auto x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
                return bad(v);
            }
            // Kept apart from the check above so that the message can state the limit. A side of
            // 8192 passes and 8193 does not.
            if (o.width > kMaxWindowSide || o.height > kMaxWindowSide) {
                result.error = "Bad value for --size: '" + std::string(v) + "' (at most " +
                               std::to_string(kMaxWindowSide) + " pixels a side)";
                return result;
            }
        } else if (arg == "--time-server") {
            if (!value(v))
                return result;
            if (v.empty())
                return bad(v);
            o.time_server = std::string(v);
        } else if (arg == "--date-url") {
            if (!value(v))
                return result;
            // Only the start of the address is checked, and in lower case.
            if (!v.starts_with("https://"))
                return bad(v);
            o.date_url = std::string(v);
        } else if (arg == "--device-clock-shift") {
            if (!value(v))
                return result;
            // "3600@90" gives a shift of 3600 seconds that begins at 90 seconds of game time.
            // Without an '@', substr(0, npos) yields the whole text and after stays 0, so the
            // shift holds from the start. The shift may be negative, the start time may not.
            const auto at = v.find('@');
            std::int64_t shift = 0;
            double after = 0;
            if (!ParseNumber(v.substr(0, at), shift) ||
                (at != std::string_view::npos &&
                 (!ParseNumber(v.substr(at + 1), after) || after < 0))) {
                return bad(v);
            }
            // A century either way is far past any real clock change.
            if (shift > 3'155'760'000LL || shift < -3'155'760'000LL)
                return bad(v);
            // The limit just passed is 100 years of 365.25 days of 86,400 seconds, which makes
            // 3,155,760,000; that value itself is allowed. It does not fit in 32 bits, hence the
            // 64-bit shift.
            o.device_clock_shift = shift;
            o.device_clock_shift_at = after;
        } else {
            result.error = "Unknown option " + arg;
            return result;
        }
    }
    // Checked after the loop so that the order of the options does not matter. If all three are
    // given, the first message is the one reported.
    if (o.demo && o.ui_demo)
        result.error = "--demo and --ui-demo each replace the game: give one of them";
    else if (o.prototype && (o.demo || o.ui_demo))
        result.error = "--prototype, --demo and --ui-demo each replace the game: give one of them";
    return result;
}

// Returns the first problem found, in the order report, screenshot, audio. The check creates and
// truncates nothing, so a file left by an earlier run keeps its contents.
std::string CheckRunOutputs(const RunOptions& options) {
    auto check = [](const char* option, const std::string& path) -> std::string {
        if (path.empty())
            return {};
        // With an error code std::filesystem::is_directory returns false instead of throwing. A
        // folder that cannot be examined therefore ends in the "does not exist" message.
        std::error_code error;
        const std::filesystem::path file(path);
        if (std::filesystem::is_directory(file, error))
            return std::string(option) + " " + path + " names a folder, not a file";
        // A bare name such as "run.json" has no parent path and is checked against the current
        // folder; "out/run.json" is checked against "out".
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(folder, error))
            return std::string(option) + " " + path + ": the folder " + folder.string() +
                   " does not exist";
        // Asking the system takes owner, group and read-only mounts into account, which the
        // permission bits alone would not.
        if (access(folder.c_str(), W_OK) != 0)
            return std::string(option) + " " + path + ": the folder " + folder.string() +
                   " is not writable";
        return {};
    };
    std::string error = check("--report", options.report_path);
    if (error.empty())
        error = check("--screenshot", options.screenshot_path);
    if (error.empty())
        error = check("--audio-wav", options.audio_wav_path);
    return error;
}

}  // namespace engine
