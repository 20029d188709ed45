#include "platform/app/debug_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

DebugOverlay::DebugOverlay(Window& window, bool visible) : visible_(visible) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    const char* glsl = window.IsGles() ? "#version 300 es" : "#version 330 core";
    ready_ = ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), window.NativeContext()) &&
             ImGui_ImplOpenGL3_Init(glsl);
    if (!ready_)
        Log::Warning("The developer overlay is not available on this GL driver");
}

DebugOverlay::~DebugOverlay() {
    if (ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    if (!ready_)
        return false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && !event.key.repeat) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_)
        return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool pointer = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                         event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    return pointer && io.WantCaptureMouse;
}

void DebugOverlay::RecordFrame(float milliseconds) {
    frame_ms_[static_cast<std::size_t>(next_)] = milliseconds;
    next_ = (next_ + 1) % kHistory;
}

void DebugOverlay::Draw(const Engine& engine) {
    if (!ready_ || !visible_)
        return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const float worst = *std::max_element(frame_ms_.begin(), frame_ms_.end());
    ImGui::Text("frame %llu   %.2f ms worst of last %d",
                static_cast<unsigned long long>(engine.clock().frame_count), worst, kHistory);
    ImGui::PlotLines("##frames", frame_ms_.data(), kHistory, next_, nullptr, 0.0f,
                     std::max(worst, 16.7f), ImVec2(240, 60));
    ImGui::Text("objects %zu   components %zu   routines %zu", engine.ObjectCount(),
                engine.LiveComponentCount(),
                const_cast<Engine&>(engine).scheduler().RunningCount());
    ImGui::Text("game time %.2f s   scale %.2f", engine.clock().time, engine.clock().time_scale);
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
