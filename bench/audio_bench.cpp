// Sound costs: the service's frame with 24 voices playing (half of them following moving
// objects) plus the manager's per-frame engine pitch, a loopback render of one 60 Hz frame,
// and rendering the whole shipped bank at start-up. Goals: under 50 us of main-thread work a
// frame, no allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/audio/audio_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/sound_bank.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "support/allocation_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::SoundBankDef ShippedBank() {
    engine::SoundBankDef bank;
    engine::LoadSoundBankFolder(DRIFT_SOURCE_ASSETS "/sounds", bank);
    return bank;
}

// 24 voices: the engine, six skid loops and five effects on the car, and twelve one-shots kept
// going at fixed places.
struct Scene24 {
    engine::Engine world;
    engine::AudioService service;
    AudioManager* audio = nullptr;
    engine::GameObject* car = nullptr;
    std::vector<engine::GameObject*> movers;

    Scene24() {
        engine::Log::SetConsoleEnabled(false);
        service.Open(engine::AudioDeviceKind::Loopback);
        service.LoadBank(ShippedBank());
        engine::AudioService::Install(&service);
        audio = &engine::GameObject::Create("audio").AddComponent<AudioManager>();
        car = &engine::GameObject::Create("car");
        for (int i = 0; i < 5; ++i)
            movers.push_back(&engine::GameObject::Create("mover"));
        world.Step(kFrame);
        audio->UpdateEnginePitch(1, AudioEngineType::standard);
        audio->StartSkid(car->transform());
        Refill();
    }
    ~Scene24() { engine::AudioService::Install(nullptr); }

    // Keeps the one-shots going, as a busy stretch of road would.
    void Refill() {
        const char* loops[] = {"PUBoostCharge", "PUShieldOff", "PowerupCollect",
                               "PUTeleportFireSmall", "PUBoostFire"};
        for (int round = 0; round < 8 && service.VoicesPlaying() < 24; ++round) {
            for (int i = 0; i < 5 && service.VoicesPlaying() < 24; ++i)
                audio->PlaySoundAtTransform(loops[i],
                                            movers[static_cast<std::size_t>(i)]->transform());
            for (const char* g : {"CarCrash", "EnvBreakRock", "HitBullet", "DeathFall"})
                if (service.VoicesPlaying() < 24)
                    audio->PlaySoundAtPosition(g, {3, 0, 40});
        }
    }

    void Frame(int n) {
        const float z = static_cast<float>(n % 600) * 0.5f;
        car->transform().SetPosition({0, 0, z});
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().SetPosition({float(i) - 2, 1, z + 5});
        audio->UpdateEnginePitch(1.0f + 0.001f * static_cast<float>(n % 500),
                                 AudioEngineType::standard);
        service.SetListener({0, 3, z - 8}, {0, 0, 1}, {0, 1, 0});
        service.Update(kFrame);
    }
};

void BM_FrameWith24Voices(benchmark::State& state) {
    Scene24 scene;
    std::vector<float> mix(800 * 2);
    int n = 0;
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    int voices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill();
        // Time passes for the voices between the measured frames.
        scene.service.Render(mix.data(), 800);
        voices += scene.service.VoicesPlaying();
        state.ResumeTiming();
        const testing_support::AllocationWindow window;
        scene.Frame(n++);
        allocations += window.Allocations();
        ++frames;
    }
    state.counters["voices"] = double(voices) / double(frames);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_FrameWith24Voices);

void BM_LoopbackRenderOneFrame(benchmark::State& state) {
    Scene24 scene;
    std::vector<float> mix(800 * 2);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill();
        scene.Frame(n++);
        state.ResumeTiming();
        scene.service.Render(mix.data(), 800);
    }
    state.counters["clipped"] = double(scene.service.ClippedSamples());
}
BENCHMARK(BM_LoopbackRenderOneFrame);

void BM_BankRender(benchmark::State& state) {
    const engine::SoundBankDef bank = ShippedBank();
    std::size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const auto& g : bank.groups)
            for (const auto& recipe : g.variations)
                samples += engine::RenderRecipe(recipe).size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["seconds_of_sound"] = double(samples) / engine::kSynthSampleRate;
}
BENCHMARK(BM_BankRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
