#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Drift";
    int width = 540;
    int height = 960;
    bool headless = false;  // SDL's offscreen driver: a real GL context without a display
    bool fullscreen = false;
    bool vsync = true;
};

// The game's window and its GL context: OpenGL ES 3.0 where the driver offers it, else
// OpenGL 3.3 core. Failing to get either is reported once with the reason.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Null, after logging the reason, when no window or GL context can be made.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);

    void SwapBuffers();
    void ToggleFullscreen();
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    int PixelWidth() const;
    int PixelHeight() const;
    bool IsGles() const { return gles_; }
    SDL_Window* NativeWindow() const { return window_; }
    void* NativeContext() const { return context_; }
    bool IsHeadless() const { return headless_; }
    // Reads the last drawn frame and writes it as PNG. False (logged) on failure.
    bool SaveScreenshot(const std::string& path) const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool headless_ = false;
    bool fullscreen_ = false;
};

}  // namespace engine
