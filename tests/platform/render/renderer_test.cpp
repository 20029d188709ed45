// The frame: cameras in depth order with their clear flags, viewports, culling, targets and
// callbacks; sorting by material; shadows; particles in one draw.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "platform/render/color_grading.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/screen.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"
#include "render_test_support.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using render_test::Pixel;
using render_test::PixelNear;

// Draws small scenes with the real renderer in a 64 by 64 frame and checks the pixels read back,
// the draw statistics and the logged errors. A frame test builds cameras and objects with the
// fixture's helpers, calls Render and then reads, so a change made after one Render shows up only
// after the next. Tests that turn world points into pixels, or pixels into rays, first set Screen
// to the frame's size so both sides mean the same pixel. The tests at the end need no window: one
// uses a renderer that was never initialised, the other the list that tells items their positions.
class Frame : public render_test::RenderFixture {};

// Both cameras stand at the same spot and differ only in depth, layer and clear flags. The centre
// pixel tells whether the first camera's depth survived, and the corner, which no quad reaches,
// tells whether its colour did.
TEST_F(Frame, ClearFlagsDecideWhatEarlierCamerasLeave) {
    struct Case {
        CameraClearFlags flags;
        bool object_drawn_over;  // the second camera's quad shows
        Color corner;            // what the second camera leaves where it draws nothing
    };
    const Case cases[] = {
        {CameraClearFlags::Color, true, Color::Blue},
        {CameraClearFlags::Depth, true, Color::Red},
        {CameraClearFlags::Nothing, false, Color::Red},
    };
    for (const Case& c : cases) {
        // Everything made in a round hangs under this root, so destroying it at the end removes
        // both cameras and both quads. Left alive, they would also draw in the next round.
        GameObject& scene_root = GameObject::Create("round");
        Camera& first = MakeCamera({0, 0, -5}, {}, Color::Red);
        first.transform().SetParent(&scene_root.transform());
        // The second camera sees only layer 5, where a green quad sits in front of a white one
        // only the first camera sees; with Nothing, the white quad's depth hides the green.
        Camera& second = MakeCamera({0, 0, -5}, {}, Color::Blue);
        second.transform().SetParent(&scene_root.transform());
        second.SetDepth(1);
        second.SetClearFlags(c.flags);
        second.SetCullingMask(1u << 5);
        first.SetCullingMask(1u << 0);
        MeshRenderer& white = MakeQuad(Unlit(Color::White), {0, 0, 0}, 2);
        white.transform().SetParent(&scene_root.transform());
        // Green is 5.5 m from the cameras and white 5 m, so green can only show if the depth left
        // by white was cleared first. It is smaller than white but still covers the centre.
        MeshRenderer& green = MakeQuad(Unlit(Color::Green), {0, 0, 0.5f}, 1);
        green.gameObject().SetLayer(5);
        green.transform().SetParent(&scene_root.transform());
        Render();
        EXPECT_TRUE(PixelNear(Centre(), c.object_drawn_over ? Color::Green : Color::White))
            << static_cast<int>(c.flags);
        EXPECT_TRUE(PixelNear(ScreenPixel(1, 1), c.corner)) << static_cast<int>(c.flags);
        engine.DestroyImmediate(scene_root);
    }
}

