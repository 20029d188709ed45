/*
 * Runs an audio manager inside a stepped engine and captures its sound as samples that a test can
 * measure. The bank is made by editing the shared test bank's JSON text, then parsed and loaded
 * into a loopback service, which is installed before the manager component is created. Listen
 * drives the rest: for each frame it steps the engine, updates the service and renders one block,
 * while Last reads back what the manager asked for.
 */
#pragma once

// The audio manager in a running engine over a loopback service with plain tones named as the
// game's groups, so that a test can hear which group played and at what pitch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../platform/audio/loopback.h"
#include "game/audio/audio_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/engine_fixture.h"

namespace audio_manager_test {

using audio_test::Db;
using audio_test::Frequency;
using audio_test::Mix;
using audio_test::Rms;

// Returns one member of the bank's groups object with no trailing comma, so the caller joins the
// results. The name and bus go into the JSON unescaped and must not contain quotes.
inline std::string ToneGroup(const char* name, const char* bus, float freq, float seconds,
                             bool loop = false, bool spatial = false) {
    return std::string("\"") + name + "\": {\"bus\": \"" + bus +
           "\", \"loop\": " + (loop ? "true" : "false") +
           ", \"spatial\": " + (spatial ? "true" : "false") +
           ", \"minDistance\": 5, \"voiceLimit\": 4, \"variations\": [{\"duration\": " +
           std::to_string(seconds) +
           ", \"peak\": -6, \"layers\": [{\"wave\": \"sine\", \"freq\": " + std::to_string(freq) +
           "}]}]}";
}

inline engine::SoundBankDef ManagerTestBank() {
    std::string json = audio_test::kTestBankJson;
    // The test bank's mixer and buses, with the game's group names as tones.
    const std::string groups = ToneGroup("TrophyCollect", "Environment", 1000, 0.25f) + "," +
                               ToneGroup("CoinCollect", "UI", 1000, 0.1f) + "," +
                               ToneGroup("EngineStandard", "Engines", 200, 1, true) + "," +
                               ToneGroup("UIIntroMusic", "Music", 300, 1, true) + "," +
                               ToneGroup("UIClick", "UI", 1200, 1, true) + "," +
                               ToneGroup("DeathFall", "Environment", 500, 1, true, true) + "," +
                               ToneGroup("Sparkle", "Powerups", 700, 1, true) + "," +
                               ToneGroup("PUBoostFire", "Powerups", 650, 1, true) + "," +
                               ToneGroup("MusicTone", "Music", 330, 1, true);
    // The searched text is 11 characters long, so the insertion lands just after the opening
    // brace. The extra comma separates the new groups from those already there.
    json.replace(json.find("\"groups\": {") + 11, 0, groups + ",");
    const std::string tunes = "\"Tunes\": {\"groups\": [\"Tune\"]}";
    json.replace(json.find(tunes), tunes.size(), "\"Music\": {\"groups\": [\"MusicTone\"]}");
    engine::SoundBankDef bank;
    engine::ParseSoundBank(json, "manager test bank", bank);
    return bank;
}

class ManagerFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.Open(engine::AudioDeviceKind::Loopback));
        service.LoadBank(ManagerTestBank());
        service.SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        engine::AudioService::Install(&service);
        audio = &engine::GameObject::Create("Audio").AddComponent<AudioManager>();
        car = &engine::GameObject::Create("Car");
        Frames(1);
    }
    void TearDown() override {
        // The service is a member of this fixture, so the installed pointer must be cleared before
        // the fixture goes away.
        engine::AudioService::Install(nullptr);
        EngineFixture::TearDown();
    }

    // Steps the game and renders what it played, as the runner does each frame.
    Mix Listen(double seconds) {
        Mix mix;
        const int per_frame = mix.rate / 60;
        // Rounds to the nearest whole frame: 0.08 s is 4.8 frames and gives 5.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        // Two floats for each sample frame, one per channel.
        std::vector<float> chunk(static_cast<std::size_t>(per_frame) * 2);
        for (int f = 0; f < frames; ++f) {
            engine.Step(kFrame);
            // The unscaled delta keeps the service on real time when a test changes the time
            // scale.
            service.Update(engine.clock().unscaled_delta);
            service.Render(chunk.data(), per_frame);
            mix.samples.insert(mix.samples.end(), chunk.begin(), chunk.end());
        }
        return mix;
    }

    // A main camera at the origin looking down +z on a 540 x 960 screen.
    engine::Camera& MakeCamera() {
        engine::Screen::SetSize(540, 960);
        engine::GameObject& object = engine::GameObject::Create("Camera");
        object.SetTag("MainCamera");
        auto& camera = object.AddComponent<engine::Camera>();
        Frames(1);
        return camera;
    }

    float Parameter(const char* mixer, const char* name) const {
        // A value no test expects, so a parameter that was not written shows up as a failed
        // comparison.
        float v = -12345;
        service.GetParameter(mixer, name, v);
        return v;
    }

    // Needs at least one recorded request; after ClearRequests the index would be -1.
    const AudioManager::Request& Last() const {
        return audio->RequestAt(audio->RequestCount() - 1);
    }

    engine::AudioService service;
    AudioManager* audio = nullptr;
    engine::GameObject* car = nullptr;
};

}  // namespace audio_manager_test
