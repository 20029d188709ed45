// Frame cost of the renderer on a typical load: 200 meshes sharing 10 materials, drawn at the
// portrait sizes the game targets, straight to the screen or through a 0.7-scale target that
// is then stretched to the screen, with the shadow map on (and off for comparison); and a road
// segment's worth of props (a few dozen kinds, each repeated) drawn instanced or one by one.
// Each iteration draws one frame and waits for it to finish.
// Needs a GL context: runs headless on SDL's offscreen driver.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/sky.h"

namespace {

using namespace engine;

constexpr int kMeshes = 200;
constexpr int kMaterials = 10;

Window* BenchWindow() {
    // Big enough for the largest frame measured.
    static std::unique_ptr<Window> window = Window::Open(
        {.title = "render bench", .width = 1080, .height = 1920, .headless = true, .vsync = false});
    return window.get();
}

// The road ahead of a chase camera: rows of obstacles in three lanes and scenery either side.
void BuildScene() {
    GameObject& cam = GameObject::Create("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPositionAndRotation(Vec3(0, 4.2f, -8), Euler(9, 0, 0));
    cam.AddComponent<Camera>().SetFarClipPlane(300);
    GameObject& sun = GameObject::Create("sun");
    sun.transform().SetRotation(Euler(50, -20, 0));
    sun.AddComponent<Light>();
    GameObject::Create("sky").AddComponent<Sky>();
    RenderSettings::EnableDistanceHaze({});

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < kMaterials; ++i) {
        auto m = std::make_shared<Material>("Lit");
        m->SetColor(Color{0.4f + 0.06f * i, 0.9f - 0.05f * i, 0.5f, 1});
        materials.push_back(m);
    }
    const std::shared_ptr<Mesh> meshes[] = {
        CreateBox(Vec3(1.5f), Color::White), CreateRoundedBox(Vec3(1.4f), 0.25f, 2, Color::White),
        CreateIcosphere(1, 1, Color::White), CreateCone(1.2f, 3, 7, Color::White),
        CreateCylinder(0.4f, 2, 8, Color::White)};
    for (int i = 0; i < kMeshes; ++i) {
        GameObject& o = GameObject::Create("prop");
        const float lane = static_cast<float>(i % 7) * 3.0f - 9.0f;
        o.transform().SetPositionAndRotation(
            Vec3(lane, 0.75f, 6.0f + static_cast<float>(i / 7) * 6.0f), Euler(0, 17.0f * i, 0));
        o.AddComponent<MeshFilter>(meshes[i % 5]);
        o.AddComponent<MeshRenderer>(materials[i % kMaterials]);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const float scale = static_cast<float>(state.range(2)) / 100.0f;
    const bool shadows = state.range(3) != 0;
    Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    QualitySettings::SetRenderScale(scale);
    QualitySettings::SetShadows(shadows);
    Renderer renderer;
    renderer.Init(window->IsGles());
    {
        Engine engine;
        BuildScene();
        // Warm up: shader variants compile and meshes upload on first use.
        for (int i = 0; i < 3; ++i)
            renderer.RenderFrame(engine, width, height);
        glFinish();
        for (auto _ : state) {
            renderer.RenderFrame(engine, width, height);
            glFinish();
        }
        const RenderStats& s = renderer.Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["state_changes"] = s.stateChanges;
        state.counters["visible"] = s.visibleDrawables;
        state.counters["culled"] = s.culledDrawables;
    }
    renderer.Shutdown();
    Shader::ResetGlobals();
    QualitySettings::Reset();
}

// A segment's props: kKinds kinds of prop (each its own mesh and material, as the level's data
// makes them), kPerKind copies of each along 120 m of road, plus the ground.
constexpr int kKinds = 24;
constexpr int kPerKind = 8;

void BuildSegmentProps() {
    GameObject& cam = GameObject::Create("camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPositionAndRotation(Vec3(0, 6, -10), Euler(14, 0, 0));
    cam.AddComponent<Camera>().SetFarClipPlane(200);
    GameObject& sun = GameObject::Create("sun");
    sun.transform().SetRotation(Euler(50, -20, 0));
    sun.AddComponent<Light>();
    GameObject::Create("sky").AddComponent<Sky>();
    RenderSettings::EnableDistanceHaze({});
    GameObject& ground = GameObject::Create("ground");
    ground.AddComponent<MeshFilter>(CreatePlane(Vec2(60, 140), 4, 8, Color::White));
    ground.AddComponent<MeshRenderer>(std::make_shared<Material>("Lit"));
    for (int kind = 0; kind < kKinds; ++kind) {
        auto material = std::make_shared<Material>(kind % 3 == 0 ? "VertexColor" : "Lit");
        material->SetColor(Color{0.4f + 0.02f * kind, 0.8f - 0.02f * kind, 0.5f, 1});
        const Color tint{0.3f + 0.025f * kind, 0.6f, 0.9f - 0.03f * kind, 1};
        std::shared_ptr<Mesh> mesh;
        switch (kind % 4) {
            case 0:
                mesh = CreateBox(Vec3(1 + 0.05f * kind), tint);
                break;
            case 1:
                mesh = CreateCylinder(0.3f + 0.02f * kind, 2, 8, tint);
                break;
            case 2:
                mesh = CreateIcosphere(0.6f + 0.02f * kind, 1, tint);
                break;
            default:
                mesh = CreateCone(0.8f, 2 + 0.05f * kind, 7, tint);
                break;
        }
        for (int copy = 0; copy < kPerKind; ++copy) {
            const int i = kind * kPerKind + copy;
            GameObject& o = GameObject::Create("prop");
            const float side = (i % 2 == 0 ? -1.0f : 1.0f) * (4.0f + static_cast<float>(i % 5));
            o.transform().SetPositionAndRotation(
                Vec3(side, 0.6f, static_cast<float>(i) * 120.0f / (kKinds * kPerKind)),
                Euler(0, 29.0f * i, 0));
            o.AddComponent<MeshFilter>(mesh);
            o.AddComponent<MeshRenderer>(material);
        }
    }
}

void BM_SegmentProps(benchmark::State& state) {
    const bool instancing = state.range(0) != 0;
    const bool shadows = state.range(1) != 0;
    Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    QualitySettings::SetShadows(shadows);
    Renderer renderer;
    renderer.Init(window->IsGles());
    renderer.SetInstancing(instancing);
    {
        Engine engine;
        BuildSegmentProps();
        for (int i = 0; i < 3; ++i)
            renderer.RenderFrame(engine, 540, 960);
        glFinish();
        for (auto _ : state) {
            renderer.RenderFrame(engine, 540, 960);
            glFinish();
        }
        const RenderStats& s = renderer.Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["instanced"] = s.instancedDrawables;
        state.counters["state_changes"] = s.stateChanges;
        state.counters["visible"] = s.visibleDrawables;
    }
    renderer.Shutdown();
    Shader::ResetGlobals();
    QualitySettings::Reset();
}

// instanced, shadows on. The CPU column is the renderer's own time on the calling thread.
BENCHMARK(BM_SegmentProps)
    ->ArgNames({"instanced", "shadows"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// width, height, render scale in percent, shadows on.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "scale%", "shadows"})
    ->Args({540, 960, 100, 1})
    ->Args({540, 960, 70, 1})
    ->Args({1080, 1920, 100, 1})
    ->Args({1080, 1920, 70, 1})
    ->Args({540, 960, 100, 0})
    ->Args({1080, 1920, 70, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
