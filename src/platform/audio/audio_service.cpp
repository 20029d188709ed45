/*
 * Plays named sound groups through a fixed pool of OpenAL sources. Open creates the device and the
 * sources, and LoadBank then renders the bank's recipes into buffers and resolves names to
 * indices. Play goes through TakeVoice and StartVoice to claim a pool slot. Update, called once a
 * frame, then moves snapshots, playlists, delays and fades forward and lets ApplyVoice push the
 * results to OpenAL. Voices refer to groups, buses and playlists by index, so they are freed
 * before those tables are rebuilt.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

#include <AL/alext.h>

namespace engine {

namespace {

// Not owned. The destructor clears it when the installed service dies, so Get falls back to the
// silent one.
AudioService* installed = nullptr;

// The five buses every mix has; a bank may give them gains, a low-pass and the reverb send.
constexpr const char* kBuses[] = {"Engines", "Powerups", "Environment", "UI", "Music"};

// Keeps ApplyVoice from repeating OpenAL calls for changes of 0.00001 or less. Callers compare
// with the last applied value, so a slow drift still gets through once it adds up.
bool Differs(float a, float b) {
    return std::fabs(a - b) > 1e-5f;
}

}  // namespace

// The fallback is built on first use with an empty pool, so callers get a usable reference and
// need no null check.
AudioService& AudioService::Get() {
    if (installed)
        return *installed;
    static AudioService silent(0);
    return silent;
}

void AudioService::Install(AudioService* service) {
    installed = service;
}

// A negative count becomes 0 here, because converting it to size_t would ask for an enormous pool.
AudioService::AudioService(int voices) : voices_(static_cast<std::size_t>(std::max(0, voices))) {}

// Release runs before the device closes, since deleting sources, buffers and effects needs the
// context still alive.
AudioService::~AudioService() {
    Release();
    device_.Close();
    if (installed == this)
        installed = nullptr;
}

// Starts from a released state, so the pool can be given new sources. The bank must be loaded
// afterwards, as Release has dropped the groups' buffers.
bool AudioService::Open(AudioDeviceKind kind, int sample_rate) {
    Release();
    std::string why;
    if (!device_.Open(kind, sample_rate, why)) {
        // Running without a device was asked for when the kind is None, so that is logged as
        // information and not as a warning.
        if (kind == AudioDeviceKind::None)
            Log::Info("No sound device: {0}; the game runs silent", why);
        else
            Log::Warning("No sound device: {0}; the game runs silent", why);
        return false;
    }
    for (Voice& v : voices_) {
        ALuint source = 0;
        alGenSources(1, &source);
        // An implementation may offer fewer sources than the pool wants. A voice that gets none is
        // marked with 0 and removed below, so the voices that remain each own a real source.
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
        } else {
            // Mixer levels above 0 dB may raise a voice past full scale; the limiter holds it.
            alSourcef(source, AL_MAX_GAIN, 16.0f);
        }
        v = Voice{};
        v.source = source;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.source == 0; }),
                  voices_.end());
    if (device_.HasEfx()) {
        device_.alGenFilters(1, &lowpass_filter_);
        device_.alFilteri(lowpass_filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    // Clears errors left by the setup, so that LoadBank's check does not blame them on the first
    // buffer it fills.
    alGetError();
    return true;
}

// Frees the OpenAL objects but keeps the voice entries, the group definitions and the device
// itself. Repeated calls do nothing more, because handles are zeroed and buffer lists emptied.
void AudioService::Release() {
    for (Voice& v : voices_) {
        if (v.source) {
            alSourceStop(v.source);
            // The buffer is detached first because OpenAL refuses to delete a buffer that a source
            // still uses.
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
        v.used = false;
    }
    for (Group& g : groups_) {
        if (!g.buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(g.buffers.size()), g.buffers.data());
        g.buffers.clear();
    }
    if (device_.HasEfx()) {
        if (reverb_slot_)
            device_.alDeleteAuxiliaryEffectSlots(1, &reverb_slot_);
        if (reverb_effect_)
            device_.alDeleteEffects(1, &reverb_effect_);
        if (lowpass_filter_)
            device_.alDeleteFilters(1, &lowpass_filter_);
    }
    reverb_slot_ = reverb_effect_ = lowpass_filter_ = 0;
    // Without a device there is no current context to ask for an error.
    if (device_.IsOpen())
        alGetError();
}

// Replaces the whole bank. The order matters: voices let go of their buffers first, parameters
// come before the buses that name them, buses before groups, and groups before playlists. Bad
// names are logged and skipped, so one wrong entry does not stop the rest from loading.
void AudioService::LoadBank(const SoundBankDef& bank) {
    if (!Active())
        return;
    // FreeVoice looks into the playlists table, so this must come before the tables are cleared.
    // It also detaches the buffers deleted next.
    for (Voice& v : voices_)
        FreeVoice(v);
    for (Group& g : groups_)
        if (!g.buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(g.buffers.size()), g.buffers.data());
    groups_.clear();
    group_index_.clear();
    buses_.clear();
    parameters_.clear();
    playlists_.clear();
    for (const MixerParameterDef& def : bank.parameters) {
        Parameter p;
        p.def = def;
        // With from and to equal to the value, a parameter stays put until a transition gives it a
        // target.
        p.value = p.from = p.to = def.value;
        parameters_.push_back(std::move(p));
    }
    for (const char* name : kBuses) {
        Bus bus;
        bus.name = name;
        // The search goes on after a match: several entries for one bus add up their gains, while
        // the last one decides the reverb flag.
        for (const BusDef& def : bank.buses) {
            if (def.name != name)
                continue;
            for (const std::string& gain : def.gains) {
                const int index = FindParameter(gain);
                if (index < 0)
                    Log::Error("Sound bank: bus {0} names no mixer parameter {1}", name, gain);
                else
                    bus.gains.push_back(index);
            }
            if (!def.lowpass.empty()) {
                bus.lowpass = FindParameter(def.lowpass);
                if (bus.lowpass < 0)
                    Log::Error("Sound bank: bus {0} names no mixer parameter {1}", name,
                               def.lowpass);
            }
            bus.reverb = def.reverb;
        }
        buses_.push_back(std::move(bus));
    }
    // Entries for a bus outside the fixed list were ignored above; this pass only reports them.
    for (const BusDef& def : bank.buses)
        if (FindBus(def.name) < 0)
            Log::Error("Sound bank: there is no bus {0}", def.name);
    // Float buffers keep samples beyond full scale, while the 16-bit fallback has to clip them.
    // Both are mono, which OpenAL needs to place a sound in space.
    const bool float_buffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    for (const SoundGroupDef& def : bank.groups) {
        const int bus = FindBus(def.bus);
        if (bus < 0) {
            Log::Error("Sound bank: group '{0}' refused: 'bus' {1} does not exist", def.name,
                       def.bus);
            continue;
        }
        Group g;
        g.def = def;
        g.bus = bus;
        g.pitch = def.pitch;
        for (const SynthRecipe& recipe : def.variations) {
            const std::vector<float> samples = RenderRecipe(recipe);
            // Measured on the rendered samples before any 16-bit clipping, so it can exceed 1.
            float peak = 0;
            for (float s : samples)
                peak = std::max(peak, std::fabs(s));
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            if (float_buffers) {
                alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(),
                             static_cast<ALsizei>(samples.size() * sizeof(float)),
                             kSynthSampleRate);
            } else {
                std::vector<short> pcm(samples.size());
                // Clamping comes before the cast because an out-of-range value would not fit a
                // short. A sample of 1.5 becomes 1.0 and is stored as 32767; -0.5 is stored as
                // -16383.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    pcm[i] = static_cast<short>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
                alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                             static_cast<ALsizei>(pcm.size() * sizeof(short)), kSynthSampleRate);
            }
            // A failed variation is dropped from both lists, so buffers and peaks stay parallel
            // and the group plays with what is left.
            if (alGetError() != AL_NO_ERROR) {
                Log::Error("Sound bank: group '{0}' could not be loaded into OpenAL", def.name);
                alDeleteBuffers(1, &buffer);
                continue;
            }
            g.buffers.push_back(buffer);
            g.peaks.push_back(peak);
        }
        // A group without buffers is not registered, so StartVoice can rely on at least one
        // variation. Playing it by name then warns as for a missing group.
        if (g.buffers.empty())
            continue;
        // The index is taken before the push, so it is the place the new group is about to get. A
        // repeated name points to the later group.
        group_index_[def.name] = static_cast<int>(groups_.size());
        groups_.push_back(std::move(g));
    }
    snapshots_ = bank.snapshots;
    events_ = bank.events;
    for (const PlaylistDef& def : bank.playlists) {
        Playlist p;
        p.def = def;
        for (const std::string& name : def.groups) {
            const int index = FindGroup(name);
            if (index < 0)
                Log::Error("Sound bank: playlist {0} names no group {1}", def.name, name);
            else
                p.groups.push_back(index);
        }
        // Empty playlists are left out, which keeps the modulo by the group count in Update from
        // dividing by zero.
        if (!p.groups.empty())
            playlists_.push_back(std::move(p));
    }
    reverb_param_ = bank.reverbSend.empty() ? -1 : FindParameter(bank.reverbSend);
    if (!bank.reverbSend.empty() && reverb_param_ < 0)
        Log::Error("Sound bank: the reverb send {0} is no mixer parameter", bank.reverbSend);
    // The effect and slot are made once and reused by later banks. The type is set before the
    // parameters, and the slot is loaded last because it takes a copy of the effect's settings at
    // that moment.
    if (device_.HasEfx() && reverb_param_ >= 0 && !reverb_slot_) {
        device_.alGenEffects(1, &reverb_effect_);
        device_.alEffecti(reverb_effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        device_.alEffectf(reverb_effect_, AL_REVERB_DECAY_TIME, 2.2f);
        device_.alEffectf(reverb_effect_, AL_REVERB_GAIN, 0.5f);
        device_.alGenAuxiliaryEffectSlots(1, &reverb_slot_);
        device_.alAuxiliaryEffectSloti(reverb_slot_, AL_EFFECTSLOT_EFFECT,
                                       static_cast<ALint>(reverb_effect_));
        applied_reverb_ = -2;
    }
    ApplyReverb();
    alGetError();
}

int AudioService::FindGroup(std::string_view name) const {
    const auto it = group_index_.find(name);
    return it == group_index_.end() ? -1 : it->second;
}

int AudioService::FindBus(std::string_view name) const {
    for (std::size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AudioService::FindParameter(std::string_view mixer, std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].def.mixer == mixer && parameters_[i].def.name == name)
            return static_cast<int>(i);
    return -1;
}

// Splits at the first slash, so "Main/Music/Volume" means mixer "Main" and parameter
// "Music/Volume". A path without a slash matches nothing.
int AudioService::FindParameter(std::string_view path) const {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos)
        return -1;
    return FindParameter(path.substr(0, slash), path.substr(slash + 1));
}

int AudioService::FindPlaylist(std::string_view name) const {
    for (std::size_t i = 0; i < playlists_.size(); ++i)
        if (playlists_[i].def.name == name)
            return static_cast<int>(i);
    return -1;
}

// Remembers each name so that a sound requested every frame logs once. It returns false so that
// Play can hand the result straight back.
bool AudioService::Warn(std::string_view group) {
    if (missing_.find(group) == missing_.end()) {
        missing_.emplace(group);
        Log::Warning("Sound group '{0}' does not exist", group);
    }
    return false;
}

// A xorshift generator: the state must not be 0, or it would stay 0 forever. Dropping 8 bits
// leaves 24, which a float holds exactly, so the largest result is 16777215/16777216 and 1 is
// never returned.
float AudioService::Random01() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ >> 8) / 16777216.0f;
}

// True means a voice was claimed, even if its delay has yet to run out. False covers no device, an
// unknown group and a refusal by TakeVoice.
bool AudioService::Play(std::string_view group, const AudioPlay& play) {
    if (!Active())
        return false;
    const int index = FindGroup(group);
    if (index < 0)
        return Warn(group);
    return StartVoice(index, play, -1) >= 0;
}

// Picks a pool slot for a new copy, or -1 when the play is refused. The group's own limit is
// checked first, then a free slot is sought, and only a full pool takes a voice from another
// sound. A returned slot is already stopped and reset.
int AudioService::TakeVoice(const Group& group, int group_index) {
    // At the group's limit: the oldest of its own copies, or nothing.
    int same = 0;
    int oldest_same = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (!v.used || v.group != group_index)
            continue;
        ++same;
        if (oldest_same < 0 || v.sequence < voices_[oldest_same].sequence)
            oldest_same = static_cast<int>(i);
    }
    if (same >= group.def.voiceLimit) {
        // Loops are refused rather than replaced, so a running loop is not cut off and restarted
        // by another play of its group.
        if (group.def.refuseAtLimit || group.def.loop)
            return -1;
        FreeVoice(voices_[oldest_same]);
        return oldest_same;
    }
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].used)
            return static_cast<int>(i);
    // A full pool: the oldest one-shot of the lowest priority, no higher than this group's.
    int victim = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        // The pool has no free voice at this point, so each entry has a valid group index.
        const SoundGroupDef& def = groups_[v.group].def;
        if (def.loop || v.playlist >= 0 || def.priority > group.def.priority)
            continue;
        if (victim < 0) {
            victim = static_cast<int>(i);
            continue;
        }
        const Voice& best = voices_[victim];
        const int best_priority = groups_[best.group].def.priority;
        // Lower priority loses first, then the older sequence number. Among priority 3 started
        // 10th, priority 3 started 7th and priority 4, the one started 7th is taken.
        if (def.priority < best_priority ||
            (def.priority == best_priority && v.sequence < best.sequence))
            victim = static_cast<int>(i);
    }
    if (victim >= 0) {
        FreeVoice(voices_[victim]);
        // Counts only voices taken because the pool was full, not copies replaced at their group's
        // own limit.
        ++stolen_;
    }
    return victim;
}

// Sets up a claimed source completely, since it may still carry settings from its last sound. A
// playlist of -1 marks an ordinary play.
int AudioService::StartVoice(int group_index, const AudioPlay& play, int playlist) {
    Group& g = groups_[group_index];
    const int slot = TakeVoice(g, group_index);
    if (slot < 0)
        return -1;
    Voice& v = voices_[slot];
    const unsigned source = v.source;
    // The reset also returns the applied values to -1, which no computed gain matches, so
    // ApplyVoice writes them afresh. The source belongs to the slot and has to survive.
    v = Voice{};
    v.source = source;
    v.used = true;
    v.group = group_index;
    v.playlist = playlist;
    v.sequence = ++sequence_;
    v.delay = std::max(0.0f, std::isfinite(play.delay) ? play.delay : 0.0f);
    const float volume = std::isfinite(play.volume) ? std::clamp(play.volume, 0.0f, 4.0f) : 1.0f;
    // Randomness only lowers the volume: with volumeRandom 0.2 and a draw of 0.5, a volume of 1
    // becomes 0.9.
    v.volume = volume * (1.0f - g.def.volumeRandom * Random01());
    const float pitch = play.pitch > 0 && std::isfinite(play.pitch) ? play.pitch : g.pitch;
    // Pitch varies both ways: with pitchRandom 0.1 and a draw of 0.75, a pitch of 1 becomes 1.05.
    v.pitch = pitch * (1.0f + g.def.pitchRandom * (2.0f * Random01() - 1.0f));
    v.kept = play.kept;
    // An object to follow takes precedence over a fixed position. Its position is copied now, so
    // the sound starts in the right place before the first Update.
    if (play.follow) {
        v.attached = true;
        v.follow = Handle<GameObject>(play.follow);
        v.position = play.follow->transform().Position();
    } else if (play.position) {
        v.position = *play.position;
    }
    int variation = 0;
    const int count = static_cast<int>(g.buffers.size());
    if (count > 1) {
        // Random, never the same twice in a row.
        variation = static_cast<int>(Random01() * static_cast<float>(count - 1));
        // The draw covers one variation fewer than exist, and results from the last one upward
        // shift by one to step over it. With three variations and 1 played last, a draw of 0 stays
        // 0 and a draw of 1 becomes 2.
        if (variation >= g.last_variation && g.last_variation >= 0)
            variation = std::min(variation + 1, count - 1);
    }
    g.last_variation = variation;
    ++g.plays;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(g.buffers[variation]));
    alSourcei(source, AL_LOOPING, g.def.loop ? AL_TRUE : AL_FALSE);
    if (g.def.spatial) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source, AL_REFERENCE_DISTANCE, g.def.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, g.def.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, g.def.rolloff);
        // The z axis is flipped just as in SetListener, so sources and listener share one space.
        alSource3f(source, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    } else {
        // Placed at the listener with no rolloff, the sound is heard the same wherever the
        // listener goes.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
    const Bus& bus = buses_[g.bus];
    if (device_.HasEfx()) {
        const ALint slot_id = bus.reverb && reverb_slot_ ? static_cast<ALint>(reverb_slot_) : 0;
        // Written even when the bus has no reverb: slot 0 cuts a send left over from the source's
        // last use. The same goes for the direct filter below.
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot_id, 0, AL_FILTER_NULL);
        if (bus.lowpass < 0)
            alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    }
    // A delayed voice holds its slot without sounding; Update counts the delay down and begins it.
    if (v.delay <= 0)
        BeginVoice(v);
    const int playing = VoicesPlaying();
    voices_peak_ = std::max(voices_peak_, playing);
    return slot;
}

// Levels are applied before the source plays, so the first samples mixed already have the right
// gain and pitch.
void AudioService::BeginVoice(Voice& v) {
    v.started = true;
    ApplyVoice(v);
    alSourcePlay(v.source);
    // On a paused bus the source is started and held at once. The paused flag makes Update skip
    // the check for finished sources.
    if (buses_[groups_[v.group].bus].paused) {
        alSourcePause(v.source);
        v.paused = true;
    }
}

// Returns a slot to the pool but keeps its source for the next sound. Calling it on an unused
// voice does nothing.
void AudioService::FreeVoice(Voice& v) {
    if (!v.used)
        return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    // Clearing the playlist's voice is what tells Update to move on to the next group. The
    // comparison makes sure that only the voice the playlist currently holds does so.
    if (v.playlist >= 0 && playlists_[v.playlist].voice >= 0 &&
        &voices_[playlists_[v.playlist].voice] == &v)
        playlists_[v.playlist].voice = -1;
    const unsigned source = v.source;
    v = Voice{};
    v.source = source;
}

// Computes what the source should sound like now and sends only what changed. Mutes, volumes,
// fades and bus levels therefore take effect here, not in the setters.
void AudioService::ApplyVoice(Voice& v) {
    const Group& g = groups_[v.group];
    const Bus& bus = buses_[g.bus];
    float gain = g.muted ? 0.0f : g.def.volume * g.volume * v.volume * v.fade * BusGain(bus);
    if (v.playlist >= 0)
        gain *= playlists_[v.playlist].volume;
    if (Differs(gain, v.applied_gain)) {
        alSourcef(v.source, AL_GAIN, gain);
        v.applied_gain = gain;
    }
    if (Differs(v.pitch, v.applied_pitch)) {
        // OpenAL accepts only a pitch above 0, so a strong random spread is held at 0.01.
        alSourcef(v.source, AL_PITCH, std::max(v.pitch, 0.01f));
        v.applied_pitch = v.pitch;
    }
    if (v.attached && g.def.spatial)
        alSource3f(v.source, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    if (bus.lowpass >= 0 && lowpass_filter_) {
        const float hf = std::clamp(Level(bus.lowpass), 0.0f, 1.0f);
        if (Differs(hf, v.applied_hf)) {
            // One filter object serves all voices. A source copies the filter's settings when it
            // is attached, so the values are set first and the filter is attached again after each
            // change.
            device_.alFilterf(lowpass_filter_, AL_LOWPASS_GAIN, 1.0f);
            device_.alFilterf(lowpass_filter_, AL_LOWPASS_GAINHF, hf);
            alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(lowpass_filter_));
            v.applied_hf = hf;
        }
    }
}

void AudioService::Stop(std::string_view group) {
    if (!Active())
        return;
    const int index = FindGroup(group);
    if (index < 0)
        return;
    for (Voice& v : voices_)
        if (v.used && v.group == index)
            FreeVoice(v);
}

// An unknown group gives -1, which matches no used voice. Copies whose object has gone are no
// longer attached and are passed over too.
void AudioService::StopOn(std::string_view group, const GameObject& object) {
    if (!Active())
        return;
    const int index = FindGroup(group);
    const Handle<GameObject> target(&object);
    for (Voice& v : voices_)
        if (v.used && v.group == index && v.attached && v.follow == target)
            FreeVoice(v);
}

void AudioService::FadeOutOn(std::string_view group, const GameObject& object, float seconds) {
    if (!Active())
        return;
    const int index = FindGroup(group);
    const Handle<GameObject> target(&object);
    for (Voice& v : voices_) {
        if (!v.used || v.group != index || !v.attached || !(v.follow == target))
            continue;
        // Written as a negation so that NaN, like 0 or less, stops the copy at once.
        if (!(seconds > 0))
            FreeVoice(v);
        else
            v.fade_rate = std::max(v.fade, 1e-6f) / seconds;
    }
}

// A muted voice goes on playing at gain 0, so unmuting picks the sound up further along instead of
// restarting it.
void AudioService::SetMuted(std::string_view group, bool muted) {
    const int index = Active() ? FindGroup(group) : -1;
    if (index >= 0)
        groups_[index].muted = muted;
}

void AudioService::SetGroupVolume(std::string_view group, float volume) {
    const int index = Active() ? FindGroup(group) : -1;
    if (index >= 0 && std::isfinite(volume))
        groups_[index].volume = std::clamp(volume, 0.0f, 4.0f);
}

// Copies already playing take exactly this pitch, losing their random variation and any pitch
// given to Play.
void AudioService::SetGroupPitch(std::string_view group, float pitch) {
    const int index = Active() ? FindGroup(group) : -1;
    if (index < 0 || !(pitch > 0) || !std::isfinite(pitch))
        return;
    groups_[index].pitch = pitch;
    for (Voice& v : voices_)
        if (v.used && v.group == index)
            v.pitch = pitch;
}

bool AudioService::HasGroup(std::string_view group) const {
    return Active() && FindGroup(group) >= 0;
}

bool AudioService::IsPlaying(std::string_view group) const {
    const int index = Active() ? FindGroup(group) : -1;
    if (index < 0)
        return false;
    for (const Voice& v : voices_)
        if (v.used && v.group == index)
            return true;
    return false;
}

void AudioService::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    if (!Active())
        return;
    // OpenAL's axes are right-handed: its z points back toward the viewer.
    const float orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Snapshots and playlists move before the voices, so ApplyVoice uses this frame's levels. While
// paused nothing advances, including delays and fades.
void AudioService::Update(float dt) {
    if (!Active() || paused_)
        return;
    // A bad frame time counts as 0, because one NaN would spread into every timer and fade.
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    // Only the system's device is polled for disconnection, about once a second.
    if (device_.Kind() == AudioDeviceKind::Default) {
        connection_check_ += dt;
        if (connection_check_ >= 1.0f) {
            connection_check_ = 0;
            if (!device_.Connected()) {
                DeviceLost("the system reports it disconnected");
                // DeviceLost has emptied the groups and playlists, so the loops below must not
                // run.
                return;
            }
        }
    }
    if (snapshot_running_) {
        snapshot_elapsed_ += dt;
        const float t = std::min(1.0f, snapshot_elapsed_ / snapshot_time_);
        // The last step assigns the target itself, so no rounding remains. Going from 0 to -20, a
        // quarter of the way gives -5.
        for (Parameter& p : parameters_)
            p.value = t >= 1.0f ? p.to : p.from + (p.to - p.from) * t;
        snapshot_running_ = t < 1.0f;
        ApplyReverb();
    }
    for (std::size_t i = 0; i < playlists_.size(); ++i) {
        Playlist& p = playlists_[i];
        // A fade time above 0 marks a running fade. From 1 to 0 over 2 seconds, the volume after
        // half a second is 0.75.
        if (p.fade_time > 0) {
            p.fade_elapsed += dt;
            const float t = std::min(1.0f, p.fade_elapsed / p.fade_time);
            p.volume = t >= 1.0f ? p.fade_to : p.fade_from + (p.fade_to - p.fade_from) * t;
            if (t >= 1.0f)
                p.fade_time = 0;
        }
        // The voice is cleared when a track ends in the loop below, so the next track starts on
        // the following Update.
        if (p.active && p.voice < 0) {
            if (!p.def.loop && p.next >= static_cast<int>(p.groups.size())) {
                p.active = false;
                continue;
            }
            const int group = p.groups[static_cast<std::size_t>(p.next) % p.groups.size()];
            p.voice = StartVoice(group, AudioPlay{}, static_cast<int>(i));
            // With three groups, a looping playlist goes from 2 back to 0. Otherwise it reaches 3,
            // and the playlist turns inactive once the last track is done.
            p.next = p.def.loop ? (p.next + 1) % static_cast<int>(p.groups.size()) : p.next + 1;
        }
    }
    for (Voice& v : voices_) {
        if (!v.used)
            continue;
        if (!v.started) {
            // A paused bus also holds the countdown, so delayed sounds keep their remaining wait.
            if (buses_[groups_[v.group].bus].paused)
                continue;
            v.delay -= dt;
            if (v.delay <= 0)
                BeginVoice(v);
            continue;
        }
        // A paused voice is not finished, so its source state is not asked for. Any other source
        // that has stopped gives its slot back here.
        if (!v.paused) {
            ALint state = AL_PLAYING;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                FreeVoice(v);
                continue;
            }
        }
        if (v.attached) {
            // The object may be gone: the copy keeps its last position, and a loop ends.
            if (const GameObject* object = v.follow.Get()) {
                v.position = object->transform().Position();
            } else {
                v.attached = false;
                // A loop never stops by itself, so without its object it would hold the slot for
                // good; a one-shot simply plays out.
                if (groups_[v.group].def.loop) {
                    FreeVoice(v);
                    continue;
                }
            }
        }
        if (v.fade_rate > 0) {
            v.fade -= v.fade_rate * dt;
            if (v.fade <= 0) {
                FreeVoice(v);
                continue;
            }
        }
        ApplyVoice(v);
    }
}

void AudioService::SetPaused(bool paused) {
    // Returning on an unchanged state passes only real changes to the device.
    if (!Active() || paused == paused_)
        return;
    paused_ = paused;
    device_.SetPaused(paused);
}

// The buffer must hold two floats per frame. For other device kinds or a frame count of 0 or less
// it is left untouched.
void AudioService::Render(float* interleaved, int frames) {
    if (device_.Kind() != AudioDeviceKind::Loopback || frames <= 0)
        return;
    if (paused_) {
        // A paused application is silent, and its voices keep their place.
        std::fill(interleaved, interleaved + frames * 2, 0.0f);
        return;
    }
    device_.Render(interleaved, frames);
    // The limiter holds float output at full scale give or take one rounding step (1 + 2^-23);
    // only a sample clearly past it is clipped.
    constexpr float kClipped = 1.00001f;
    const int n = frames * 2;
    for (int i = 0; i < n; ++i) {
        const float a = std::fabs(interleaved[i]);
        peak_ = std::max(peak_, a);
        clipped_ += a > kClipped ? 1 : 0;
    }
}

// Counts claimed slots, so voices still waiting for their delay or held by a paused bus are
// included.
int AudioService::VoicesPlaying() const {
    int n = 0;
    for (const Voice& v : voices_)
        n += v.used ? 1 : 0;
    return n;
}

// Counts started copies only; refused plays are not in it. Loading a bank begins again from 0.
std::int64_t AudioService::Plays(std::string_view group) const {
    const int index = FindGroup(group);
    return index >= 0 ? groups_[index].plays : 0;
}

// Uses the volume from the bank and leaves out the run-time volume, mute and bus gains.
float AudioService::GroupPeak(std::string_view group) const {
    const int index = FindGroup(group);
    if (index < 0)
        return 0;
    float peak = 0;
    for (float p : groups_[index].peaks)
        peak = std::max(peak, p);
    return peak * groups_[index].def.volume;
}

// Release comes first, while the groups still list their buffers and the context exists. Once the
// device is closed Active is false, so a second call returns without logging.
void AudioService::DeviceLost(std::string_view why) {
    if (!Active())
        return;
    Log::Warning("The sound device was lost ({0}); the game plays on silent", why);
    Release();
    groups_.clear();
    group_index_.clear();
    playlists_.clear();
    device_.Close();
}

}  // namespace engine
