// Instanced drawing of repeated props and the one clear per target: the same picture as drawing
// each object by itself, in far fewer draw calls; each target cleared once per frame with its
// stencil; the screen cleared by the renderer when no camera covers it.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/instance_buffer.h"
#include "platform/render/light.h"
#include "platform/render/screen.h"
#include "render_test_support.h"
#include "support/allocation_counter.h"

namespace {

using namespace engine;
using render_test::PixelNear;

// Renders the same scene with instancing off and on, then compares the pixels read back and the
// renderer's counters, so batching may change the number of draws but not the picture.
// BuildField() sets up the shared scene and records its props in props_, which tests use to move
// them between frames; Frame() renders and returns the screen's bytes for Differing() to compare.
// The clearing tests work differently: they leave a known colour and stencil value on the screen,
// render, and look for remains while checking the clear count.
class Instancing : public render_test::RenderFixture {
protected:
    // A field of props in front of a camera looking down at it: every kind repeats, each copy
    // turned and scaled its own way (non-uniform scale tests the normal matrix).
    void BuildField(const std::string& shader, bool with_block) {
        Camera& cam = MakeCamera({0, 9, -7}, {50, 0, 0}, Color{0.2f, 0.3f, 0.4f, 1});
        cam.SetFarClipPlane(60);
        auto material = std::make_shared<Material>(shader);
        material->SetColor(Color{0.9f, 0.8f, 0.7f, 1});
        // A second material with the same shader makes props differ by material as well as by
        // mesh, so sharing a shader alone is not enough to share a draw.
        auto other = std::make_shared<Material>(shader);
        other->SetColor(Color{0.3f, 0.9f, 0.4f, 1});
        const std::shared_ptr<Mesh> kinds[] = {
            CreateBox({1, 1, 1}, Color::FromHex("#B07A45")),
            CreateCylinder(0.4f, 1.5f, 10, Color::FromHex("#5E8C3A")),
            CreateBox({0.5f, 2, 0.5f}, Color::White)};
        GameObject& ground = GameObject::Create("ground");
        ground.AddComponent<MeshFilter>(CreatePlane({30, 30}, 1, 1, Color::White));
        ground.AddComponent<MeshRenderer>(other);
        for (int i = 0; i < kProps; ++i) {
            GameObject& o = GameObject::Create("prop");
            // Six columns and five rows: prop 8 has column 2 and row 1, so x = 2 * 2 - 5 = -1 and
            // z = 1 * 2 - 2 = 0.
            const float x = static_cast<float>(i % 6) * 2.0f - 5.0f;
            const float z = static_cast<float>(i / 6) * 2.0f - 2.0f;
            o.transform().SetPositionAndRotation({x, 0.5f, z},
                                                 Euler(0, static_cast<float>(i) * 23.0f, 0));
            o.transform().SetLocalScale({1.0f + 0.1f * static_cast<float>(i % 3), 1.0f,
                                         1.0f - 0.05f * static_cast<float>(i % 4)});
            // Mesh and material repeat at different rates, giving six pairs: each mesh appears 8
            // times with the first material and twice with the other.
            o.AddComponent<MeshFilter>(kinds[i % 3]);
            auto& r = o.AddComponent<MeshRenderer>(i % 5 == 4 ? other : material);
            props_.push_back(&r);
        }
        if (with_block) {
            MaterialPropertyBlock block;
            block.SetColor("_Color", Color::Red);
            // Prop 7 is a cylinder with the first material, so the block takes one copy out of a
            // group of eight.
            props_[7]->SetPropertyBlock(block);
        }
    }

    std::vector<std::uint8_t> Frame() {
        Render();
        std::vector<std::uint8_t> rgba;
        // A null target means the screen. EXPECT is used because ASSERT cannot return from a
        // function that has a result.
        EXPECT_TRUE(Graphics::ReadPixels(nullptr, 0, 0, kSize, kSize, rgba));
        return rgba;
    }

