// Cost of the UI per frame on a busy screen: 200 images (plain, sliced rounded panels, filled
// meters) and 50 text labels under masks and canvas groups. Measured: building the batch on the
// CPU with texts unchanged, the same with every text changing each frame (a score ticking),
// building and drawing at 540 x 960 with GL (waiting for the frame to finish), and one pointer
// hit test through the whole hierarchy. Needs a GL context for the drawing case: runs headless
// on SDL's offscreen driver.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// BusyScreen deals both counts out over ten panels by integer division, so a count that is not a
// multiple of ten loses its remainder.
constexpr int kImages = 200;
constexpr int kTexts = 50;

// Opened on the first call and kept until the process ends, because the library may run a
// benchmark function several times to settle on an iteration count. A failed open leaves null,
// which the caller has to check.
Window* BenchWindow() {
    static std::unique_ptr<Window> window = Window::Open({.title = "ui bench",
                                                          .width = kWidth,
                                                          .height = kHeight,
                                                          .headless = true,
                                                          .vsync = false});
    return window.get();
}

// With both anchors and the pivot in the lower-left corner, x and y are the offset from the
// parent's corner and w and h are the node's own size. Were the anchors apart, the size delta
// would add to the parent's extent instead.
RectTransform& Node(RectTransform& parent, float x, float y, float w, float h) {
    GameObject& o = GameObject::Create("node");
    o.transform().SetParent(&parent.transform(), false);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({x, y});
    rt.SetSizeDelta({w, h});
    return rt;
}

// The screen: ten panels (each a mask and a group) of 20 images and 5 texts.
struct BusyScreen {
    // Declared first so that it exists before the constructor creates objects and outlives the
    // list of texts, whose pointers do not own the components.
    Engine engine;
    std::vector<Text*> texts;

    BusyScreen() {
        Screen::SetSize(kWidth, kHeight);
        GameObject& root = GameObject::Create("Canvas");
        auto& canvas = root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        auto& scaler = root.AddComponent<CanvasScaler>();
        scaler.SetReferenceResolution({1080, 1920});
        const auto rounded = Sprite::Builtin("RoundedRect");
        for (int p = 0; p < 10; ++p) {
            RectTransform& panel =
                Node(canvas, 20.0f + (p % 2) * 520.0f, 20.0f + (p / 2) * 380.0f, 500, 360);
            panel.gameObject().AddComponent<RectMask2D>();
            panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.9f);
            // Five columns by four rows end at 490 x 270, inside the 500 x 360 panel. Going by i %
            // 3, the twenty images are seven sliced, seven filled and six plain, and neighbours
            // always differ in kind.
            for (int i = 0; i < kImages / 10; ++i) {
                RectTransform& rt = Node(panel, (i % 5) * 100.0f, (i / 5) * 70.0f, 90, 60);
                Image& image = rt.gameObject().AddComponent<Image>();
                image.SetColor(Color::FromHex("#1E2430CC"));
                if (i % 3 == 0) {
                    image.SetSprite(rounded);
                    image.SetType(ImageType::Sliced);
                } else if (i % 3 == 1) {
                    image.SetType(ImageType::Filled);
                    image.SetFillAmount(0.7f);
                }
            }
            for (int t = 0; t < kTexts / 10; ++t) {
                RectTransform& rt = Node(panel, 10, 10.0f + t * 70.0f, 480, 60);
                Text& text = rt.gameObject().AddComponent<Text>();
                text.SetFontSize(40);
                text.SetFontStyle(FontStyle::Bold);
                text.SetAlignment(TextAnchor::MiddleCenter);
                text.SetText("Score 12,345");
                texts.push_back(&text);
            }
        }
    }
    // Every label changes each frame, yet the strings mostly move along by one label: frame 0
    // shows 10000 to 10049 and frame 1 shows 10001 to 10050, of which just the last is new to the
    // screen. Work reused by string content would hide part of the cost.
    void Tick(int frame) {
        char digits[24];
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::snprintf(digits, sizeof digits, "Score %d", 10000 + frame + static_cast<int>(i));
            texts[i]->SetText(digits);
        }
    }
};

void BM_BuildBatch(benchmark::State& state) {
    BusyScreen screen;
    UiRenderer ui;
    ui.BuildBatch(screen.engine);
    for (auto _ : state) {
        ui.BuildBatch(screen.engine);
        benchmark::DoNotOptimize(ui.Vertices().data());
    }
    state.counters["graphics"] = ui.Stats().graphics;
    state.counters["draw_calls"] = ui.Stats().drawCalls;
    state.counters["vertices"] = ui.Stats().vertices;
}
BENCHMARK(BM_BuildBatch)->Unit(benchmark::kMicrosecond);

void BM_BuildBatchTextsChanging(benchmark::State& state) {
    BusyScreen screen;
    UiRenderer ui;
    for (int i = 0; i < 20; ++i) {
        screen.Tick(i);
        ui.BuildBatch(screen.engine);
    }
    // Carries on from the warm-up frames 0 to 19, so the first timed Tick changes every text too;
    // starting at 19 would set the same strings again.
    int frame = 20;
    for (auto _ : state) {
        screen.Tick(frame++);
        ui.BuildBatch(screen.engine);
        benchmark::DoNotOptimize(ui.Vertices().data());
    }
    state.counters["texts"] = kTexts;
}
BENCHMARK(BM_BuildBatchTextsChanging)->Unit(benchmark::kMicrosecond);

void BM_BuildAndDraw(benchmark::State& state) {
    Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    Renderer renderer;
    if (!renderer.Init(window->IsGles())) {
        state.SkipWithError("renderer did not start");
        return;
    }
    {
        // This block ends before Shutdown, so the UI renderer and the engine are destroyed while
        // the renderer is still up.
        BusyScreen screen;
        UiRenderer ui;
        for (int i = 0; i < 5; ++i)
            ui.Render(screen.engine, kWidth, kHeight);
        // Drains the warm-up frames' commands, or the first timed frame would wait for them as
        // well.
        glFinish();
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT);
            ui.Render(screen.engine, kWidth, kHeight);
            // GL calls may return before the drawing is done; without this wait the loop would
            // mostly time the submission.
            glFinish();
        }
        state.counters["draw_calls"] = ui.Stats().drawCalls;
    }
    renderer.Shutdown();
}
BENCHMARK(BM_BuildAndDraw)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    BusyScreen screen;
    auto events = EventSystem::Install(screen.engine);
    RaycastResult hit;
    float x = 0;
    for (auto _ : state) {
        // Walks x through 7, 14 and on to 532, then back to 0. At half scale the line y = 500 runs
        // through the middle row of panels, so the tests mix points on panels with points in the
        // margins and the gap, such as x = 266.
        x = x > 530 ? 0 : x + 7;
        benchmark::DoNotOptimize(events->Raycast({x, 500}, hit));
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