// Compares the sky drawn on the GPU with Sky::ColorAt on the CPU, row by row, so the shader and
// the C++ formula have to change together.
TEST_F(Frame, SkyClearDrawsTheGradientAlongEachPixelsRay) {
    Camera& cam = MakeCamera({0, 1, 0}, {-20, 0, 0});
    cam.SetClearFlags(CameraClearFlags::Sky);
    Sky& sky = GameObject::Create("sky").AddComponent<Sky>();
    sky.SetHorizon(Color{0.9f, 0.8f, 0.7f, 1});
    sky.SetZenith(Color{0.1f, 0.2f, 0.6f, 1});
    sky.SetExponent(1);
    // ScreenPointToRay works in Screen's pixels, so without this the rays would not match the rows
    // read back from the 64 by 64 frame.
    Screen::SetSize(kSize, kSize);
    Render();
    for (int y : {0, 20, 40, 63}) {
        // The half added to each coordinate aims the ray through the middle of the pixel, where
        // the GPU evaluates its colour; row 20 is sampled at y 20.5.
        const Ray ray = cam.ScreenPointToRay({32.5f, y + 0.5f});
        EXPECT_TRUE(PixelNear(ScreenPixel(32, y), sky.ColorAt(ray.direction), 3.0f / 255))
            << "row " << y;
    }
    const Pixel top = ScreenPixel(32, 63);
    const Pixel low = ScreenPixel(32, 0);
    EXPECT_LT(top.r, low.r) << "higher rows are nearer the zenith";

    // A negative pitch looks up, so -90 points at the zenith, while 60 further down looks under
    // the horizon, where the gradient must hold the horizon colour and not run on.
    cam.transform().SetRotation(Euler(-90, 0, 0));
    Render();
    EXPECT_TRUE(PixelNear(Centre(), sky.zenith(), 3.0f / 255)) << "straight up";
    cam.transform().SetRotation(Euler(60, 0, 0));
    Render();
    EXPECT_TRUE(PixelNear(Centre(), sky.horizon())) << "below the horizon";

    // The clear flag still asks for a sky here, so the camera has to fall back to its background
    // colour when no enabled Sky exists.
    sky.SetEnabled(false);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), cam.backgroundColor())) << "no sky: background colour";
}

// Rects are fractions of the frame: 0.5 of 64 gives each camera 32 columns. The left centre is
// therefore at x 16 and the right one at x 48, and each camera's clear must stay inside its own
// half.
TEST_F(Frame, ViewportRectsSplitTheScreen) {
    Camera& left = MakeCamera({0, 0, -5}, {}, Color::Red);
    left.SetRect({0, 0, 0.5f, 1});
    Camera& right = MakeCamera({0, 0, -5}, {}, Color::Blue);
    right.SetRect({0.5f, 0, 0.5f, 1});
    MakeQuad(Unlit(Color::Green), {0, 0, 0}, 0.5f);
    Render();
    EXPECT_TRUE(PixelNear(ScreenPixel(2, 2), Color::Red));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize - 3, 2), Color::Blue));
    // Each half shows the quad at its own centre.
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 4, kSize / 2), Color::Green));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize * 3 / 4, kSize / 2), Color::Green));
    EXPECT_EQ(renderer.Stats().cameras, 2);
}

// Both cameras clear the whole frame, so the centre shows whichever ran last. The camera created
// first wins the first round with depth 2 against 1, which rules out creation order; the second
// round shows that a changed depth is picked up by the next frame.
TEST_F(Frame, LaterDepthDrawsOverEarlier) {
    Camera& a = MakeCamera({0, 0, -5}, {}, Color::Red);
    Camera& b = MakeCamera({0, 0, -5}, {}, Color::Blue);
    a.SetDepth(2);
    b.SetDepth(1);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
    b.SetDepth(3);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Blue));
}

TEST_F(Frame, CullingMaskAndFrustumSkipDrawables) {
    Camera& cam = MakeCamera();
    MeshRenderer& seen = MakeQuad(Unlit(Color::Green));
    // At z -1 this quad is nearer to the camera than the green one, so if the mask failed to hide
    // it the centre would be red.
    MeshRenderer& hidden_layer = MakeQuad(Unlit(Color::Red), {0, 0, -1}, 2);
    hidden_layer.gameObject().SetLayer(3);
    MakeQuad(Unlit(Color::Red), {0, 0, -20}, 2);  // behind the camera
    MakeQuad(Unlit(Color::Red), {40, 0, 0}, 2);   // far off to the side
    cam.SetCullingMask(Layers::kEverything & ~(1u << 3));
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Green));
    EXPECT_EQ(renderer.Stats().visibleDrawables, 1);
    // Counts the quad behind the camera and the one off to the side. The quad on layer 3 is
    // rejected by the mask and is not part of this number.
    EXPECT_EQ(renderer.Stats().culledDrawables, 2);
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
    seen.SetEnabled(false);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Black));
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
}

