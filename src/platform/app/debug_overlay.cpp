/*
 * Draws a developer panel and the queued debug shapes over the finished frame with Dear ImGui. The
 * runner offers each event here first, calls Draw between the engine's step and the swap, and then
 * records the frame's time, so the panel shows times up to the frame before. If the backends fail
 * to start, events pass through untouched and Draw does no more than end DebugDraw's frame.
 */
#include "platform/app/debug_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"
#include "platform/render/texture.h"

namespace engine {

DebugOverlay::DebugOverlay(Window& window, bool visible) : visible_(visible) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    // The shader version line has to match the kind of context the window got, OpenGL ES 3.0 or
    // desktop 3.3 core.
    const char* glsl = window.IsGles() ? "#version 300 es" : "#version 330 core";
    ready_ = ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), window.NativeContext()) &&
             ImGui_ImplOpenGL3_Init(glsl);
    if (!ready_)
        Log::Warning("The developer overlay is not available on this GL driver");
}

DebugOverlay::~DebugOverlay() {
    if (ready_) {
        // The backends shut down before the context is destroyed because they keep their state in
        // it.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    if (!ready_)
        return false;
    // Handled before the visibility check, so the key can also bring a hidden panel back. Key
    // repeats are ignored, or holding F3 would make the panel flicker.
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
    // Pointer events are the ones that can be withheld from the game. ImGui is fed keys as well,
    // but they still pass on.
    return pointer && io.WantCaptureMouse;
}

void DebugOverlay::RecordFrame(float milliseconds) {
    frame_ms_[static_cast<std::size_t>(next_)] = milliseconds;
    // Wraps from 239 to 0, so next_ is at once the slot to overwrite and the oldest entry.
    next_ = (next_ + 1) % kHistory;
}

namespace {

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// World lines through the main camera, cut where they pass behind its near plane; texts at
// their pixel positions (origin top-left, like the overlay's).
void DrawQueued() {
    // The foreground list lies above ImGui's windows, so queued shapes cover the panel. It is
    // valid between NewFrame and Render, which is where Draw calls this.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const Camera* camera = Camera::Main();
    if (camera && DebugDraw::LineCount() > 0) {
        const Vec3 eye = camera->transform().Position();
        const Vec3 forward = camera->transform().Forward();
        // Slightly beyond the near plane, so that rounding cannot leave a cut end on or behind it,
        // where projection breaks down.
        const float near_plane = camera->nearClipPlane() * 1.01f;
        const float height = static_cast<float>(camera->TargetHeight());
        for (int i = 0; i < DebugDraw::LineCount(); ++i) {
            const DebugLine& line = DebugDraw::LineAt(i);
            Vec3 a = line.a;
            Vec3 b = line.b;
            // Signed distance in front of the cutting plane, measured along the view direction;
            // negative means behind.
            const float da = glm::dot(a - eye, forward) - near_plane;
            const float db = glm::dot(b - eye, forward) - near_plane;
            if (da < 0 && db < 0)
                continue;
            // Moves the hidden end to where the distance is zero. With da = -1 and db = 3 the
            // fraction is -1 / -4 = 0.25, a quarter of the way from a to b.
            if (da < 0)
                a = glm::mix(a, b, da / (da - db));
            else if (db < 0)
                b = glm::mix(b, a, db / (db - da));
            const Vec3 sa = camera->WorldToScreenPoint(a);
            const Vec3 sb = camera->WorldToScreenPoint(b);
            // Screen points count y up from the bottom while ImGui counts down from the top: on a
            // target 720 high, y = 100 becomes 620.
            list->AddLine(ImVec2(sa.x, height - sa.y), ImVec2(sb.x, height - sb.y),
                          ToImColor(line.color), 2.0f);
        }
    }
    for (int i = 0; i < DebugDraw::ImageCount(); ++i) {
        const DebugImage& image = DebugDraw::ImageAt(i);
        // An image with no texture, or whose texture has no GL name, is skipped.
        const unsigned id = image.texture ? image.texture->NativeId() : 0;
        if (id == 0)
            continue;
        // GL keeps the first row at the bottom: flip it onto the screen the same way.
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)),
                       ImVec2(image.x, image.y),
                       ImVec2(image.x + image.width, image.y + image.height), ImVec2(0, 1),
                       ImVec2(1, 0));
    }
    for (int i = 0; i < DebugDraw::TextCount(); ++i) {
        const DebugText& text = DebugDraw::TextAt(i);
        list->AddText(ImGui::GetFont(), std::max(text.size, 1.0f), ImVec2(text.x, text.y),
                      ToImColor(text.color), text.text.data());
    }
}

}  // namespace

void DebugOverlay::Draw(const Engine& engine) {
    const bool queued = !DebugDraw::Empty();
    if (!ready_ || (!visible_ && !queued)) {
        // Both ways out of Draw end DebugDraw's frame, so the queue is served even when nothing is
        // drawn.
        DebugDraw::EndFrame(engine.clock().time);
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (visible_)
        DrawPanel(engine);
    if (queued)
        DrawQueued();
    // Closes the ImGui frame; the draw data fetched next is valid only after this call.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    DebugDraw::EndFrame(engine.clock().time);
}

void DebugOverlay::DrawPanel(const Engine& engine) {
    // Applies to the first appearance, so a developer can drag the panel elsewhere. With no ini
    // file, it starts here again on the next run.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    // Slots not yet filled hold zero, which cannot raise the maximum.
    const float worst = *std::max_element(frame_ms_.begin(), frame_ms_.end());
    ImGui::Text("frame %llu   %.2f ms worst of last %d",
                static_cast<unsigned long long>(engine.clock().frame_count), worst, kHistory);
    // Starting at next_ plots the oldest frame at the left and the newest at the right. The scale
    // reaches at least 16.7 ms, so a run of quick frames does not look like spikes.
    ImGui::PlotLines("##frames", frame_ms_.data(), kHistory, next_, nullptr, 0.0f,
                     std::max(worst, 16.7f), ImVec2(240, 60));
    ImGui::Text("objects %zu   components %zu   routines %zu", engine.ObjectCount(),
                engine.LiveComponentCount(),
                const_cast<Engine&>(engine).scheduler().RunningCount());
    ImGui::Text("game time %.2f s   scale %.2f", engine.clock().time, engine.clock().time_scale);
    ImGui::End();
}

}  // namespace engine
