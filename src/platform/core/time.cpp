/*
 * Each call looks up the current engine and reads or writes its clock directly, so nothing is
 * cached here and a change of current engine takes effect at once.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace engine {

namespace {
Clock& C() {
    return Engine::Current().clock();
}
}  // namespace

float Time::DeltaTime() {
    return C().delta;
}
float Time::UnscaledDeltaTime() {
    return C().unscaled_delta;
}
float Time::FixedDeltaTime() {
    return C().fixed_delta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // A zero or negative step is ignored and the old one stays.
    if (seconds > 0)
        C().fixed_delta = seconds;
}
double Time::GameTime() {
    return C().time;
}
double Time::UnscaledTime() {
    return C().unscaled_time;
}
double Time::RealtimeSinceStartup() {
    return C().real_time;
}
double Time::TimeSinceLevelLoad() {
    // With game time 12.5 and a level origin of 10, this gives 2.5.
    return C().time - C().level_origin;
}
double Time::FixedTime() {
    return C().fixed_time;
}
float Time::TimeScale() {
    return C().time_scale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so game time cannot be asked to run backwards.
    C().time_scale = scale < 0 ? 0 : scale;
}
int Time::CaptureFramerate() {
    return C().capture_framerate;
}
void Time::SetCaptureFramerate(int fps) {
    C().capture_framerate = fps < 0 ? 0 : fps;
}
std::uint64_t Time::FrameCount() {
    return C().frame_count;
}
bool Time::InFixedTimeStep() {
    return C().in_fixed_step;
}

}  // namespace engine