    // Pixels further apart than a byte (the two paths run the same arithmetic).
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int differing = 0;
        // Steps through whole RGBA pixels and stops at the end of the shorter buffer.
        for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            // Alpha is left out of the comparison.
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 1) {
                    ++differing;
                    // A pixel counts once however many channels differ: (10, 20, 30) against (12,
                    // 25, 30) adds one, against (11, 20, 30) nothing.
                    break;
                }
            }
        }
        return differing;
    }

    static constexpr int kProps = 30;
    // Pointers to components of the scene's objects, not owned here; they may be used only while
    // those objects exist.
    std::vector<MeshRenderer*> props_;
};

// One parameter set for the field test: the shader, whether shadows are on, and whether one prop
// carries a property block.
struct FieldCase {
    // Also becomes part of the generated test name, so it must be unique and use only characters
    // that googletest accepts there.
    const char* name;
    const char* shader;
    bool shadows;
    bool with_block;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase; without it a failure would print the struct's raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class InstancedField : public Instancing, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(InstancedField, LooksTheSameInAtMostHalfTheDrawCalls) {
    const FieldCase& c = GetParam();
    BuildField(c.shader, c.with_block);
    RenderSettings::SetAmbientLight(Color{0.3f, 0.3f, 0.3f, 1});
    GameObject& sun = GameObject::Create("sun");
    sun.transform().SetRotation(LookRotation(glm::normalize(Vec3(0.5f, -1, 0.3f))));
    sun.AddComponent<Light>().SetShadowStrength(0.8f);
    QualitySettings::SetShadows(c.shadows);
    Screen::SetSize(kSize, kSize);

    // Twice each way: the second frame moves every prop, so stale instance data would show.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // The move comes before both renders of the round, so the two pictures show the same
            // positions.
            for (MeshRenderer* r : props_)
                r->transform().Translate({0.3f, 0, 0.4f});
        }
        renderer.SetInstancing(false);
        const std::vector<std::uint8_t> one_by_one = Frame();
        // Copied by value, since the next frame replaces the renderer's counters.
        const RenderStats single = renderer.Stats();
        renderer.SetInstancing(true);
        const std::vector<std::uint8_t> batched = Frame();
        const RenderStats instanced = renderer.Stats();

        EXPECT_EQ(Differing(one_by_one, batched), 0) << c.name << " round " << round;
        // Doubling the instanced count states "at most half" without integer division rounding the
        // limit.
        EXPECT_LE(instanced.drawCalls * 2, single.drawCalls) << c.name;
        // Instanced copies must count in full, so batching may not lower the triangle or
        // visibility figures.
        EXPECT_EQ(instanced.triangles, single.triangles) << c.name;
        EXPECT_EQ(instanced.visibleDrawables, single.visibleDrawables) << c.name;
        EXPECT_EQ(single.instancedDrawables, 0);
        // A drawable with a property block keeps its own draw (and its own colour).
        const int props_with_blocks = c.with_block ? 1 : 0;
        // Up to six props may be drawn singly, so the range is 24 to 30, or 23 to 29 with a block.
        // The ground's mesh appears once and must not add to the count, and neither may shadow
        // drawing.
        EXPECT_GE(instanced.instancedDrawables, kProps - props_with_blocks - 6) << c.name;
        EXPECT_LE(instanced.instancedDrawables, kProps - props_with_blocks) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shaders, InstancedField,
                         ::testing::Values(FieldCase{"Lit", "Lit", false, false},
                                           FieldCase{"LitWithShadows", "Lit", true, false},
                                           FieldCase{"LitWithABlock", "Lit", false, true},
                                           FieldCase{"Unlit", "Unlit", false, false},
                                           FieldCase{"VertexColor", "VertexColor", true, true}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Instancing, ABlockedDrawableInARunKeepsItsColour) {
    MakeCamera({0, 0, -6});
    auto material = Unlit(Color::White);
    auto mesh = CreateBox({0.8f, 0.8f, 0.8f}, Color::White);
    MeshRenderer* middle = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject& o = GameObject::Create("box");
        // Centres run from -2.4 to 2.4 in steps of 1.2 with boxes 0.8 wide, so they do not overlap
        // and box 2 covers the screen's centre.
        o.transform().SetPosition({static_cast<float>(i - 2) * 1.2f, 0, 0});
        o.AddComponent<MeshFilter>(mesh);
        MeshRenderer& r = o.AddComponent<MeshRenderer>(material);
        if (i == 2)
            middle = &r;
    }
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Red);
    middle->SetPropertyBlock(block);
    Screen::SetSize(kSize, kSize);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
    EXPECT_EQ(renderer.Stats().instancedDrawables, 4);
    // The four plain boxes share one draw although the blocked one stands between them; its own
    // draw is the second.
    EXPECT_EQ(renderer.Stats().drawCalls, 2);
}

