#pragma once

// Shared by the render tests: a headless GL window for the whole test process, a renderer per
// test, and reading pixels back as colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/math/types.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "support/engine_fixture.h"

namespace render_test {

// Bytes as 0..1 colours, so tests can compare with the colours they set.
struct Pixel {
    float r, g, b, a;
};

inline Pixel ToPixel(const std::uint8_t* p) {
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Within tol on every channel (a byte is 1/255; blending and dithering cost one or two).
inline ::testing::AssertionResult PixelNear(const Pixel& actual, const engine::Color& expected,
                                            float tol = 2.5f / 255.0f, bool check_alpha = false) {
    const bool ok = std::fabs(actual.r - expected.r) <= tol &&
                    std::fabs(actual.g - expected.g) <= tol &&
                    std::fabs(actual.b - expected.b) <= tol &&
                    (!check_alpha || std::fabs(actual.a - expected.a) <= tol);
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
           << ") is not within " << tol << " of (" << expected.r << ", " << expected.g << ", "
           << expected.b << ", " << expected.a << ")";
}

// One window for the process: making a GL context costs about 0.1 s. Tests draw frames up to
// its size into its lower-left corner.
inline engine::Window* SharedWindow() {
    static std::unique_ptr<engine::Window> window = engine::Window::Open(
        {.title = "render tests", .width = 270, .height = 480, .headless = true, .vsync = false});
    return window.get();
}

class RenderFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::Shader::ResetGlobals();
        engine::RenderSettings::Reset();
        engine::QualitySettings::Reset();
        window_ = SharedWindow();
        ASSERT_NE(window_, nullptr) << "no GL context: headless tests need Mesa's EGL";
        ASSERT_TRUE(renderer.Init(window_->IsGles()));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        renderer.Shutdown();
        engine::Shader::ResetGlobals();
        engine::RenderSettings::Reset();
        engine::QualitySettings::Reset();
    }

    void Render(int width = kSize, int height = kSize) {
        renderer.RenderFrame(engine, width, height);
    }

    // A camera at position looking along +z (turned by euler), clearing to background.
    engine::Camera& MakeCamera(engine::Vec3 position = {0, 0, -5}, engine::Vec3 euler = {},
                               engine::Color background = engine::Color::Black) {
        engine::GameObject& o = engine::GameObject::Create("camera");
        o.transform().SetPositionAndRotation(position, engine::Euler(euler));
        engine::Camera& c = o.AddComponent<engine::Camera>();
        c.SetClearFlags(engine::CameraClearFlags::Color);
        c.SetBackgroundColor(background);
        return c;
    }
    // A square facing -z (towards a default camera), centred on position.
    engine::MeshRenderer& MakeQuad(std::shared_ptr<engine::Material> material,
                                   engine::Vec3 position = {0, 0, 0}, float size = 2,
                                   engine::Color vertex_color = engine::Color::White) {
        engine::GameObject& o = engine::GameObject::Create("quad");
        // Pitch -90 turns the plane's +y normal to -z.
        o.transform().SetPositionAndRotation(position, engine::Euler(-90, 0, 0));
        o.AddComponent<engine::MeshFilter>(
            engine::CreatePlane(engine::Vec2(size, size), 1, 1, vertex_color));
        return o.AddComponent<engine::MeshRenderer>(std::move(material));
    }
    static std::shared_ptr<engine::Material> Unlit(engine::Color color) {
        auto m = std::make_shared<engine::Material>("Unlit");
        m->SetColor(color);
        return m;
    }
    Pixel Centre() { return ScreenPixel(kSize / 2, kSize / 2); }

    static constexpr int kSize = 64;

    // Screen pixel, origin bottom-left.
    Pixel ScreenPixel(int x, int y) {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(engine::Graphics::ReadPixels(nullptr, x, y, 1, 1, rgba));
        return rgba.size() == 4 ? ToPixel(rgba.data()) : Pixel{-1, -1, -1, -1};
    }
    Pixel TexturePixel(engine::RenderTexture& rt, int x, int y) {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(engine::Graphics::ReadPixels(&rt, x, y, 1, 1, rgba));
        return rgba.size() == 4 ? ToPixel(rgba.data()) : Pixel{-1, -1, -1, -1};
    }

    engine::Renderer renderer;
    engine::Window* window_ = nullptr;
};

}  // namespace render_test
