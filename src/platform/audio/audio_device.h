#pragma once

#include <string>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

namespace engine {

// Where the mix goes: the system's device (a window), rendered on demand (headless runs and
// tests), or nowhere.
enum class AudioDeviceKind { None, Default, Loopback };
const char* AudioDeviceKindName(AudioDeviceKind kind);  // "none", "default", "loopback"
// Reads "none", "default" or "loopback"; false for anything else.
bool ParseAudioDeviceKind(const std::string& text, AudioDeviceKind& out);

// The OpenAL device and context, the extensions the service uses (loopback, EFX reverb and
// filters, pause, disconnect) and the output limiter.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // On failure `why` says what was missing and the device stays closed.
    bool Open(AudioDeviceKind kind, int sample_rate, std::string& why);
    void Close();

    AudioDeviceKind Kind() const { return kind_; }
    bool IsOpen() const { return kind_ != AudioDeviceKind::None; }
    int SampleRate() const { return sample_rate_; }
    bool HasEfx() const { return efx_; }
    // Renders interleaved stereo float frames (loopback only).
    void Render(float* interleaved, int frames);
    void SetPaused(bool paused);
    // False once the system reports the device gone.
    bool Connected() const;

    // EFX entry points, loaded when the device has them.
    LPALGENEFFECTS alGenEffects = nullptr;
    LPALDELETEEFFECTS alDeleteEffects = nullptr;
    LPALEFFECTI alEffecti = nullptr;
    LPALEFFECTF alEffectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
    LPALGENFILTERS alGenFilters = nullptr;
    LPALDELETEFILTERS alDeleteFilters = nullptr;
    LPALFILTERI alFilteri = nullptr;
    LPALFILTERF alFilterf = nullptr;

private:
    using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
    using PauseFn = void(ALC_APIENTRY*)(ALCdevice*);

    AudioDeviceKind kind_ = AudioDeviceKind::None;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int sample_rate_ = 48000;
    bool efx_ = false;
    bool can_disconnect_ = false;
    RenderFn render_ = nullptr;
    PauseFn pause_ = nullptr;
    PauseFn resume_ = nullptr;
};

}  // namespace engine
