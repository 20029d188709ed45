// What keywords, global values, material values and property blocks do to drawn pixels.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_program.h"
#include "platform/render/texture.h"
#include "render_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using render_test::PixelNear;

// Sets one shader input at a time, draws a quad and compares the centre pixel with a colour worked
// out by hand. Inputs arrive by four routes: global values and keywords, the material, a
// renderer's property block, and scene settings such as ambient light and haze. Globals outlive a
// test, so the fixture resets them before and after each one. The fog tests run a table of cases
// against three shaders, which must all agree. The last tests use shaders that fail to build, and
// check what is logged and what is drawn in their place.
class ShaderPixels : public render_test::RenderFixture {};

TEST_F(ShaderPixels, UnlitDrawsItsColour) {
    MakeCamera();
    auto material = Unlit(Color::White);
    MakeQuad(material);
    // The same material is changed between frames, so each colour must reach the GPU again and not
    // be left over from the frame before.
    for (const Color c : {Color{0.2f, 0.6f, 0.4f, 1}, Color{1, 0, 0.5f, 1}, Color::White}) {
        material->SetColor(c);
        Render();
        EXPECT_TRUE(PixelNear(Centre(), c));
        EXPECT_TRUE(PixelNear(ScreenPixel(0, 0), Color::Black)) << "outside the quad";
    }
}

// Haze over a blue quad 5 m in front of the camera, haze colour red: the centre pixel shows
// how much haze the documented parameters give.
struct FogCase {
    const char* name;
    bool keyword;
    // Colour, start distance, end distance, base height, and how fast the haze thins per metre
    // above that height.
    DistanceHaze fog;
    // The camera is raised by the same amount, so the quad stays 5 m away and only height changes.
    float quad_height;
    // Used as the blend factor from the blue quad to the red haze.
    float expected;  // fog amount
};

// The quad is 5 m away, so a start of 4 and an end of 8 give (5 - 4) / (8 - 4) = 0.25, and results
// outside 0 to 1 are clamped. Above the base height the amount falls off exponentially: 3 m up at
// a rate of ln 2 / 3 gives exp(-ln 2) = 0.5. The colour's alpha scales the result at the end.
const FogCase kFog[] = {
    {"keyword off: no fog whatever the values", false, {{1, 0, 0, 1}, 0, 1, 10, 0}, 0, 0},
    {"halfway between start and end", true, {{1, 0, 0, 1}, 0, 10, 0, 0}, 0, 0.5f},
    {"before the start", true, {{1, 0, 0, 1}, 10, 20, 0, 0}, 0, 0},
    {"past the end", true, {{1, 0, 0, 1}, 0, 4, 0, 0}, 0, 1},
    {"a quarter of the way", true, {{1, 0, 0, 1}, 4, 8, 0, 0}, 0, 0.25f},
    {"alpha scales the fog", true, {{1, 0, 0, 0.5f}, 0, 4, 0, 0}, 0, 0.5f},
    {"thins above the base height", true, {{1, 0, 0, 1}, 0, 4, 0, std::log(2.0f) / 3}, 3, 0.5f},
    {"full below the base height", true, {{1, 0, 0, 1}, 0, 4, 5, 1}, 3, 1},
};

// Each test gets one row and one shader name, so 8 rows and 3 shaders make 24 tests.
class FogPixels : public ShaderPixels,
                  public ::testing::WithParamInterface<std::tuple<FogCase, const char*>> {};

TEST_P(FogPixels, ParametersMeanWhatTheSettingsSay) {
    const auto& [c, shader] = GetParam();
    // Lit with white ambient and no light shows the albedo unchanged.
    RenderSettings::SetAmbientLight(Color::White);
    MakeCamera({0, c.quad_height, -5});
    auto material = std::make_shared<Material>(shader);
    material->SetColor(Color::Blue);
    // The vertices are blue as well as the material, because VertexColor multiplies the two and
    // white vertices are not needed: blue times blue is still blue, so one expected colour serves
    // all three shaders.
    MakeQuad(material, {0, c.quad_height, 0}, 2, Color::Blue);
    if (c.keyword) {
        RenderSettings::EnableDistanceHaze(c.fog);
    } else {
        // Sets the same values directly, without the keyword. The quad must stay blue, which shows
        // that the keyword and not the values turns the haze on.
        Shader::SetGlobalColor("_HazeColor", c.fog.color);
        Shader::SetGlobalVector("_HazeParam", c.fog.AsParam());
    }
    Render();
    const Color expected = Lerp(Color::Blue, Color::Red, c.expected);
    EXPECT_TRUE(PixelNear(Centre(), expected, 3.0f / 255)) << c.name << " with " << shader;
}

