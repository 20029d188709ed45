// Materials, property blocks, global values and keywords on the CPU side; their effect on
// pixels is in shader_pixel_test.cpp.

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/shader_ids.h"
#include "platform/render/texture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Checks that shader defaults, values set on a material, keywords and global values are stored and
// looked up apart from one another. The tests build a Material from a shader name, change it
// through setters and read it back through the getters, by name or by interned id. Global values
// and keywords are static state on Shader, so the fixture resets them on both sides of each test;
// without that, one test's fog keyword could decide the next test's result.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { Shader::ResetGlobals(); }
    void TearDown() override { Shader::ResetGlobals(); }
};

TEST_F(MaterialTest, StartsFromTheShadersDeclaredDefaults) {
    Material m("Unlit");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_TRUE(m.HasProperty("_Cutoff"));
    // ColorGrade below does declare _LUT, so a material's properties follow its own shader and not
    // one list common to all.
    EXPECT_FALSE(m.HasProperty("_LUT"));
    EXPECT_EQ(m.color(), Color::White);
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(m.mainTexture(), DefaultTexture("white"));
    EXPECT_EQ(m.renderQueue(), kQueueOpaque);

    Material particles("Particles");
    EXPECT_EQ(particles.mainTexture(), DefaultTexture("softdot"));
    EXPECT_EQ(particles.blendMode(), BlendMode::Alpha);
    EXPECT_FALSE(particles.zWrite());
    // A lower bound only, so a shader may place itself later within the transparent range.
    EXPECT_GE(particles.renderQueue(), kQueueTransparent);

    Material grade("ColorGrade");
    EXPECT_EQ(grade.GetTexture("_LUT"), DefaultTexture("lut"));
}

