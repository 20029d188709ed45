// The geometry images hand to the batch: simple, sliced and filled in every fill method.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Asks the image for its geometry directly, with no canvas and no drawing. Build() fills the
// shared mesh, and Covers() and the checks read from it, so they describe the latest build.
class ImageGeometry : public testing_support::EngineFixture {
protected:
    Image& MakeImage() { return GameObject::Create("Image").AddComponent<Image>(); }
    // Fills a fresh mesh for a 100 x 100 rectangle centred on the pivot.
    const UiMesh& Build(Image& image, Rect rect = {-50, -50, 100, 100}) {
        // Tests build several times with the same mesh. Area and vertex numbers must speak of the
        // latest build and not of the sum of them.
        mesh.Clear();
        image.PopulateMesh(mesh, rect, Color::White, 1);
        return mesh;
    }
    // True if at least one triangle contains the point. The triangles are taken one by one, so it
    // does not matter how a fill method splits up its shape.
    bool Covers(Vec2 p) const {
        const auto& v = mesh.Vertices();
        const auto& idx = mesh.Indices();
        // Written as i + 2 < size because size() - 2 would wrap around for an empty mesh, the
        // indices being unsigned. An empty mesh simply skips the loop.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position,
                       c = v[idx[i + 2]].position;
            // Twice the signed area of the triangle o, p1, p2: positive when p2 lies to the left
            // of the line from o to p1, negative to the right and zero on it.
            auto cross = [](Vec2 o, Vec2 p1, Vec2 p2) {
                return (p1.x - o.x) * (p2.y - o.y) - (p1.y - o.y) * (p2.x - o.x);
            };
            // A point inside lies on the same side of all three edges. Just a mix of signs rules
            // it out, so both winding orders work, and a point exactly on an edge, with a zero,
            // counts as covered.
            const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
            const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
            const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos))
                return true;
        }
        return false;
    }
    UiMesh mesh;
};

using testing_support::PrintTo;

// The area alone cannot tell the direction of a fill: 0.3 from the left and 0.3 from the right
// both give 3000. The two points settle which part is filled. They are given in the centred
// rectangle, where both axes run from -50 to 50.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;    // of the 100 x 100 rectangle
    Vec2 inside;   // a point the fill must cover (unless nothing is filled)
    Vec2 outside;  // and one it must not
};

// Uses WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class Fill : public ImageGeometry, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, CoversTheFilledShareFromItsOrigin) {
    const FillCase& c = GetParam();
    Image& image = MakeImage();
    image.SetType(ImageType::Filled);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    Build(image);
    // Half a unit out of 10000 allows for rounding in the corner points of the radial fills, but
    // not for a missing triangle.
    EXPECT_NEAR(mesh.Area(), c.area, 0.5f);
    // The empty case has no point to cover, so its "inside" value is not used. Its "outside" point
    // is the centre, which must stay uncovered.
    if (c.amount > 0) {
        EXPECT_TRUE(Covers(c.inside));
    }
    EXPECT_FALSE(Covers(c.outside));
}