TEST_F(Frame, SortingByMaterialKeepsStateChangesFew) {
    MakeCamera({0, 0, -30});
    auto a = Unlit(Color::Red);
    auto b = Unlit(Color::Blue);
    auto lit = std::make_shared<Material>("Lit");
    // Interleaved creation: unsorted drawing would switch on nearly every draw.
    for (int i = 0; i < 30; ++i) {
        // Red and blue share the Unlit program and the third material uses Lit, which is where the
        // two programs and three materials in the limit come from.
        const auto& m = i % 3 == 0 ? a : (i % 3 == 1 ? lit : b);
        // Lays out six columns and five rows, 2 m apart, with quads 1 m wide, so none overlap: i =
        // 8 lands at x -1, y -2.
        MakeQuad(m, {static_cast<float>(i % 6) * 2 - 5, static_cast<float>(i / 6) * 2 - 4, 0}, 1);
    }
    Render();
    const RenderStats& s = renderer.Stats();
    EXPECT_EQ(s.drawCalls, 30);
    // One target, two programs, three materials.
    EXPECT_LE(s.stateChanges, 1 + 2 + 3);
}

TEST_F(Frame, TargetTextureReceivesTheCameraAndTheScreenDoesNot) {
    auto target = std::make_shared<RenderTexture>(32, 16);
    Camera& off = MakeCamera({0, 0, -5}, {}, Color::Blue);
    off.SetTargetTexture(target);
    MakeQuad(Unlit(Color::Yellow), {0, 0, 0}, 2);
    Render();
    // The camera measures its pixels on its target, 32 wide, and not on the 64 wide screen.
    EXPECT_EQ(off.pixelRect().width, 32);
    EXPECT_TRUE(PixelNear(TexturePixel(*target, 16, 8), Color::Yellow));
    EXPECT_TRUE(PixelNear(TexturePixel(*target, 0, 0), Color::Blue));
    // A camera on the screen then shows the texture through a quad.
    Camera& screen = MakeCamera({0, 0, -5}, {}, Color::Black);
    screen.SetCullingMask(1u << 7);
    auto show = Unlit(Color::White);
    show->SetMainTexture(target);
    MakeQuad(show, {0, 0, 0}, 2).gameObject().SetLayer(7);
    // Keeps the quad on layer 7 out of the camera that fills the texture. Otherwise that quad
    // would sample the texture while it is being drawn into.
    off.SetCullingMask(1u << 0);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Yellow));
}

// Creating a render texture binds GL objects of its own. If the renderer's target were not bound
// again afterwards, the red quad drawn next would land in the wrong place and be missing from the
// screen.
TEST_F(Frame, TextureMadeOnFirstUseMidFrameLeavesTheTargetAlone) {
    MakeCamera({0, 0, -5}, {}, Color::Blue);
    // Sorted first (older material), its render texture gets its GL objects during the draw.
    auto samples_new_target = Unlit(Color::White);
    samples_new_target->SetMainTexture(std::make_shared<RenderTexture>(8, 8));
    MakeQuad(samples_new_target, {-1, 0, 0}, 1);
    MakeQuad(Unlit(Color::Red), {1, 0, 0}, 1);
    Render();
    Screen::SetSize(kSize, kSize);
    const Vec3 p = Camera::AllCameras().front()->WorldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(PixelNear(ScreenPixel(static_cast<int>(p.x), static_cast<int>(p.y)), Color::Red))
        << "the later draw still reaches the screen";
}

TEST_F(Frame, RenderScaleDrawsAtTheScaledSizeAndFillsTheScreen) {
    QualitySettings::SetRenderScale(0.5f);
    Camera& cam = MakeCamera({0, 0, -5}, {}, Color::Blue);
    MakeQuad(Unlit(Color::Yellow), {0, 0, 0}, 2);
    GLint viewport[4] = {};
    // Post-render runs while the camera's own viewport is still set, so this records the size
    // really drawn at. The callback stays attached and overwrites the array on the second Render
    // too.
    cam.AddPostRender([&](Camera&) { glGetIntegerv(GL_VIEWPORT, viewport); });
    Render();
    EXPECT_EQ(viewport[2], kSize / 2);
    EXPECT_EQ(viewport[3], kSize / 2);
    // The camera drew only 32 by 32 pixels, so yellow at the centre and blue in the far corner at
    // (63, 63) show that the result was stretched over the whole frame.
    EXPECT_TRUE(PixelNear(Centre(), Color::Yellow));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize - 1, kSize - 1), Color::Blue));
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0) << "the frame returns its temporary";

    QualitySettings::SetRenderScale(1);
    Render();
    EXPECT_EQ(viewport[2], kSize);
}