TEST_F(MaterialTest, ValuesSetAreReadBackAndUndeclaredOnesBecomeProperties) {
    Material m("Lit");
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 0.4f});
    m.SetFloat("_Gloss", 0.75f);
    m.SetVector("_Wind", Vec4(1, 2, 3, 4));
    m.SetTexture("_MainTex", tex);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(m.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Gloss"), 0.75f);
    EXPECT_EQ(m.GetVector("_Wind"), Vec4(1, 2, 3, 4));
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_TRUE(m.HasProperty("_Gloss"));
    EXPECT_FALSE(m.HasProperty("_Never"));
    // An absent property reads as zero, so the value alone cannot tell unset from set to 0;
    // HasProperty can.
    EXPECT_FLOAT_EQ(m.GetFloat("_Never"), 0.0f);
    // Set by id or by name is the same property.
    m.SetFloat(Shader::PropertyToID("_Gloss"), 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Gloss"), 0.25f);
}

TEST_F(MaterialTest, ACopyIsIndependentAndSortsApart) {
    Material a("Unlit");
    a.SetColor(Color::Red);
    a.EnableKeyword("_ALPHATEST_ON");
    Material b(a);
    // The copy is changed after it is made, so storage shared between the two would show up as a
    // blue a or a lost keyword in a.
    b.SetColor(Color::Blue);
    b.DisableKeyword("_ALPHATEST_ON");
    EXPECT_EQ(a.color(), Color::Red);
    EXPECT_TRUE(a.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(b.color(), Color::Blue);
    EXPECT_FALSE(b.IsKeywordEnabled("_ALPHATEST_ON"));
    // A copy gets a sort id of its own and does not inherit the source's.
    EXPECT_NE(a.sortId(), b.sortId());
}

TEST_F(MaterialTest, KeywordsAreIndependentPerMaterialAndGlobally) {
    Material a("Lit");
    Material b("Lit");
    a.EnableKeyword("HEIGHT_FOG");
    EXPECT_TRUE(a.IsKeywordEnabled("HEIGHT_FOG"));
    EXPECT_FALSE(b.IsKeywordEnabled("HEIGHT_FOG"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("HEIGHT_FOG"));
    Shader::EnableKeyword("HEIGHT_FOG");
    EXPECT_TRUE(Shader::IsKeywordEnabled("HEIGHT_FOG"));
    // Turning a keyword on globally leaves the material's own set alone, so code that wants the
    // effective state has to look at both.
    EXPECT_FALSE(b.IsKeywordEnabled("HEIGHT_FOG")) << "globals are not material keywords";
    a.DisableKeyword("HEIGHT_FOG");
    EXPECT_FALSE(a.IsKeywordEnabled("HEIGHT_FOG"));
    Shader::DisableKeyword("HEIGHT_FOG");
    EXPECT_FALSE(Shader::IsKeywordEnabled("HEIGHT_FOG"));
}

TEST_F(MaterialTest, ShaderUsesOnlyTheKeywordsItListsForVariants) {
    auto lit = Shader::Find("Lit");
    // Keyword gives the name's id and KeywordBit turns that into a mask bit, which can be tested
    // against the shader's mask with a plain AND.
    const KeywordMask fog = shader_ids::KeywordBit(shader_ids::Keyword("HEIGHT_FOG"));
    const KeywordMask cutout = shader_ids::KeywordBit(shader_ids::Keyword("_ALPHATEST_ON"));
    EXPECT_NE(lit->keywordMask() & fog, 0u);
    // A material may still enable this keyword, but Lit does not list it, so its bit is absent
    // from the mask.
    EXPECT_EQ(lit->keywordMask() & cutout, 0u);
}

TEST_F(MaterialTest, GlobalValuesReadBack) {
    Shader::SetGlobalColor("_FogColor", Color{0.5f, 0.25f, 0.125f, 1});
    Shader::SetGlobalFloat("_Wetness", 0.3f);
    Shader::SetGlobalVector("_FogParam", Vec4(1, 2, 3, 4));
    EXPECT_EQ(Shader::GetGlobalColor("_FogColor"), (Color{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Wetness"), 0.3f);
    EXPECT_EQ(Shader::GetGlobalVector("_FogParam"), Vec4(1, 2, 3, 4));
    // An explicit reset in mid-test: the vector set to (1, 2, 3, 4) must read as zero again, as if
    // never set.
    Shader::ResetGlobals();
    EXPECT_EQ(Shader::GetGlobalVector("_FogParam"), Vec4(0));
}

TEST_F(MaterialTest, PropertyBlockHoldsItsOwnValues) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.empty());
    block.SetColor("_Color", Color::Green);
    block.SetFloat("_Cutoff", 0.9f);
    EXPECT_TRUE(block.HasProperty("_Color"));
    // A block has no shader to take declarations from, so a name exists in it only once it has
    // been set.
    EXPECT_FALSE(block.HasProperty("_MainTex"));
    EXPECT_EQ(block.GetColor("_Color"), Color::Green);
    EXPECT_FLOAT_EQ(block.GetFloat("_Cutoff"), 0.9f);
    block.Clear();
    EXPECT_TRUE(block.empty());
}

TEST_F(MaterialTest, UnknownShaderIsLoggedAndShowsAsTheErrorShader) {
    // The capture has to exist before the material, because the failed lookup logs while the
    // material is being constructed.
    testing_support::LogCapture log;
    Material m("NoSuchShader");
    EXPECT_EQ(m.shader()->name(), "Hidden/Error");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader NoSuchShader not found"));
    // Exactly one error, so falling back to the error shader must not log a second one.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(MaterialTest, ChangingShaderKeepsValuesAndTakesTheNewRenderState) {
    Material m("Unlit");
    // Red differs from the white default, so a colour reset by the shader change would be noticed.
    m.SetColor(Color::Red);
    m.SetShader(Shader::Find("Particles"));
    EXPECT_EQ(m.color(), Color::Red);
    EXPECT_EQ(m.blendMode(), BlendMode::Alpha);
}

TEST(ShaderIds, InternedOncePerName) {
    const int a = Shader::PropertyToID("_SomethingNew");
    EXPECT_EQ(Shader::PropertyToID("_SomethingNew"), a);
    EXPECT_NE(Shader::PropertyToID("_SomethingElse"), a);
    EXPECT_EQ(shader_ids::PropertyName(a), "_SomethingNew");
}

}  // namespace