// The points follow from the shares. A horizontal fill of 0.3 from the left covers x from -50 to
// -20, so -40 is in and 0 is out. An eighth of a radial 360 turns 45 degrees from the bottom
// towards the left and ends at the corner: a triangle of 50 * 50 / 2 = 1250 that holds (-10, -45)
// but not (-45, -10).
INSTANTIATE_TEST_SUITE_P(
    Methods, Fill,
    ::testing::Values(
        FillCase{
            "horizontal_from_left", FillMethod::Horizontal, 0, true, 0.3f, 3000, {-40, 0}, {0, 0}},
        FillCase{
            "horizontal_from_right", FillMethod::Horizontal, 1, true, 0.3f, 3000, {40, 0}, {0, 0}},
        FillCase{
            "vertical_from_bottom", FillMethod::Vertical, 0, true, 0.25f, 2500, {0, -40}, {0, 0}},
        FillCase{"vertical_from_top", FillMethod::Vertical, 1, true, 0.25f, 2500, {0, 40}, {0, 0}},
        // Radial 360 from the bottom: a quarter clockwise sweeps the bottom-left quadrant.
        FillCase{"radial360_quarter_clockwise",
                 FillMethod::Radial360,
                 0,
                 true,
                 0.25f,
                 2500,
                 {-25, -25},
                 {25, -25}},
        FillCase{"radial360_quarter_anticlockwise",
                 FillMethod::Radial360,
                 0,
                 false,
                 0.25f,
                 2500,
                 {25, -25},
                 {-25, -25}},
        FillCase{"radial360_half_from_top",
                 FillMethod::Radial360,
                 2,
                 true,
                 0.5f,
                 5000,
                 {25, 0},
                 {-25, 0}},
        FillCase{"radial360_three_quarters",
                 FillMethod::Radial360,
                 0,
                 true,
                 0.75f,
                 7500,
                 {25, 25},
                 {25, -25}},
        FillCase{"radial360_eighth",
                 FillMethod::Radial360,
                 0,
                 true,
                 0.125f,
                 1250,
                 {-10, -45},
                 {-45, -10}},
        // Radial 90 about the bottom-left corner: half sweeps the triangle under or over the
        // diagonal depending on the direction.
        FillCase{"radial90_half_clockwise",
                 FillMethod::Radial90,
                 0,
                 true,
                 0.5f,
                 5000,
                 {-40, 30},
                 {30, -40}},
        FillCase{"radial90_half_anticlockwise",
                 FillMethod::Radial90,
                 0,
                 false,
                 0.5f,
                 5000,
                 {30, -40},
                 {-40, 30}},
        FillCase{"radial90_top_right_corner",
                 FillMethod::Radial90,
                 2,
                 false,
                 0.5f,
                 5000,
                 {-30, 40},
                 {40, -30}},
        FillCase{"radial180_half_from_bottom",
                 FillMethod::Radial180,
                 0,
                 true,
                 0.5f,
                 5000,
                 {-30, 10},
                 {30, 10}},
        FillCase{"radial180_from_left_edge",
                 FillMethod::Radial180,
                 1,
                 false,
                 0.5f,
                 5000,
                 {10, -30},
                 {10, 30}},
        FillCase{"full", FillMethod::Radial360, 3, true, 1.0f, 10000, {49, 49}, {51, 0}},
        FillCase{"empty", FillMethod::Radial360, 0, true, 0.0f, 0, {0, 0}, {0, 0}}),
    testing_support::CaseName());

TEST_F(ImageGeometry, ASimpleImageIsOneQuadWithTheSpritesTextureCoordinates) {
    Image& image = MakeImage();
    Build(image);
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_NEAR(mesh.Area(), 10000, 1e-3f);
    EXPECT_EQ(image.mainTexture(), nullptr);  // plain colour

    auto texture = std::make_shared<Texture2D>(200, 100, Color::White);
    // The sprite takes x from 50 to 150 of 200 and y from 0 to 50 of 100, which gives texture
    // coordinates from (0.25, 0) to (0.75, 0.5).
    image.SetSprite(Sprite::Create(texture, Rect{50, 0, 100, 50}));
    Build(image);
    EXPECT_EQ(image.mainTexture(), texture.get());
    // Vertices 0 and 2 are opposite corners of the quad, bottom-left and top-right, so together
    // they fix the whole range.
    EXPECT_EQ(mesh.Vertices()[0].uv, Vec2(0.25f, 0.0f));
    EXPECT_EQ(mesh.Vertices()[2].uv, Vec2(0.75f, 0.5f));
    // The native size is that of the sprite's rectangle, not of the 200 x 100 texture it is cut
    // from.
    EXPECT_EQ(image.NativeSize(), Vec2(100, 50));
}

TEST_F(ImageGeometry, PreserveAspectShrinksTheLongerSideAboutTheCentre) {
    Image& image = MakeImage();
    // Twice as wide as it is high, so in a 100 x 100 rectangle it keeps the full width and half
    // the height: 100 x 50, with y running from -25 to 25.
    image.SetSprite(Sprite::Create(std::make_shared<Texture2D>(200, 100)));
    image.SetPreserveAspect(true);
    Build(image);
    EXPECT_NEAR(mesh.Area(), 100 * 50, 1e-3f);
    EXPECT_EQ(mesh.Vertices()[0].position, Vec2(-50, -25));
}

