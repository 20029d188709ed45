#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/core/handle.h"

namespace engine {

class GameObject;

// How one play sounds and where.
struct AudioPlay {
    float volume = 1;
    float pitch = 0;                     // 0: the group's own pitch
    float delay = 0;                     // seconds of real time before it starts
    std::optional<glm::vec3> position;   // once at a world position
    const GameObject* follow = nullptr;  // attached: follows the object while it lives
    bool kept = false;                   // attached copies that stop or fade by object later
};

// Named sound groups on buses, playlists, a mixer of exposed parameters with snapshots, and
// custom events, over OpenAL. The voices come from a fixed pool of sources. Without a device
// every operation does nothing.
class AudioService {
public:
    static constexpr int kDefaultVoices = 32;

    // The installed service, else a silent one without a device.
    static AudioService& Get();
    // Null uninstalls; the caller keeps ownership.
    static void Install(AudioService* service);

    explicit AudioService(int voices = kDefaultVoices);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Opens the device; on failure logs one line saying why and stays silent.
    bool Open(AudioDeviceKind kind, int sample_rate = kSynthSampleRate);
    AudioDeviceKind Device() const { return device_.Kind(); }
    bool Active() const { return device_.IsOpen(); }
    // Renders every group's recipes into buffers and sets up buses, mixer and playlists.
    void LoadBank(const SoundBankDef& bank);

    // Groups. A missing group warns once per name and plays nothing; stops and queries of
    // missing groups are silent.
    bool Play(std::string_view group, const AudioPlay& play = {});
    void Stop(std::string_view group);
    void StopOn(std::string_view group, const GameObject& object);
    void FadeOutOn(std::string_view group, const GameObject& object, float seconds);
    void SetMuted(std::string_view group, bool muted);
    void SetGroupVolume(std::string_view group, float volume);
    void SetGroupPitch(std::string_view group, float pitch);
    bool HasGroup(std::string_view group) const;
    bool IsPlaying(std::string_view group) const;

    // Buses.
    void PauseBus(std::string_view bus);
    void UnpauseBus(std::string_view bus);
    void StopBus(std::string_view bus);
    bool BusPaused(std::string_view bus) const;

    void FireEvent(std::string_view event, const GameObject* at);

    void StartPlaylist(std::string_view playlist);
    // A new fade replaces the running one; 0 s or less acts at once.
    void FadePlaylist(std::string_view playlist, float volume, float seconds);
    void StopPlaylist(std::string_view playlist);
    float PlaylistVolume(std::string_view playlist) const;

    // The mixer. Writes are clamped to the parameter's range; NaN is refused with a warning.
    bool SetParameter(std::string_view mixer, std::string_view name, float value);
    bool GetParameter(std::string_view mixer, std::string_view name, float& value) const;
    // Moves every parameter the snapshot names to its value, linearly over `seconds`.
    bool TransitionToSnapshot(std::string_view snapshot, float seconds);

    // Engine axes (x right, y up, z forward).
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);
    // Once a frame, with the frame's real time.
    void Update(float real_delta);
    // With the application: a real device stops mixing, the loopback renders silence, and
    // nothing advances until it resumes.
    void SetPaused(bool paused);
    // Loopback: renders interleaved stereo frames, measuring peak and clipping.
    void Render(float* interleaved, int frames);
    int SampleRate() const { return device_.SampleRate(); }

    // What the run did.
    int VoicesPlaying() const;
    int VoicesPeak() const { return voices_peak_; }
    int PoolSize() const { return static_cast<int>(voices_.size()); }
    std::int64_t Plays(std::string_view group) const;
    template <class F>
    void ForEachGroupPlays(F&& f) const {
        for (const Group& g : groups_)
            f(g.def.name, g.plays);
    }
    const std::set<std::string, std::less<>>& MissingGroups() const { return missing_; }
    float PeakLevel() const { return peak_; }
    std::int64_t ClippedSamples() const { return clipped_; }
    std::int64_t StolenVoices() const { return stolen_; }
    // Peak of a group's rendered variations, times its volume (linear).
    float GroupPeak(std::string_view group) const;

    // The device went away: one log line, then silence.
    void DeviceLost(std::string_view why);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

    struct Group {
        SoundGroupDef def;
        std::vector<unsigned> buffers;
        std::vector<float> peaks;
        int bus = 0;
        int last_variation = -1;
        float volume = 1;  // set at run time
        float pitch = 1;   // set at run time
        bool muted = false;
        std::int64_t plays = 0;
    };
    struct Bus {
        std::string name;
        std::vector<int> gains;  // parameter indices
        int lowpass = -1;
        bool reverb = false;
        bool paused = false;
    };
    struct Parameter {
        MixerParameterDef def;
        float value = 0;
        float from = 0, to = 0;  // snapshot transition
    };
    struct Playlist {
        PlaylistDef def;
        std::vector<int> groups;
        bool active = false;
        int next = 0;
        int voice = -1;
        float volume = 1;
        float fade_from = 1, fade_to = 1, fade_time = 0, fade_elapsed = 0;
    };
    struct Voice {
        unsigned source = 0;
        int group = -1;
        int playlist = -1;
        bool used = false;
        bool started = false;
        bool attached = false;
        bool kept = false;
        bool paused = false;
        std::uint64_t sequence = 0;
        float delay = 0;
        float volume = 1;
        float pitch = 1;
        float fade = 1;
        float fade_rate = 0;  // per second; the voice stops when the fade reaches 0
        Handle<GameObject> follow;
        glm::vec3 position{0};
        float applied_gain = -1;
        float applied_pitch = -1;
        float applied_hf = -1;
    };

    int FindGroup(std::string_view name) const;
    int FindBus(std::string_view name) const;
    int FindParameter(std::string_view mixer, std::string_view name) const;
    int FindParameter(std::string_view path) const;
    int FindPlaylist(std::string_view name) const;
    bool Warn(std::string_view group);
    int TakeVoice(const Group& group, int group_index);
    int StartVoice(int group_index, const AudioPlay& play, int playlist);
    void BeginVoice(Voice& v);
    void FreeVoice(Voice& v);
    float Level(int parameter) const;
    float BusGain(const Bus& bus) const;
    void ApplyVoice(Voice& v);
    void ApplyReverb();
    void Release();
    float Random01();

    AudioDevice device_;
    std::vector<Voice> voices_;
    std::vector<Group> groups_;
    NameMap<int> group_index_;
    std::vector<Bus> buses_;
    std::vector<Parameter> parameters_;
    std::vector<SnapshotDef> snapshots_;
    std::vector<CustomEventDef> events_;
    std::vector<Playlist> playlists_;
    int reverb_param_ = -1;
    unsigned reverb_effect_ = 0, reverb_slot_ = 0, lowpass_filter_ = 0;
    float applied_reverb_ = -2;
    float snapshot_time_ = 0, snapshot_elapsed_ = 0;
    bool snapshot_running_ = false;
    std::set<std::string, std::less<>> missing_;
    std::uint64_t sequence_ = 0;
    std::uint32_t random_ = 0x2545f491u;
    int voices_peak_ = 0;
    float peak_ = 0;
    std::int64_t clipped_ = 0;
    std::int64_t stolen_ = 0;
    float connection_check_ = 0;
    bool paused_ = false;
};

}  // namespace engine
