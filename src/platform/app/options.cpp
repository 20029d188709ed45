#include "platform/app/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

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
           "  --autopilot           a simple driver plays\n"
           "  --autopilot-skill X   0..1, how well the autopilot drives\n"
           "  --level N             level to open\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --fullscreen          start full screen\n"
           "  --demo                the renderer's demo scene instead of the game\n"
           "  --ui-demo             the UI binding demo screen instead of the game\n"
           "  --debug-overlay       show the developer overlay (F3 toggles it)\n"
           "  --help                this text\n";
}

ParseResult ParseRunOptions(const std::vector<std::string>& args) {
    ParseResult result;
    RunOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                result.error = "Option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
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
            o.ui_demo = true;
        } else if (arg == "--debug-overlay") {
            o.debug_overlay = true;
        } else if (arg == "--help" || arg == "-h") {
            o.show_help = true;
        } else if (arg == "--frames") {
            if (!value(v))
                return result;
            std::int64_t n = 0;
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
            if (!ParseNumber(v, o.seed))
                return bad(v);
            o.seed_given = true;
        } else if (arg == "--data-dir") {
            if (!value(v))
                return result;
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
        } else if (arg == "--autopilot-skill") {
            if (!value(v))
                return result;
            float skill = 0;
            if (!ParseNumber(v, skill) || skill < 0 || skill > 1)
                return bad(v);
            o.autopilot_skill = skill;
            o.autopilot = true;
        } else if (arg == "--level") {
            if (!value(v))
                return result;
            if (!ParseNumber(v, o.level) || o.level < 0)
                return bad(v);
        } else if (arg == "--size") {
            if (!value(v))
                return result;
            const auto x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
                return bad(v);
            }
        } else {
            result.error = "Unknown option " + arg;
            return result;
        }
    }
    return result;
}

}  // namespace engine
