/*
 * Opens an OpenAL device with its context: either the system's default output, or a loopback
 * device whose mix the program fetches itself as float samples. Open closes what was open before,
 * and when it fails it leaves the object closed with the reason in why. Render acts only on a
 * loopback device and SetPaused only on the default one. Both do nothing after Close, which sets
 * kind_ back to None. The context is made current, so OpenAL calls made elsewhere act on it.
 */
#include "platform/audio/audio_device.h"

#include <AL/alext.h>

#include <cstring>

namespace engine {

namespace {

using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);

// Called only after a context has been made current, as an implementation may tie these addresses
// to the context. An unknown name gives null, which Open checks for.
template <class F>
F Proc(const char* name) {
    return reinterpret_cast<F>(alGetProcAddress(name));
}

}  // namespace

const char* AudioDeviceKindName(AudioDeviceKind kind) {
    switch (kind) {
        case AudioDeviceKind::Default:
            return "default";
        case AudioDeviceKind::Loopback:
            return "loopback";
        case AudioDeviceKind::None:
            break;
    }
    return "none";
}

// Compares against AudioDeviceKindName, so the two directions cannot drift apart, but a new kind
// must be added to this list. Case matters, and out is left untouched when nothing matches.
bool ParseAudioDeviceKind(const std::string& text, AudioDeviceKind& out) {
    for (AudioDeviceKind k :
         {AudioDeviceKind::None, AudioDeviceKind::Default, AudioDeviceKind::Loopback}) {
        if (text == AudioDeviceKindName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

bool AudioDevice::Open(AudioDeviceKind kind, int sample_rate, std::string& why) {
    Close();
    if (kind == AudioDeviceKind::None) {
        why = "sound is turned off for this run";
        return false;
    }
    sample_rate_ = sample_rate;
    // The limiter keeps the sum of many loud voices from clipping.
    ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0, 0, 0, 0, 0, 0, 0};
    if (kind == AudioDeviceKind::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            why = "OpenAL has no loopback rendering (ALC_SOFT_loopback)";
            return false;
        }
        // Loopback functions belong to an extension, so they are looked up by name at run time.
        // Opening and rendering are both required; if only the device was obtained, the Close
        // below releases it.
        auto open = reinterpret_cast<LoopbackOpenFn>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device_ = open ? open(nullptr) : nullptr;
        if (!device_ || !render_) {
            why = "OpenAL could not open a loopback device";
            Close();
            return false;
        }
        // The list is made of pairs ended by a zero. For the default device it ends right after
        // the limiter pair; here three more pairs fill slots 2 to 7 and slot 8 stays zero as the
        // end. A loopback device has no hardware to take a format from, so channels, sample type
        // and rate are all stated.
        attributes[2] = ALC_FORMAT_CHANNELS_SOFT;
        attributes[3] = ALC_STEREO_SOFT;
        attributes[4] = ALC_FORMAT_TYPE_SOFT;
        attributes[5] = ALC_FLOAT_SOFT;
        attributes[6] = ALC_FREQUENCY;
        attributes[7] = sample_rate;
    } else {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            why = "OpenAL could not open the default device";
            return false;
        }
        // OpenAL Soft falls back to a silent null output when no system device answers; that
        // is no sound device at all.
        auto named = [&](ALCenum which) {
            // alcGetString may give null for a query the driver does not know, and strcmp must not
            // be handed that.
            const ALCchar* name = alcGetString(device_, which);
            return name && std::strcmp(name, "No Output") == 0;
        };
        if (named(ALC_DEVICE_SPECIFIER) || named(ALC_ALL_DEVICES_SPECIFIER)) {
            why = "OpenAL found only its silent null output";
            Close();
            return false;
        }
    }
    context_ = alcCreateContext(device_, attributes);
    // A context that was created but could not be made current is still in context_, so Close
    // destroys it together with the device.
    if (!context_ || !alcMakeContextCurrent(context_)) {
        why = "OpenAL could not create a context";
        Close();
        return false;
    }
    kind_ = kind;
    efx_ = alcIsExtensionPresent(device_, "ALC_EXT_EFX") == ALC_TRUE;
    if (efx_) {
        alGenEffects = Proc<LPALGENEFFECTS>("alGenEffects");
        alDeleteEffects = Proc<LPALDELETEEFFECTS>("alDeleteEffects");
        alEffecti = Proc<LPALEFFECTI>("alEffecti");
        alEffectf = Proc<LPALEFFECTF>("alEffectf");
        alGenAuxiliaryEffectSlots = Proc<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
        alDeleteAuxiliaryEffectSlots =
            Proc<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
        alAuxiliaryEffectSloti = Proc<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
        alAuxiliaryEffectSlotf = Proc<LPALAUXILIARYEFFECTSLOTF>("alAuxiliaryEffectSlotf");
        alGenFilters = Proc<LPALGENFILTERS>("alGenFilters");
        alDeleteFilters = Proc<LPALDELETEFILTERS>("alDeleteFilters");
        alFilteri = Proc<LPALFILTERI>("alFilteri");
        alFilterf = Proc<LPALFILTERF>("alFilterf");
        // The extension being listed is not enough: efx_ stays true only if all twelve functions
        // were found, so a single missing one turns effects off as a whole.
        efx_ = alGenEffects && alDeleteEffects && alEffecti && alEffectf &&
               alGenAuxiliaryEffectSlots && alDeleteAuxiliaryEffectSlots &&
               alAuxiliaryEffectSloti && alAuxiliaryEffectSlotf && alGenFilters &&
               alDeleteFilters && alFilteri && alFilterf;
    }
    // Pausing is optional. Without the extension both pointers stay null and SetPaused does
    // nothing.
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        pause_ = reinterpret_cast<PauseFn>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        resume_ = reinterpret_cast<PauseFn>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
    can_disconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Clears any error left by the setup, so that a later check does not blame it on an unrelated
    // call.
    alGetError();
    return true;
}

// Works on a half-opened object and may be called repeatedly, because each handle is tested and
// then set to null. The order matters: the context must not be current when it is destroyed, and
// OpenAL refuses to close a device that still has contexts.
void AudioDevice::Close() {
    if (context_) {
        // Only this object's own context is released; if another one is current, it stays so.
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_)
        alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    kind_ = AudioDeviceKind::None;
    efx_ = false;
    render_ = nullptr;
    pause_ = resume_ = nullptr;
}

// The loopback format is stereo, so the buffer must hold two floats a frame: 480 frames need 960
// floats.
void AudioDevice::Render(float* interleaved, int frames) {
    if (kind_ == AudioDeviceKind::Loopback && render_ && frames > 0)
        render_(device_, interleaved, frames);
}

void AudioDevice::SetPaused(bool paused) {
    if (kind_ != AudioDeviceKind::Default)
        return;
    if (paused && pause_)
        pause_(device_);
    else if (!paused && resume_)
        resume_(device_);
}

// Without the disconnect extension a lost device cannot be noticed, so an open device counts as
// connected.
bool AudioDevice::Connected() const {
    if (!device_ || !can_disconnect_)
        return device_ != nullptr;
    // Starts as true, so a query that writes nothing does not read as a lost device.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

}  // namespace engine
