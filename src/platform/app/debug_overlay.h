#pragma once

#include <array>

union SDL_Event;

namespace engine {

class Engine;
class Window;

// Dear ImGui on the game window, for developers only: frame times and object counts. Off by
// default; F3 toggles it. Never used for the game's own screens.
class DebugOverlay {
public:
    explicit DebugOverlay(Window& window, bool visible);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // True when the overlay wants the event for itself (it is visible and the pointer is on it).
    bool ProcessEvent(const SDL_Event& event);
    void RecordFrame(float milliseconds);
    // Draws over the frame when visible.
    void Draw(const Engine& engine);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

private:
    static constexpr int kHistory = 240;
    bool ready_ = false;
    bool visible_ = false;
    std::array<float, kHistory> frame_ms_{};
    int next_ = 0;
};

}  // namespace engine
