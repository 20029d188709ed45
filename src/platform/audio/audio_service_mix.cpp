// The service's mix: buses, mixer parameters and snapshots, playlists and custom events.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_service.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

#include <AL/alext.h>

namespace engine {

namespace {

// Treats changes of 0.00001 or less as none, which spares ApplyReverb its OpenAL calls when the
// gain has not really moved.
bool Differs(float a, float b) {
    return std::fabs(a - b) > 1e-5f;
}

}  // namespace

// Turns a parameter's value into a linear factor. Decibels go through 10^(v/20) and millibels,
// hundredths of a decibel, through 10^(v/2000), so -20 dB and -2000 mB both give 0.1. At or below
// -80 dB or -10000 mB the result is exactly 0, not just a very small level. Linear values come
// back unclamped.
float AudioService::Level(int parameter) const {
    const Parameter& p = parameters_[parameter];
    switch (p.def.unit) {
        case MixerParameterDef::Unit::Decibel:
            return p.value <= -80.0f ? 0.0f : std::pow(10.0f, p.value / 20.0f);
        case MixerParameterDef::Unit::Millibel:
            return p.value <= -10000.0f ? 0.0f : std::pow(10.0f, p.value / 2000.0f);
        case MixerParameterDef::Unit::Linear:
            return p.value;
    }
    return 1;
}

// Multiplying the factors adds their decibels: two parameters at -20 dB give 0.01. One silent
// parameter silences the bus, and a bus without gains stays at 1.
float AudioService::BusGain(const Bus& bus) const {
    float gain = 1;
    for (int p : bus.gains)
        gain *= Level(p);
    return gain;
}

void AudioService::ApplyReverb() {
    if (!reverb_slot_ || reverb_param_ < 0)
        return;
    // An effect slot takes a gain from 0 to 1, while a parameter at +20 dB would give 10.
    const float gain = std::clamp(Level(reverb_param_), 0.0f, 1.0f);
    // The gain is written on every real change, but the effect is attached or detached only when
    // the gain passes between silent and audible. An applied_reverb_ below -1, which no clamped
    // gain can equal, forces the attachment to be written too.
    if (Differs(gain, applied_reverb_)) {
        // A silent reverb leaves its slot empty, so the mixer does not run it for nothing.
        if ((gain > 0) != (applied_reverb_ > 0) || applied_reverb_ < -1)
            device_.alAuxiliaryEffectSloti(reverb_slot_, AL_EFFECTSLOT_EFFECT,
                                           gain > 0 ? static_cast<ALint>(reverb_effect_) : 0);
        device_.alAuxiliaryEffectSlotf(reverb_slot_, AL_EFFECTSLOT_GAIN, gain);
        applied_reverb_ = gain;
    }
}

void AudioService::PauseBus(std::string_view bus) {
    const int index = Active() ? FindBus(bus) : -1;
    if (index < 0)
        return;
    buses_[index].paused = true;
    for (Voice& v : voices_) {
        // Voices that are already paused or have not started are passed over, so `paused` is set
        // here only where alSourcePause was called.
        if (v.used && v.started && !v.paused && groups_[v.group].bus == index) {
            alSourcePause(v.source);
            v.paused = true;
        }
    }
}

void AudioService::UnpauseBus(std::string_view bus) {
    const int index = Active() ? FindBus(bus) : -1;
    if (index < 0)
        return;
    buses_[index].paused = false;
    for (Voice& v : voices_) {
        if (v.used && v.paused && groups_[v.group].bus == index) {
            alSourcePlay(v.source);
            v.paused = false;
        }
    }
}

void AudioService::StopBus(std::string_view bus) {
    const int index = Active() ? FindBus(bus) : -1;
    if (index < 0)
        return;
    // A playlist counts as being on the bus of its first group; the buses of its later groups are
    // not looked at.
    for (Playlist& p : playlists_)
        if (!p.groups.empty() && groups_[p.groups[0]].bus == index)
            p.active = false;
    for (Voice& v : voices_)
        if (v.used && groups_[v.group].bus == index)
            FreeVoice(v);
}

bool AudioService::BusPaused(std::string_view bus) const {
    const int index = FindBus(bus);
    return index >= 0 && buses_[index].paused;
}

void AudioService::FireEvent(std::string_view event, const GameObject* at) {
    if (!Active())
        return;
    // The first event with the name runs its actions in order and ends the search.
    for (const CustomEventDef& e : events_) {
        if (e.name != event)
            continue;
        for (const CustomEventDef::Action& a : e.actions) {
            if (a.kind == CustomEventDef::Action::Kind::Stop) {
                if (at)
                    StopOn(a.group, *at);
                else
                    Stop(a.group);
            } else {
                AudioPlay play;
                play.follow = at;
                play.kept = true;
                Play(a.group, play);
            }
        }
        return;
    }
    Log::Warning("Sound event '{0}' does not exist", event);
}

void AudioService::StartPlaylist(std::string_view playlist) {
    const int index = Active() ? FindPlaylist(playlist) : -1;
    if (index < 0)
        return;
    Playlist& p = playlists_[index];
    if (p.voice >= 0)
        FreeVoice(voices_[p.voice]);
    // Starting again always begins at the first group, at full volume, and drops a fade left from
    // before.
    p.active = true;
    p.next = 0;
    p.volume = p.fade_to = 1;
    p.fade_time = 0;
}

void AudioService::FadePlaylist(std::string_view playlist, float volume, float seconds) {
    const int index = Active() ? FindPlaylist(playlist) : -1;
    if (index < 0 || !std::isfinite(volume))
        return;
    Playlist& p = playlists_[index];
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Written as a negation so that NaN, like zero and negative times, sets the volume at once.
    if (!(seconds > 0)) {
        p.volume = p.fade_to = volume;
        p.fade_time = 0;
        return;
    }
    // Starting from the present volume avoids a jump when one fade interrupts another: a fade from
    // 1 to 0 caught at 0.5 goes on from 0.5.
    p.fade_from = p.volume;
    p.fade_to = volume;
    p.fade_time = seconds;
    p.fade_elapsed = 0;
}

void AudioService::StopPlaylist(std::string_view playlist) {
    const int index = Active() ? FindPlaylist(playlist) : -1;
    if (index < 0)
        return;
    Playlist& p = playlists_[index];
    p.active = false;
    p.fade_time = 0;
    if (p.voice >= 0)
        FreeVoice(voices_[p.voice]);
}

float AudioService::PlaylistVolume(std::string_view playlist) const {
    const int index = FindPlaylist(playlist);
    return index >= 0 ? playlists_[index].volume : 0.0f;
}

bool AudioService::SetParameter(std::string_view mixer, std::string_view name, float value) {
    const int index = FindParameter(mixer, name);
    if (index < 0)
        return false;
    Parameter& p = parameters_[index];
    // std::clamp lets NaN through, so it has to be refused first. Infinities are accepted and end
    // at min or max.
    if (std::isnan(value)) {
        Log::Warning("Mixer parameter {0}/{1} refused NaN; it stays at {2}", mixer, name, p.value);
        return false;
    }
    // Setting both ends of the move as well leaves a running snapshot no distance to cover for
    // this parameter.
    p.value = p.from = p.to = std::clamp(value, p.def.min, p.def.max);
    ApplyReverb();
    return true;
}

bool AudioService::GetParameter(std::string_view mixer, std::string_view name, float& value) const {
    const int index = FindParameter(mixer, name);
    if (index < 0)
        return false;
    value = parameters_[index].value;
    return true;
}

bool AudioService::TransitionToSnapshot(std::string_view snapshot, float seconds) {
    const SnapshotDef* found = nullptr;
    for (const SnapshotDef& s : snapshots_)
        if (s.name == snapshot)
            found = &s;
    if (!found) {
        if (Active())
            Log::Warning("Mixer snapshot '{0}' does not exist", snapshot);
        return false;
    }
    // A new snapshot replaces the running move from where it has got to.
    for (Parameter& p : parameters_)
        p.from = p.to = p.value;
    // Parameters the snapshot does not name keep from and to at their present value and so hold
    // still. Paths that match no parameter are skipped.
    for (const auto& [path, value] : found->values) {
        const int index = FindParameter(path);
        if (index < 0)
            continue;
        Parameter& p = parameters_[index];
        p.to = std::clamp(value, p.def.min, p.def.max);
        // Without a positive time the value jumps to its target here, and the ApplyReverb call
        // below then takes the new level to the slot.
        if (!(seconds > 0))
            p.value = p.from = p.to;
    }
    snapshot_running_ = seconds > 0;
    snapshot_time_ = seconds;
    snapshot_elapsed_ = 0;
    ApplyReverb();
    return true;
}

}  // namespace engine
