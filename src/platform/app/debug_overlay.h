#pragma once

#include <array>

union SDL_Event;

namespace engine {

class Engine;
class Window;

// Dear ImGui on the game window, for developers only: frame times and object counts. Off by
// default; F3 toggles it. Never used for the game's own screens. Lines and texts queued through
// DebugDraw are drawn every frame there are any, whether the panel is shown or not.
class DebugOverlay {
public:
    explicit DebugOverlay(Window& window, bool visible);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // True when the overlay wants the event for itself (it is visible and the pointer is on it).
    bool ProcessEvent(const SDL_Event& event);
    void RecordFrame(float milliseconds);
    // Draws the panel over the frame when visible, and whatever DebugDraw holds.
    void Draw(const Engine& engine);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

private:
    void DrawPanel(const Engine& engine);

    static constexpr int kHistory = 240;
    bool ready_ = false;
    bool visible_ = false;
    std::array<float, kHistory> frame_ms_{};
    int next_ = 0;
};

}  // namespace engine