TEST_F(Instancing, CopiesBeyondTheInstanceBufferAreStillDrawn) {
    MakeCamera({0, 0, -12});
    auto material = Unlit(Color::White);
    auto mesh = CreateBox({0.1f, 0.1f, 0.1f}, Color::White);
    // Tied to the buffer's capacity so that 104 copies are left over whatever that capacity is.
    constexpr int kCopies = InstanceBuffer::kDefaultCapacity + 104;
    constexpr int kColumns = 70;
    for (int i = 0; i < kCopies; ++i) {
        GameObject& o = GameObject::Create("box");
        // A spacing of 0.14 leaves gaps between boxes 0.1 wide, so a missing copy leaves a visible
        // hole.
        o.transform().SetPosition({static_cast<float>(i % kColumns) * 0.14f - 4.8f,
                                   static_cast<float>(i / kColumns) * 0.14f - 4.1f, 0});
        o.AddComponent<MeshFilter>(mesh);
        o.AddComponent<MeshRenderer>(material);
    }
    Screen::SetSize(kSize, kSize);
    renderer.SetInstancing(false);
    const std::vector<std::uint8_t> one_by_one = Frame();
    // The exact counts below hold only if no copy is culled, so a camera or grid change that hides
    // some must stop the test here.
    ASSERT_EQ(renderer.Stats().visibleDrawables, kCopies);
    renderer.SetInstancing(true);
    const std::vector<std::uint8_t> batched = Frame();
    EXPECT_EQ(Differing(one_by_one, batched), 0);
    // The buffer fills with one draw; the rest go one by one.
    EXPECT_EQ(renderer.Stats().instancedDrawables, InstanceBuffer::kDefaultCapacity);
    // One draw for the full buffer plus 104 single draws makes 105.
    EXPECT_EQ(renderer.Stats().drawCalls, 1 + kCopies - InstanceBuffer::kDefaultCapacity);
}

TEST_F(Instancing, SteadyBatchedFramesAllocateNothing) {
    BuildField("Lit", false);
    QualitySettings::SetShadows(true);
    GameObject::Create("sun").AddComponent<Light>();
    auto frame = [&] {
        // Moving the props makes the instance data change in each frame; the 40 frames shift them
        // by 0.4 in total, so the field stays roughly in place.
        for (MeshRenderer* r : props_)
            r->transform().Translate({0.01f, 0, 0});
        Render();
    };
    // Warm up: variants compile, and the GL driver builds its own code for each new state.
    for (int i = 0; i < 30; ++i)
        frame();
    // Opened after the warm-up, so allocations made while buffers grow are not counted.
    testing_support::AllocationWindow window;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(window.Allocations(), 0u);
    // Shows that the measured frames did use the instanced path; otherwise the zero above would
    // say nothing about it.
    EXPECT_GT(renderer.Stats().instancedDrawables, 0);
}

// ---- Clearing ------------------------------------------------------------------------------

