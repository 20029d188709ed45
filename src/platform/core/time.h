#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks, advanced once per frame by the frame loop.
struct Clock {
    double time = 0;           // game time since start-up, scaled
    double unscaled_time = 0;  // unscaled frame time summed
    double real_time = 0;      // real seconds since start-up (the fixed step in headless runs)
    double level_origin = 0;   // game time at which the last scene finished loading
    double fixed_time = 0;     // game time of the current or last physics step
    float delta = 0;           // this frame's game seconds (the fixed step inside physics)
    float unscaled_delta = 0;
    float fixed_delta = 0.02f;
    float time_scale = 1;
    float maximum_delta = 1.0f / 3.0f;  // a long stall never turns into a huge step
    int capture_framerate = 0;          // > 0: every frame advances game time by 1/N s
    std::uint64_t frame_count = 0;
    std::uint64_t fixed_step_count = 0;
    bool in_fixed_step = false;
};

// Read access to the current engine's clocks, for game code.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double GameTime();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static double TimeSinceLevelLoad();  // the level clock
    static double FixedTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int CaptureFramerate();
    static void SetCaptureFramerate(int frames_per_second);
    static std::uint64_t FrameCount();
    static bool InFixedTimeStep();
};

}  // namespace engine