TEST_F(Frame, CallbacksRunAroundEachCameraInOrder) {
    std::vector<std::string> calls;
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    b.SetDepth(1);
    a.AddPreRender([&](Camera&) { calls.push_back("a.pre"); });
    a.AddPostRender([&](Camera&) { calls.push_back("a.post"); });
    // The returned id is what RemoveRenderCallback needs. Removing it before the frame must leave
    // the post-render callback of the same camera in place.
    const int removed = b.AddPreRender([&](Camera&) { calls.push_back("b.removed"); });
    b.AddPostRender([&](Camera& c) { calls.push_back(&c == &b ? "b.post" : "wrong camera"); });
    b.RemoveRenderCallback(removed);
    Render();
    // Each camera finishes, callbacks included, before the next one starts: b has the higher
    // depth, so nothing of b may come between a.pre and a.post.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.pre", "a.post", "b.post"}));
}

TEST_F(Frame, DepthTextureIsAvailableToPostRender) {
    Camera& cam = MakeCamera({0, 0, -5}, {}, Color::Blue);
    cam.SetDepthTextureEnabled(true);
    MakeQuad(Unlit(Color::Yellow), {0, 0, 0}, 2);
    std::shared_ptr<Texture> depth;
    cam.AddPostRender([&](Camera&) {
        // The depth texture is published as a shader global, and Find gives null when it was not
        // set. Copying the shared pointer keeps the texture alive for the checks after the frame.
        const PropertyValue* v =
            Shader::Globals().Find(Shader::PropertyToID("_CameraDepthTexture"));
        depth = v ? v->texture : nullptr;
    });
    Render();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->width(), kSize);
    EXPECT_NE(depth->NativeId(), 0u);
    EXPECT_TRUE(PixelNear(Centre(), Color::Yellow)) << "still reaches the screen";
}

TEST_F(Frame, PresentMaterialGradesWhatCamerasDrawToTheScreen) {
    MakeCamera({0, 0, -5}, {}, Color{0.2f, 0.4f, 0.6f, 1});
    auto grade = std::make_shared<Material>("ColorGrade");
    // The table inverts each channel, so the background (0.2, 0.4, 0.6) must reach the screen as
    // (0.8, 0.6, 0.4). The wider tolerance leaves room for the lookup's rounding.
    grade->SetTexture("_LUT", BuildLut([](Color c) {
                          return Color{1 - c.r, 1 - c.g, 1 - c.b, 1};
                      }));
    renderer.SetPresentMaterial(grade);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color{0.8f, 0.6f, 0.4f, 1}, 3.0f / 255));
    // Without a present material the same scene must come out ungraded, so grading cannot have
    // altered the camera's own settings.
    renderer.SetPresentMaterial(nullptr);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color{0.2f, 0.4f, 0.6f, 1}));
}

