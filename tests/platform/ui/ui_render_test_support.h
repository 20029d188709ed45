#pragma once

// GL side of the UI tests: one headless window for the process and a renderer per test, with
// the UI installed on the engine the way the runner does it (3D frame, then the UI batch).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/window.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_support.h"

namespace ui_test {

inline engine::Window* SharedWindow() {
    static std::unique_ptr<engine::Window> window = engine::Window::Open(
        {.title = "ui tests", .width = 320, .height = 240, .headless = true, .vsync = false});
    return window.get();
}

class UiRenderFixture : public UiFixture {
protected:
    static constexpr int kDrawWidth = 320;
    static constexpr int kDrawHeight = 240;

    void SetUp() override {
        window_ = SharedWindow();
        ASSERT_NE(window_, nullptr) << "no GL context: headless tests need Mesa's EGL";
        ASSERT_TRUE(renderer.Init(window_->IsGles()));
        engine.AddHook(engine::FramePhase::Render,
                       [this] { renderer.RenderFrame(engine, kDrawWidth, kDrawHeight); });
        // The UI system brings its own event system: the fixture's would route twice.
        events.reset();
        ui = engine::UiSystem::Install(engine);
    }
    void TearDown() override {
        ui.reset();
        UiFixture::TearDown();
        renderer.Shutdown();
    }

    // A camera that clears the screen to a colour.
    void ClearTo(engine::Color colour) {
        engine::GameObject& o = engine::GameObject::Create("Camera");
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetClearFlags(engine::CameraClearFlags::Color);
        camera.SetBackgroundColor(colour);
    }

    // RGBA bytes of the whole drawing area, rows bottom-up.
    std::vector<std::uint8_t> ReadScreen() {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(engine::Graphics::ReadPixels(nullptr, 0, 0, kDrawWidth, kDrawHeight, rgba));
        return rgba;
    }
    static engine::Color At(const std::vector<std::uint8_t>& rgba, int x, int y) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kDrawWidth + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static bool Near(engine::Color a, engine::Color b, float tol = 3.0f / 255.0f) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol &&
               std::abs(a.b - b.b) <= tol;
    }

    engine::Window* window_ = nullptr;
    engine::Renderer renderer;
    std::unique_ptr<engine::UiSystem> ui;
};

}  // namespace ui_test
