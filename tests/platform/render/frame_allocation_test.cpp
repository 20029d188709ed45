// Once a scene is running, drawing a frame and simulating effects allocate nothing: buffers,
// draw lists and particle pools are reused.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/demo_scene.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "render_test_support.h"
#include "support/allocation_counter.h"

namespace {

using namespace engine;

class SteadyState : public render_test::RenderFixture {};

TEST_F(SteadyState, RenderingTheDemoSceneAllocatesNothing) {
    BuildDemoScene(*engine.ActiveScene());
    GameObject& car = GameObject::Create("car");
    TrailRenderer& trail = car.AddComponent<TrailRenderer>();
    MeshRenderer& tinted = MakeQuad(Unlit(Color::Red), {0, 2, 10}, 1);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Blue);
    tinted.SetPropertyBlock(block);
    QualitySettings::SetRenderScale(0.7f);
    auto* sparks = engine.FindGameObject("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);

    auto frame = [&](int i) {
        car.transform().SetPosition({0, 0.5f, static_cast<float>(i % 120) * 0.3f});
        sparks->Simulate(1.0f / 60);
        trail.Sample(car.transform().Position(), i / 60.0);
        renderer.RenderFrame(engine, 90, 160);
    };
    // Warm up over two full spark cycles and a full trail, so every buffer has its size.
    for (int i = 0; i < 240; ++i)
        frame(i);
    testing_support::AllocationWindow window;
    for (int i = 240; i < 300; ++i)
        frame(i);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_GT(renderer.Stats().drawCalls, 10);
}

}  // namespace