// Compares two ground points, one where the box's shadow falls and its mirror image at x -3, with
// shadows off, with shadows on, and with casting and receiving switched off per renderer.
TEST_F(Frame, ShadowsDarkenTheGroundBesideABoxWhenOn) {
    Camera& cam = MakeCamera({0, 8, 0}, {90, 0, 0});  // looking straight down
    auto lit = std::make_shared<Material>("Lit");
    lit->SetColor(Color{0.8f, 0.8f, 0.8f, 1});
    GameObject& ground = GameObject::Create("ground");
    ground.AddComponent<MeshFilter>(CreatePlane({20, 20}, 1, 1, Color::White));
    ground.AddComponent<MeshRenderer>(lit);
    GameObject& box = GameObject::Create("box");
    box.transform().SetPosition({0, 3, 0});
    // Seen from the camera the box hides only ground within about 0.8 m of the origin, so both
    // sampled points at 3 m stay in view.
    box.AddComponent<MeshFilter>(CreateBox({1, 0.2f, 1}, Color::White));
    box.AddComponent<MeshRenderer>(Unlit(Color::Red));
    RenderSettings::SetAmbientLight(Color{0.2f, 0.2f, 0.2f, 1});
    // Light travelling down at 45 degrees towards +x: the box at height 3 shadows (3, 0, 0).
    GameObject& sun = GameObject::Create("sun");
    sun.transform().SetRotation(LookRotation(glm::normalize(Vec3(1, -1, 0))));
    sun.AddComponent<Light>().SetShadowStrength(1);
    Screen::SetSize(kSize, kSize);
    const Vec3 shadowed = cam.WorldToScreenPoint({3, 0, 0});
    const Vec3 open = cam.WorldToScreenPoint({-3, 0, 0});
    auto pixel_at = [&](Vec3 p) {
        return ScreenPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };

    QualitySettings::SetShadows(false);
    Render();
    EXPECT_EQ(renderer.Stats().shadowCasters, 0);
    const Pixel shadowed_off = pixel_at(shadowed);
    const Pixel open_off = pixel_at(open);
    QualitySettings::SetShadows(true);
    Render();
    // The ground and the box both count as casters; the unlit material does not keep the box from
    // casting.
    EXPECT_EQ(renderer.Stats().shadowCasters, 2);
    // In shadow: ambient only, 0.8 * 0.2. In the light: 0.8 * (0.2 + cos 45).
    const float lit_value = 0.8f * (0.2f + 0.70711f);
    EXPECT_TRUE(PixelNear(pixel_at(shadowed), Color{0.16f, 0.16f, 0.16f, 1}, 4.0f / 255));
    EXPECT_TRUE(PixelNear(shadowed_off, Color{lit_value, lit_value, lit_value, 1}, 4.0f / 255));
    EXPECT_TRUE(PixelNear(pixel_at(open), Color{open_off.r, open_off.g, open_off.b, 1}))
        << "open ground is unchanged";
    EXPECT_TRUE(PixelNear(open_off, Color{lit_value, lit_value, lit_value, 1}, 4.0f / 255));

    // Only the ground casts now, so the point must return to full light although shadows are still
    // on; this also fails if the ground shadows itself.
    box.GetComponent<MeshRenderer>()->SetCastShadows(false);
    Render();
    EXPECT_TRUE(
        PixelNear(pixel_at(shadowed), Color{lit_value, lit_value, lit_value, 1}, 4.0f / 255));
    ground.GetComponent<MeshRenderer>()->SetReceiveShadows(false);
    box.GetComponent<MeshRenderer>()->SetCastShadows(true);
    Render();
    EXPECT_TRUE(
        PixelNear(pixel_at(shadowed), Color{lit_value, lit_value, lit_value, 1}, 4.0f / 255))
        << "a renderer that does not receive shadows stays lit";
}

TEST_F(Frame, ParticlesDrawInOneCallWhateverTheirCount) {
    MakeCamera({0, 0, -10});
    ParticleSettings s;
    s.play_on_awake = true;
    // With no steady emission, all particles come from the one burst, which makes the triangle
    // count exact.
    s.rate_over_time = 0;
    s.bursts = {{0, 80}};
    s.max_particles = 80;
    s.speed_min = 0.5f;
    s.speed_max = 1.5f;
    s.cone_angle = 180;
    // Ten seconds of life keeps particles from expiring during the few frames that run before the
    // count.
    s.lifetime_min = s.lifetime_max = 10;
    s.seed = 3;
    GameObject::Create("fx").AddComponent<ParticleSystem>(s);
    Frames(3);
    Render();
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
    // Two triangles per particle: 80 * 2 = 160.
    EXPECT_EQ(renderer.Stats().triangles, 160);
}

TEST_F(Frame, TrailDrawsBehindAMovingObject) {
    MakeCamera({0, 10, 0}, {90, 0, 0});
    GameObject& car = GameObject::Create("car");
    TrailSettings s;
    s.start_width = 1;
    s.end_width = 1;
    s.start_color = s.end_color = Color::Yellow;
    s.time = 5;
    car.AddComponent<TrailRenderer>(s);
    for (int i = 0; i <= 20; ++i) {
        // Moves from x -2 to 2 in 21 positions 0.2 m apart, passing over the origin. The car has
        // no mesh of its own, so the yellow centre and the single draw call can only come from the
        // trail.
        car.transform().SetPosition({-2.0f + 0.2f * i, 0, 0});
        Frames(1);
    }
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Yellow));
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
}