class Clearing : public render_test::RenderFixture {
protected:
    // Fills the screen's stencil with a value that a clear must remove.
    static void DirtyStencil() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear obeys the stencil write mask, so all eight bits are opened to get the full value
        // written.
        glStencilMask(0xFF);
        glClearStencil(kLeftOver);
        glClear(GL_STENCIL_BUFFER_BIT);
        // The clear value is GL state that stays set; left at kLeftOver, a later clear could write
        // the very value the test looks for.
        glClearStencil(0);
        // The raw GL calls above bypass the gpu layer, so what it remembers of the state is
        // dropped.
        gpu::InvalidateState();
    }
    // Paints white wherever the stencil still holds the left-over value.
    void PaintWhereStencilIsLeft() {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, kLeftOver, 0xFF);
        // Keeps the stencil as it was, so looking for the left-over value does not alter it.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        Graphics::DrawFullScreen(paint_, nullptr);
        glDisable(GL_STENCIL_TEST);
    }
    // Must differ from 0, the value a clear leaves, and fit in eight bits.
    static constexpr int kLeftOver = 0x5A;
    Material paint_{"Hidden/Blit"};
};

TEST_F(Clearing, EachTargetIsClearedOnceAFrameStencilIncluded) {
    struct Case {
        const char* name;
        int cameras;         // cameras clearing to blue
        bool half;           // they cover only the left half
        float render_scale;  // below 1: they draw off-screen first
        int clears;
    };
    const Case cases[] = {
        {"one camera", 1, false, 1.0f, 1},
        {"no camera: the renderer clears", 0, false, 1.0f, 1},
        {"half-screen camera: the screen and its half", 1, true, 1.0f, 2},
        {"scaled: the copy and the screen", 1, false, 0.7f, 2},
        {"two cameras, the later over the first", 2, false, 1.0f, 2},
    };
    GLint stencil_bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil_bits);
    // Without stencil bits the left-over value could not be stored, and the stencil part of the
    // test would prove nothing.
    ASSERT_GT(stencil_bits, 0) << "the window asks for a stencil buffer";
    const Color fallback{Renderer::kFallbackClear[0], Renderer::kFallbackClear[1],
                         Renderer::kFallbackClear[2], 1};
    for (const Case& c : cases) {
        GameObject& root = GameObject::Create("round");
        // Set for each case, so the 0.7 of the scaled case does not carry over to the next one.
        QualitySettings::SetRenderScale(c.render_scale);
        for (int i = 0; i < c.cameras; ++i) {
            Camera& cam = MakeCamera({0, 0, -5}, {}, Color::Blue);
            // Parenting the cameras to the round's root lets one destroy call remove them before
            // the next case.
            cam.transform().SetParent(&root.transform());
            // Gives the cameras a fixed order, with the second one drawn over the first.
            cam.SetDepth(static_cast<float>(i));
            if (c.half)
                cam.SetRect({0, 0, 0.5f, 1});
            // Tested while the pass is open (afterwards depth and stencil are discarded), on
            // the screen: off-screen copies have no stencil.
            if (i == 0 && c.render_scale == 1.0f)
                cam.AddPostRender([this](Camera&) { PaintWhereStencilIsLeft(); });
        }
        // What the frame before left.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Magenta is neither the cameras' blue nor the white of the stencil paint, so a pixel that
        // was not cleared stands out.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DirtyStencil();
        Render();
        EXPECT_EQ(renderer.Stats().clears, c.clears) << c.name;
        const bool covered = c.cameras > 0 && !c.half;
        // This pixel is near the far corner, outside a left-half camera, so it shows the fallback
        // colour unless a camera covers the full screen.
        EXPECT_TRUE(PixelNear(ScreenPixel(kSize - 2, kSize - 2), covered ? Color::Blue : fallback))
            << c.name;
        if (c.cameras > 0) {
            // Two pixels from the left edge lies inside the half-screen camera too, so one check
            // serves all cases with a camera.
            EXPECT_TRUE(PixelNear(ScreenPixel(2, kSize / 2), Color::Blue))
                << c.name << ": white where the clear left the stencil";
        }
        engine.DestroyImmediate(root);
    }
}

}  // namespace
