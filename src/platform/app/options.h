#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {

// What the command line asks of a run of the game.
struct RunOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;       // stop after this much game time
    std::uint64_t seed = 1;
    bool seed_given = false;
    std::string data_dir;  // empty: the user's data folder
    LogLevel log_level = LogLevel::Info;
    std::string report_path;
    std::string screenshot_path;
    std::string audio_wav_path;  // the headless mix, as a WAV file
    std::string audio_device;    // "none", "default" or "loopback"; empty: the run's own choice
    bool autopilot = false;
    float autopilot_skill = 1.0f;
    int level = -1;  // -1: the game's own choice
    // --quality low|high; none: the saved or the device's choice.
    std::optional<bool> low_quality;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool debug_overlay = false;  // developer overlay visible from the start (F3 toggles it)
    bool demo = false;           // the renderer's demo scene instead of the game
    bool ui_demo = false;        // the UI binding demo screen instead of the game
    std::string ui_demo_page;    // which page of it ("" the first; the game names the others)
    bool prototype = false;      // the prototype drift player's own scene instead of the game
    bool film = false;           // save every frame, at 30 frames a second of game time
    bool show_help = false;
    // Network time: an NTP server "host[:port]" and an https address whose date header is read;
    // empty: the tuning asset's (empty in the repository, so nothing is sent).
    std::string time_server;
    std::string date_url;
    // Moves the device clock the game reads by this many seconds, from `device_clock_shift_at`
    // seconds of game time on (0: from the start).
    std::optional<std::int64_t> device_clock_shift;
    double device_clock_shift_at = 0;
    std::string input_script;  // JSON steps replayed as finger input (the game reads it)
    std::string save_preset;   // JSON of store keys written before the game starts
};

// Larger windows or offscreen frames than this are refused: no phone or desktop GPU renders them.
inline constexpr int kMaxWindowSide = 8192;

struct ParseResult {
    RunOptions options;
    std::string error;  // empty on success
};

// Refuses what no run could do (bad values, options that exclude each other); the files and
// folders named are checked by CheckRunOutputs once the run starts.
ParseResult ParseRunOptions(const std::vector<std::string>& args);
// Empty when the report and screenshot can be written where asked; else why not. Checked before
// the run, so a long run never ends without its outputs.
std::string CheckRunOutputs(const RunOptions& options);
const char* RunOptionsHelp();

}  // namespace engine