// The frame before the edit matters: it gets the mesh drawn once, so the second frame fails if it
// reuses the vertices from the first.
TEST_F(Frame, MeshEditedAtRunTimeIsDrawnAsEdited) {
    MakeCamera();
    MeshRenderer& quad = MakeQuad(Unlit(Color::Green), {0, 0, 0}, 2);
    Render();
    ASSERT_TRUE(PixelNear(Centre(), Color::Green));
    // Move every vertex 1.5 m to the right (in the mesh's own frame x stays x).
    Mesh* mesh = quad.GetComponent<MeshFilter>()->sharedMesh().get();
    // This is a copy, so the mesh changes only when SetVertices hands it back. The quad then spans
    // x 0.5 to 2.5, leaving the centre empty and (1.5, 0, 0) in its middle.
    std::vector<Vec3> moved = mesh->vertices();
    for (Vec3& v : moved)
        v.x += 1.5f;
    mesh->SetVertices(moved);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Black));
    Screen::SetSize(kSize, kSize);
    const Vec3 p = Camera::AllCameras().front()->WorldToScreenPoint({1.5f, 0, 0});
    EXPECT_TRUE(PixelNear(ScreenPixel(static_cast<int>(p.x), static_cast<int>(p.y)), Color::Green));
}

TEST_F(Frame, MissingMaterialDrawsAsTheErrorShader) {
    MakeCamera();
    MeshRenderer& quad = MakeQuad(nullptr);
    // An empty list is a different case from a list holding a null material; the mesh must still
    // be drawn, in magenta, and not skipped.
    quad.SetSharedMaterials({});
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Magenta));
}

TEST_F(Frame, ReadPixelsRefusesRectanglesOutsideTheTarget) {
    Render();
    testing_support::LogCapture log;
    std::vector<std::uint8_t> rgba;
    // The rectangle ends at 70, past the 64 by 64 frame. It would fit inside the 270 by 480
    // window, so the limit being checked is the frame's size.
    EXPECT_FALSE(Graphics::ReadPixels(nullptr, 60, 60, 10, 10, rgba));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(Frame, BlitCopiesAndStretchesThroughAMaterial) {
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};  // red | green
    auto source = Texture2D::FromPixels(2, 1, pixels);
    // Point filtering keeps the two texels apart when stretched to 40 pixels: columns 0 to 19 are
    // red and 20 to 39 green, so x 5 and x 35 lie well inside each.
    source->SetFilterMode(FilterMode::Point);
    auto target = std::make_shared<RenderTexture>(40, 10, 0);
    Graphics::Blit(source.get(), target.get());
    EXPECT_TRUE(PixelNear(TexturePixel(*target, 5, 5), Color::Red));
    EXPECT_TRUE(PixelNear(TexturePixel(*target, 35, 5), Color::Green));
    auto tint = std::make_shared<Material>("Hidden/Blit");
    tint->SetColor(Color{0.5f, 0.5f, 0.5f, 1});
    Graphics::Blit(source.get(), target.get(), tint.get());
    EXPECT_TRUE(PixelNear(TexturePixel(*target, 35, 5), Color{0, 0.5f, 0, 0.5f}));
}

// Runs without the fixture, so no window is opened by this test; RenderFrame has to return before
// it reaches any GL call.
TEST(RendererWithoutInit, DrawsNothingAndDoesNotCrash) {
    Renderer r;
    EXPECT_FALSE(r.ready());
    Engine e;
    r.RenderFrame(e, 10, 10);
    EXPECT_EQ(r.Stats().drawCalls, 0);
}

}  // namespace

#include "platform/render/render_registry.h"

namespace {

struct Listed {
    engine::RegistrySlot registry_slot_;
};

TEST(RenderList, ItemsComeBackAfterBeingRemovedFromAnyPosition) {
    // Removing the last item once left it marked as listed, so it could never be added again.
    for (int remove : {0, 1, 2}) {
        engine::RenderList<Listed, false> list;
        Listed items[3];
        for (auto& item : items)
            list.Add(&item, item.registry_slot_);
        // Index 2 is the last position, the others have items after them, so the loop covers
        // removal with and without a gap to close.
        list.Remove(&items[remove], items[remove].registry_slot_);
        EXPECT_EQ(list.items().size(), 2u);
        list.Add(&items[remove], items[remove].registry_slot_);
        EXPECT_EQ(list.items().size(), 3u) << "removed " << remove;
        // Order may differ after the item returns, but each slot must hold its item's current
        // position, since Remove is given that slot to find the item.
        for (std::size_t i = 0; i < list.items().size(); ++i) {
            EXPECT_EQ(list.items()[i]->registry_slot_.index, static_cast<int>(i));
        }
    }
}

}  // namespace
