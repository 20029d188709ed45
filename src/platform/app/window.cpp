/*
 * Opens an SDL window with an OpenGL context, on screen or offscreen, and saves its picture as
 * PNG. Window::Open starts SDL's video system, sets the context attributes, creates the window and
 * then the context, and hands both to a Window object, which owns them from then on. The GL calls
 * here act on whichever context is current; Open makes the new one current on the calling thread.
 */
#include "platform/app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include <stb/stb_image_write.h>

#include "platform/core/log.h"

namespace engine {

namespace {

bool g_sdl_video_started = false;

// The attributes are global SDL state read when the context is created, so each attempt sets all
// three again: ES 3.0 when gles is true, core 3.3 otherwise.
SDL_GLContext TryContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    // Pick the driver explicitly: left alone SDL tries Wayland first and prints noise.
    if (settings.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The flag is set only on success, so a failed start can be tried again. SDL picks its video
    // driver when the video system starts, so the offscreen hint above must be set before this and
    // has no effect on a system already running.
    if (!g_sdl_video_started) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            Log::Error(
                "Cannot start the video system ({0}); the game needs a display with "
                "OpenGL, or --headless",
                SDL_GetError());
            return nullptr;
        }
        g_sdl_video_started = true;
    }
    // SDL uses these buffer sizes to choose the window's pixel format, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.headless)
        flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* sdl_window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (!sdl_window) {
        if (settings.headless) {
            Log::Error("Cannot open an offscreen window of {0}x{1} ({2})", settings.width,
                       settings.height, SDL_GetError());
        } else {
            Log::Error(
                "Cannot open a window ({0}); the game needs a display with OpenGL, or "
                "--headless",
                SDL_GetError());
        }
        return nullptr;
    }
    bool gles = true;
    SDL_GLContext context = TryContext(sdl_window, true);
    if (!context) {
        gles = false;
        context = TryContext(sdl_window, false);
    }
    if (!context) {
        Log::Error("Cannot create an OpenGL ES 3.0 or OpenGL 3.3 context: {0}", SDL_GetError());
        // No Window object owns the SDL window yet, so it has to be destroyed by hand on this
        // path.
        SDL_DestroyWindow(sdl_window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdl_window, context);
    if (settings.vsync && !settings.headless)
        SDL_GL_SetSwapInterval(1);
    // Interval 0 means that a swap does not wait for a display refresh, so headless runs are not
    // held to a screen's rate.
    if (settings.headless)
        SDL_GL_SetSwapInterval(0);

    // The constructor is private, which std::make_unique cannot reach; new works here because Open
    // is a member.
    auto window = std::unique_ptr<Window>(new Window());
    window->window_ = sdl_window;
    window->context_ = context;
    window->gles_ = gles;
    window->headless_ = settings.headless;
    window->fullscreen_ = settings.fullscreen;
    Log::Info("Window {0}x{1}, {2}", settings.width, settings.height,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return window;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::PixelWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// The pixels come from the framebuffer bound for reading in the current context, so that one has
// to hold the finished picture when this is called.
bool Window::SaveScreenshot(const std::string& path) const {
    const int w = PixelWidth();
    const int h = PixelHeight();
    if (w <= 0 || h <= 0) {
        Log::Error("Cannot save a screenshot: the window has no pixels");
        return false;
    }
    // Four bytes a pixel: 540x960 takes 2,073,600 bytes. The cast comes first so that the product
    // is worked out in std::size_t and not in int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    // Asks for rows without padding, matching the stride of w * 4 given to the PNG writer. The
    // setting stays in force for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    // The flip is a global setting of stb_image_write; left on, it would turn other images written
    // later upside down.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Log::Error("Cannot write the screenshot to {0}", path);
        return false;
    }
    return true;
}

}  // namespace engine