INSTANTIATE_TEST_SUITE_P(Shaders, FogPixels,
                         ::testing::Combine(::testing::ValuesIn(kFog),
                                            ::testing::Values("Unlit", "VertexColor", "Lit")),
                         [](const auto& info) {
                             // GoogleTest accepts only unique names made of letters, digits and
                             // underscores, so the shader name goes in front to tell apart rows
                             // used with several shaders.
                             return testing_support::TestName(std::string(std::get<1>(info.param)) +
                                                              " " + std::get<0>(info.param).name);
                         });

// The quality level's height band over a blue quad at a height, fog colour red: "_FogParam"
// gives the heights where the band is full and where it ends, whatever the distance.
struct BandCase {
    const char* name;
    bool keyword;
    // x is the height at and below which the fog is full, y the height where it reaches zero.
    Vec4 param;
    // Goes into the fog colour's alpha, which scales the band's amount.
    float alpha;
    float quad_height;
    float expected;  // fog amount
};

// The amount is (end - height) / (end - full), clamped to 0..1. At height 0 with the band from
// -13.3 to 2.2 that is 2.2 / 15.5, about 0.14; at height 2 with the band from 0 to 4 it is 0.5.
const BandCase kBand[] = {
    {"keyword off: no fog", false, {0, 4, 0, 0}, 1, 0, 0},
    {"the default band at its object's height", true, {-13.3f, 2.2f, 0, 0}, 1, 0, 2.2f / 15.5f},
    {"below the band: full", true, {-13.3f, 2.2f, 0, 0}, 1, -20, 1},
    {"above the band: none", true, {-13.3f, 2.2f, 0, 0}, 1, 5, 0},
    {"halfway up the band", true, {0, 4, 0, 0}, 1, 2, 0.5f},
    {"alpha scales the band", true, {0, 4, 0, 0}, 0.5f, -1, 0.5f},
};

class BandPixels : public ShaderPixels,
                   public ::testing::WithParamInterface<std::tuple<BandCase, const char*>> {};

TEST_P(BandPixels, FogParamIsAHeightBand) {
    const auto& [c, shader] = GetParam();
    RenderSettings::SetAmbientLight(Color::White);
    // Camera and quad move together, so the distance is 5 m in each case and a difference in
    // colour can only come from height.
    MakeCamera({0, c.quad_height, -5});
    auto material = std::make_shared<Material>(shader);
    material->SetColor(Color::Blue);
    MakeQuad(material, {0, c.quad_height, 0}, 2, Color::Blue);
    Shader::SetGlobalColor("_FogColor", Color{1, 0, 0, c.alpha});
    Shader::SetGlobalVector("_FogParam", c.param);
    if (c.keyword)
        Shader::EnableKeyword("HEIGHT_FOG");
    Render();
    // The keyword is global, so it is switched off straight after the frame and before the check,
    // which may fail.
    Shader::DisableKeyword("HEIGHT_FOG");
    const Color expected = Lerp(Color::Blue, Color::Red, c.expected);
    EXPECT_TRUE(PixelNear(Centre(), expected, 3.0f / 255)) << c.name << " with " << shader;
}

INSTANTIATE_TEST_SUITE_P(Shaders, BandPixels,
                         ::testing::Combine(::testing::ValuesIn(kBand),
                                            ::testing::Values("Unlit", "VertexColor", "Lit")),
                         [](const auto& info) {
                             return testing_support::TestName(std::string(std::get<1>(info.param)) +
                                                              " " + std::get<0>(info.param).name);
                         });

TEST_F(ShaderPixels, AlphaTestKeywordDiscardsBelowTheCutoff) {
    MakeCamera({0, 0, -5}, {}, Color::Green);
    auto material = Unlit(Color{1, 0, 0, 0.3f});
    MakeQuad(material);
    Render();
    // PixelNear leaves alpha out unless asked, so red with alpha 0.3 matches plain red; blending
    // would have let the green background through.
    EXPECT_TRUE(PixelNear(Centre(), Color::Red)) << "opaque queue ignores alpha when off";
    material->EnableKeyword("_ALPHATEST_ON");
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Green)) << "0.3 is below the default cutoff 0.5";
    // Now 0.3 is above the cutoff, so the same pixels survive with the keyword still on.
    material->SetFloat("_Cutoff", 0.2f);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
    material->DisableKeyword("_ALPHATEST_ON");
    // A cutoff of 0.9 would discard the quad if it were still tested, so red shows that the value
    // has no effect without the keyword.
    material->SetFloat("_Cutoff", 0.9f);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Red));
}

