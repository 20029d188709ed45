#pragma once

// The size of the presented frame in pixels, as the renderer last drew it. Cameras without a
// target texture measure their pixel rectangle against it. Tests without a window set it.

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    // The game's portrait default until the first frame is drawn.
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
