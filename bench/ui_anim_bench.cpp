// Cost of a screen full of animation: 200 clip players and 200 component tweens.
//   BM_ClipPlayers        each player's frame (three curves: alpha, anchored y, scale)
//   BM_ComponentTweens    the tween service's step over 200 running component tweens
//   BM_AnimatedFrame      whole engine frames with both, and canvas-group fades started by
//                         bindings every few frames
// Counters: per_clip / per_tween are seconds per item per frame ("15n" reads 15 ns); allocs is
// heap allocations per frame inside the timed loop (goal: 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/tween/component_tweens.h"
#include "game/ui/ui_fill_group_bindings.h"
#include "game/ui/value_binding_types.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/allocation_counter.h"

namespace {

using engine::GameObject;

constexpr int kCount = 200;
constexpr float kFrame = 1.0f / 60.0f;

engine::AssetRef<engine::AnimationClip> MenuClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "MenuIn";
    clip->loop = true;
    auto add = [&](engine::ClipProperty p, engine::AnimationCurve c) {
        engine::ClipCurve curve;
        curve.property = p;
        curve.curve = std::move(c);
        clip->curves.push_back(curve);
    };
    add(engine::ClipProperty::Alpha, engine::AnimationCurve::EaseInOut(0, 0, 0.45f, 1));
    add(engine::ClipProperty::AnchoredPositionY,
        engine::AnimationCurve::EaseInOut(0, -300, 0.45f, 0));
    add(engine::ClipProperty::LocalScaleX, engine::AnimationCurve::Linear(0, 0.8f, 0.45f, 1));
    return engine::AssetRef<engine::AnimationClip>(clip, "tuning/menu_in");
}

struct Screen {
    explicit Screen(int count = kCount) {
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        com::kestrune::ui::RegisterValueBindingTypes();
        auto settings = std::make_shared<com::kestrune::tween::ScaleTweenSettings>();
        settings->startValue = engine::Vec3(1);
        settings->endValue = engine::Vec3(1.2f);
        settings->duration = 1e6f;  // keeps running for the whole benchmark
        scale = engine::AssetRef<com::kestrune::tween::ScaleTweenSettings>(settings);
        const auto clip = MenuClip();
        for (int i = 0; i < count; ++i) {
            GameObject& o = GameObject::Create("Item");
            o.SetActive(false);
            o.AddComponent<engine::RectTransform>();
            o.AddComponent<engine::CanvasGroup>();
            auto& player = o.AddComponent<engine::ClipPlayer>();
            player.clip = clip;
            auto& tween = o.AddComponent<com::kestrune::tween::ScaleTween>();
            tween._tweenSettings = scale;
            auto& fade = o.AddComponent<com::kestrune::ui::UICanvasGroupBinding>();
            fade._easeTime = 0.2f;
            o.SetActive(true);
            fade.SetupIfNotAlready();
            players.push_back(&player);
            fades.push_back(&fade);
        }
        engine.Step(kFrame);
    }
    // The engine goes first: its objects' tweens still reach the manager as they come down.
    ~Screen() { owned_engine.reset(); }

    std::unique_ptr<engine::Engine> owned_engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *owned_engine;
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);
    engine::AssetRef<com::kestrune::tween::ScaleTweenSettings> scale;
    std::vector<engine::ClipPlayer*> players;
    std::vector<com::kestrune::ui::UICanvasGroupBinding*> fades;
};

void Report(benchmark::State& state, std::size_t allocations, const char* per, double items) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
    state.counters[per] = benchmark::Counter(
        items * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ClipPlayers(benchmark::State& state) {
    Screen screen;
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state) {
        for (engine::ClipPlayer* p : screen.players)
            p->Update();
    }
    Report(state, testing_support::AllocationCount() - before, "per_clip", kCount);
}
BENCHMARK(BM_ClipPlayers);

// Also at 2,000, to tell the cost of each tween from the service's cost per frame.
void BM_ComponentTweens(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state)
        screen.tweens->Update(kFrame, kFrame);
    Report(state, testing_support::AllocationCount() - before, "per_tween",
           static_cast<double>(screen.tweens->ActiveCount()));
}
BENCHMARK(BM_ComponentTweens)->Arg(kCount)->Arg(2000);

void BM_AnimatedFrame(benchmark::State& state) {
    Screen screen;
    int frame = 0;
    auto step = [&] {
        // A tenth of the groups change visibility each frame, as screens come and go.
        for (int i = frame % 10; i < kCount; i += 10)
            screen.fades[static_cast<std::size_t>(i)]->SetVisible((frame / 10) % 2 == 0);
        screen.engine.Step(kFrame);
        ++frame;
    };
    for (int warm = 0; warm < 120; ++warm)  // the tween pool grows to the fades alive at once
        step();
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state)
        step();
    Report(state, testing_support::AllocationCount() - before, "per_item", 2.0 * kCount);
}
BENCHMARK(BM_AnimatedFrame);

}  // namespace

BENCHMARK_MAIN();