TEST_F(ShaderPixels, GlobalKeywordReachesEveryMaterialButOnlyShadersThatListIt) {
    MakeCamera();
    auto left = Unlit(Color::Blue);
    auto right = std::make_shared<Material>("Hidden/Error");  // lists no keywords
    MakeQuad(left, {-1, 0, 0}, 2);
    MakeQuad(right, {1, 0, 0}, 2);
    // Ends at 1 m, and its base height of 10 is above the quads, so at 5 m the haze is full and
    // anything that listens to the keyword turns white.
    DistanceHaze fog{{1, 1, 1, 1}, 0, 1, 10, 0};
    RenderSettings::EnableDistanceHaze(fog);
    Render();
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 4, kSize / 2), Color::White));
    // The error shader has no variant for the keyword, so it must go on drawing its magenta and
    // not fail or pick up the haze.
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize * 3 / 4, kSize / 2), Color::Magenta));
    RenderSettings::DisableDistanceHaze();
    Render();
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 4, kSize / 2), Color::Blue));
}

// A shader with a uniform it does not declare as a property, so globals can reach it.
std::shared_ptr<Shader> TintShader() {
    ShaderDesc d;
    d.name = "Test/Tint";
    // One source holds both stages and is compiled once with VERTEX and once with FRAGMENT
    // defined. Attribute locations 0 and 3 have to match where the mesh supplies positions and
    // uvs. The colour is a product, so a test that sets only _Tint relies on an unset _Pattern
    // reading as white.
    d.source = R"(
uniform mat4 _MatrixVP;
uniform mat4 _ObjectToWorld;
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_uv;
out vec2 v_uv;
void main() { v_uv = a_uv; gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_position, 1.0)); }
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _Pattern;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = _Tint * texture(_Pattern, v_uv); }
#endif
)";
    return Shader::Create(d);
}

// Adds one source at a time, from weakest to strongest, so each new colour proves that it beats
// those already set, which remain in place underneath.
TEST_F(ShaderPixels, ValuesComeFromBlockThenMaterialThenGlobals) {
    MakeCamera();
    auto material = std::make_shared<Material>(TintShader());
    MeshRenderer& quad = MakeQuad(material);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Black)) << "an unset uniform reads as zero";
    Shader::SetGlobalColor("_Tint", Color::Green);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Green));
    material->SetColor("_Tint", Color::Blue);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Blue)) << "the material's value beats the global";
    MaterialPropertyBlock block;
    block.SetColor("_Tint", Color::Red);
    quad.SetPropertyBlock(block);
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Red)) << "the block beats the material";
    // Blue coming back shows that the block only covered the material's value and did not
    // overwrite it.
    quad.ClearPropertyBlock();
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Blue));
}

TEST_F(ShaderPixels, PropertyBlockChangesOnlyItsOwnRenderer) {
    MakeCamera();
    auto material = Unlit(Color::Blue);
    // Both quads share one material and meet at x 0, so any leak from the block would turn the
    // right half yellow as well.
    MeshRenderer& a = MakeQuad(material, {-1, 0, 0}, 2);
    MakeQuad(material, {1, 0, 0}, 2);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Yellow);
    a.SetPropertyBlock(block);
    Render();
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 4, kSize / 2), Color::Yellow));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize * 3 / 4, kSize / 2), Color::Blue));
    EXPECT_EQ(material->color(), Color::Blue);
}

TEST_F(ShaderPixels, GlobalTextureIsSampledWhenTheMaterialHasNone) {
    MakeCamera();
    auto material = std::make_shared<Material>(TintShader());
    // A white tint lets the pattern's colours through unchanged, and the material deliberately has
    // no _Pattern, leaving only the global to supply it.
    material->SetColor("_Tint", Color::White);
    MakeQuad(material);
    // Left half red, right half blue, one texel each.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto pattern = Texture2D::FromPixels(2, 1, pixels);
    pattern->SetFilterMode(FilterMode::Point);
    Shader::SetGlobalTexture("_Pattern", pattern);
    Render();
    // The quad spans the middle half of the screen; its uv runs with x.
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2 - 6, kSize / 2), Color::Red));
    EXPECT_TRUE(PixelNear(ScreenPixel(kSize / 2 + 6, kSize / 2), Color::Blue));
}

