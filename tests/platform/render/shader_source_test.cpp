// How one source becomes the text GL compiles, per backend and keyword set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/shader_source.h"

namespace {

using engine::ComposeShaderSource;
using engine::ShaderStage;

TEST(ShaderSource, VersionHeaderDependsOnTheBackend) {
    const std::string es = ComposeShaderSource(ShaderStage::Vertex, true, {}, "void main() {}");
    const std::string gl = ComposeShaderSource(ShaderStage::Vertex, false, {}, "void main() {}");
    // The version line must be the very first line for GLSL to accept it.
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    EXPECT_EQ(gl.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(gl.find("precision"), std::string::npos);
}

TEST(ShaderSource, StageAndKeywordsAreDefinedBeforeTheBody) {
    const std::vector<std::string_view> keywords = {"HEIGHT_FOG", "SHADOWS_ON"};
    const std::string body = "#ifdef HEIGHT_FOG\nfog();\n#endif\n";
    for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
        const std::string s = ComposeShaderSource(stage, true, keywords, body);
        const auto body_at = s.find(body);
        ASSERT_NE(body_at, std::string::npos);
        EXPECT_EQ(s.substr(body_at), body) << "the body comes last, unchanged";
        const std::string stage_define =
            stage == ShaderStage::Vertex ? "#define VERTEX" : "#define FRAGMENT";
        const std::string other =
            stage == ShaderStage::Vertex ? "#define FRAGMENT" : "#define VERTEX";
        EXPECT_LT(s.find(stage_define), body_at);
        EXPECT_EQ(s.find(other), std::string::npos);
        EXPECT_LT(s.find("#define HEIGHT_FOG"), body_at);
        EXPECT_LT(s.find("#define SHADOWS_ON"), body_at);
        // GL's messages should count lines from the body's first line.
        EXPECT_EQ(s.substr(body_at - 8, 8), "#line 1\n");
    }
}

}  // namespace
