// Every built-in shader variant builds on both backends: the GLES 3 context the game prefers
// and a desktop GL 3.3 core context, where only the version header differs.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/shader_ids.h"
#include "render_test_support.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Builds every keyword combination of every built-in; returns how many variants it built.
int BuildAllVariants() {
    int built = 0;
    for (const ShaderDesc& desc : BuiltinShaderDescs()) {
        auto shader = Shader::Find(desc.name);
        EXPECT_NE(shader, nullptr) << desc.name;
        if (!shader)
            continue;
        const int n = static_cast<int>(desc.keywords.size());
        for (int combo = 0; combo < (1 << n); ++combo) {
            KeywordMask mask = 0;
            std::string label;
            for (int k = 0; k < n; ++k) {
                if (combo & (1 << k)) {
                    mask |= shader_ids::KeywordBit(shader_ids::Keyword(desc.keywords[k]));
                    label += desc.keywords[k] + " ";
                }
            }
            EXPECT_TRUE(shader->Warmup(mask)) << desc.name << " [" << label << "]";
            ++built;
        }
    }
    return built;
}

class Backends : public render_test::RenderFixture {};

TEST_F(Backends, EveryBuiltinVariantBuildsOnTheWindowsContext) {
    testing_support::LogCapture log;
    EXPECT_GT(BuildAllVariants(), 10);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST(DesktopGl, EveryBuiltinVariantBuildsUnderTheCoreHeader) {
    // Make sure the shared window (and SDL's video) exists, then add a core-profile context.
    ASSERT_NE(render_test::SharedWindow(), nullptr);
    SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window =
        SDL_CreateWindow("core", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        FAIL() << "no desktop GL 3.3 core context: " << SDL_GetError();
    }
    SDL_GL_MakeCurrent(window, context);
    {
        Renderer renderer;
        ASSERT_TRUE(renderer.Init(false));
        testing_support::LogCapture log;
        EXPECT_GT(BuildAllVariants(), 10);
        EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    }
    SDL_GL_MakeCurrent(previous_window, previous_context);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

}  // namespace