// Expected colour is albedo * (ambient + light colour * intensity * cosine). The intensity of 2
// doubles the light to (1, 0.5, 0.25), so at 60 degrees red is 0.5 * (0.2 + 1 * 0.5) = 0.35.
TEST_F(ShaderPixels, LitAddsAmbientAndTheLightByTheAngleToIt) {
    MakeCamera();
    auto material = std::make_shared<Material>("Lit");
    material->SetColor(Color{0.5f, 0.5f, 0.5f, 1});
    MakeQuad(material);
    RenderSettings::SetAmbientLight(Color{0.2f, 0.2f, 0.2f, 1});
    QualitySettings::SetShadows(false);
    GameObject& sun = GameObject::Create("sun");
    Light& light = sun.AddComponent<Light>();
    light.SetColor(Color{0.5f, 0.25f, 0.125f, 1});
    light.SetIntensity(2);
    struct Case {
        Vec3 euler;    // the light travels along its forward
        float facing;  // cosine between the quad's normal and the way to the light
    };
    // The quad's front faces -z, so light travelling +z hits it head on.
    for (const Case c : {Case{{0, 0, 0}, 1}, Case{{0, 60, 0}, 0.5f}, Case{{0, 180, 0}, 0}}) {
        sun.transform().SetRotation(Euler(c.euler));
        Render();
        const Color expected = Color{0.5f, 0.5f, 0.5f, 1} *
                               (Color{0.2f, 0.2f, 0.2f, 1} + Color{1, 0.5f, 0.25f, 1} * c.facing);
        EXPECT_TRUE(PixelNear(Centre(), expected, 3.0f / 255)) << "facing " << c.facing;
    }
}

TEST_F(ShaderPixels, VertexColourShaderShowsVertexColours) {
    MakeCamera();
    auto material = std::make_shared<Material>("VertexColor");
    MakeQuad(material, {0, 0, 0}, 2, Color{0.25f, 0.75f, 0.5f, 1});
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color{0.25f, 0.75f, 0.5f, 1}));
    // Red above 1 must not be clamped before the multiplication: 0.25 * 2 gives 0.5, while a
    // clamped tint would leave 0.25.
    material->SetColor(Color{2, 1, 0, 1});
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color{0.5f, 0.75f, 0, 1})) << "_Color multiplies";
}

TEST_F(ShaderPixels, CompileErrorIsLoggedWithTheShaderNameAndGlsMessageOnce) {
    ShaderDesc d;
    d.name = "Test/Broken";
    d.source = R"(
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
#ifdef FRAGMENT
out vec4 o_color;
void main() { o_color = undeclared_thing; }
#endif
)";
    // Created before the log capture starts, so the single error counted below has to come from
    // Warmup, which is where compiling happens.
    auto broken = Shader::Create(d);
    testing_support::LogCapture log;
    EXPECT_FALSE(broken->Warmup());
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    const std::string& message = log.Entries()[0].message;
    EXPECT_NE(message.find("Test/Broken"), std::string::npos) << message;
    EXPECT_NE(message.find("fragment"), std::string::npos) << message;
    EXPECT_NE(message.find("undeclared_thing"), std::string::npos)
        << "GL's own message is included: " << message;
    // Asking for the failed program again must give null from the remembered failure, without
    // another compile and another log entry.
    EXPECT_EQ(broken->Program(0), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1) << "a failed variant is reported once";

    // Drawn anyway, it shows as the error shader instead of crashing or vanishing.
    MakeCamera();
    MakeQuad(std::make_shared<Material>(broken));
    Render();
    EXPECT_TRUE(PixelNear(Centre(), Color::Magenta));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

// Each stage compiles on its own here, so the error appears only when the two are linked, a
// separate failure path from a compile error.
TEST_F(ShaderPixels, LinkErrorIsLoggedToo) {
    ShaderDesc d;
    d.name = "Test/Mismatch";
    // The fragment stage reads a varying the vertex stage never writes.
    d.source = R"(
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
#ifdef FRAGMENT
in vec3 v_missing;
out vec4 o_color;
void main() { o_color = vec4(v_missing, 1.0); }
#endif
)";
    testing_support::LogCapture log;
    EXPECT_FALSE(Shader::Create(d)->Warmup());
    ASSERT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_NE(log.Entries()[0].message.find("Test/Mismatch: failed to link"), std::string::npos)
        << log.Entries()[0].message;
}

// Looking up by name and by property id must lead to the same location, and a name the program
// lacks gives -1, as in GL itself.
TEST_F(ShaderPixels, UniformLocationsAreCachedByName) {
    ShaderProgram* program = Shader::Find("Unlit")->Program(0);
    ASSERT_NE(program, nullptr);
    const int color = program->UniformLocation("_Color");
    EXPECT_GE(color, 0);
    EXPECT_EQ(program->UniformLocation("_Color"), color);
    EXPECT_EQ(program->UniformLocation("_NotThere"), -1);
    // Find returns null for a property the program does not use, so this has to hold before the
    // location is read through the pointer.
    ASSERT_NE(program->Find(Shader::PropertyToID("_Color")), nullptr);
    EXPECT_EQ(program->Find(Shader::PropertyToID("_Color"))->location, color);
}

}  // namespace