TEST_F(ImageGeometry, ASlicedImageKeepsItsCornersAndStretchesTheMiddle) {
    Image& image = MakeImage();
    image.SetType(ImageType::Sliced);
    image.SetSprite(Sprite::Create(std::make_shared<Texture2D>(64, 64), {}, Vec4(20)));
    Build(image, Rect{0, 0, 300, 100});
    // Nine quads with four vertices each. Neighbours do not share vertices, so the quads can be
    // looked up in steps of four.
    ASSERT_EQ(mesh.Vertices().size(), 9u * 4u);
    EXPECT_NEAR(mesh.Area(), 300 * 100, 1e-2f);
    // The bottom-left corner quad is 20 x 20 and samples the sprite's 20-pixel corner.
    const auto& v = mesh.Vertices();
    EXPECT_EQ(v[0].position, Vec2(0, 0));
    EXPECT_EQ(v[2].position, Vec2(20, 20));
    EXPECT_NEAR(v[2].uv.x, 20.0f / 64.0f, 1e-6f);
    // Without the centre, the middle is left open.
    image.SetFillCenter(false);
    Build(image, Rect{0, 0, 300, 100});
    // The open middle is 300 - 2 * 20 = 260 wide and 100 - 2 * 20 = 60 high, and the frame around
    // it keeps 30000 - 15600 = 14400.
    EXPECT_NEAR(mesh.Area(), 300 * 100 - 260 * 60, 1e-2f);
    // A rectangle smaller than both borders shrinks them together instead of overlapping.
    image.SetFillCenter(true);
    Build(image, Rect{0, 0, 20, 20});
    // The two borders want 40 in a width of 20, so each is halved to 10. The corners then meet in
    // the middle and fill 4 * 10 * 10 = 400; overlapping corners would add up to more.
    EXPECT_NEAR(mesh.Area(), 400, 1e-3f);
    EXPECT_EQ(mesh.Vertices()[2].position, Vec2(10, 10));
}

TEST_F(ImageGeometry, BuiltInSpritesAreMadeOnceAndUnknownNamesAreReported) {
    const auto rounded = Sprite::Builtin("RoundedRect");
    ASSERT_NE(rounded, nullptr);
    // Compares the pointers, not the contents: asking again for the same name must hand back the
    // same sprite.
    EXPECT_EQ(rounded, Sprite::Builtin("RoundedRect"));
    ASSERT_NE(rounded->texture(), nullptr);
    EXPECT_EQ(rounded->rect().width, 64);
    EXPECT_GT(rounded->border().x, 16);
    // Transparent outside the rounded corner, opaque in the middle and along the edges.
    const Rect r = rounded->rect();
    // The sprite is one part of a larger shared texture, so its own origin has to be added before
    // a pixel is read.
    auto alpha = [](const Sprite& s, int x, int y) {
        return s.texture()
            ->GetPixel(static_cast<int>(s.rect().x) + x, static_cast<int>(s.rect().y) + y)
            .a;
    };
    EXPECT_LT(alpha(*rounded, 0, 0), 0.05f);
    EXPECT_GT(alpha(*rounded, 32, 32), 0.99f);
    // The middle of the left edge, right at the border: the shape reaches the edge there, and just
    // the corners are cut away.
    EXPECT_GT(alpha(*rounded, 0, 32), 0.99f);
    EXPECT_EQ(r.height, 64);
    const auto circle = Sprite::Builtin("Circle");
    ASSERT_NE(circle, nullptr);
    // In a circle that fills the 64 x 64 square, the point (2, 2) is about 42 from the centre at
    // 32 and so well outside the radius of 32.
    EXPECT_LT(alpha(*circle, 2, 2), 0.05f);
    EXPECT_GT(alpha(*circle, 32, 32), 0.99f);
    // All of them share the text atlas, so they batch with text and plain colours.
    EXPECT_EQ(circle->texture(), rounded->texture());
    EXPECT_EQ(Sprite::Builtin("White")->texture(), rounded->texture());
    const Vec4 white_uv = Sprite::Builtin("White")->uv();
    // Texture coordinates run from 0 to 1, so they are multiplied by the size of the texture to
    // find the pixel that plain colours sample.
    const Color white =
        rounded->texture()->GetPixel(static_cast<int>(white_uv.x * rounded->texture()->width()),
                                     static_cast<int>(white_uv.y * rounded->texture()->height()));
    EXPECT_EQ(white.a, 1);
    // The capture has to exist before the lookup that fails. An unknown name gives null and an
    // error, not some other sprite in its place.
    testing_support::LogCapture log;
    EXPECT_EQ(Sprite::Builtin("Hexagon"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown built-in sprite Hexagon"));
}

TEST(SpriteFiles, ATexturePathOutsideTheAssetsIsRefused) {
    testing_support::LogCapture log;
    Sprite sprite;
    // Fields as a data file sets them.
    const TypeInfo& type = TypeOf<Sprite>();
    const auto* field = type.FindField("texture");
    ASSERT_NE(field, nullptr);
    *static_cast<std::string*>(field->Address(&sprite)) = "../../etc/passwd";
    // The path is judged when the texture is asked for, so this call both returns null and writes
    // the error that is checked next.
    EXPECT_EQ(sprite.texture(), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "Sprite texture path ../../etc/passwd must stay inside the assets folder"));
}

}  // namespace
