#pragma once

#include <string>
#include <vector>

#include "platform/app/options.h"
#include "platform/app/run_report.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/engine.h"

namespace engine {

// The runner's sound: opens the device (the system's in a window, loopback when headless, or
// none when asked), loads the bank, installs the service for the run, moves the listener with
// the main camera, renders the headless mix every frame (to a WAV file when asked) and adds the
// audio figures to the report.
class AudioRunner {
public:
    AudioRunner(Engine& engine, const RunOptions& options, const std::string& sounds_folder);
    ~AudioRunner();
    AudioRunner(const AudioRunner&) = delete;
    AudioRunner& operator=(const AudioRunner&) = delete;

    void SetPaused(bool paused) { service_.SetPaused(paused); }
    void Report(RunReport& report) const;
    AudioService& service() { return service_; }

    // The kind a run opens: the option when given, else loopback headless, the system's device
    // in a window.
    static AudioDeviceKind KindFor(const RunOptions& options);

private:
    void AfterFrame();

    Engine& engine_;
    AudioService service_;
    WavWriter wav_;
    std::vector<float> mix_;
    double owed_frames_ = 0;
    Engine::HookId hook_ = 0;
};

}  // namespace engine
