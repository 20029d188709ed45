#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/math/types.h"

namespace engine {

// A world-space line queued for the developer overlay, kept until game time `until`.
struct DebugLine {
    Vec3 a{0};
    Vec3 b{0};
    Color color;
    double until = 0;
};

// A line of text at a pixel position (origin top-left), kept for the frame it was queued in.
struct DebugText {
    static constexpr std::size_t kMaxBytes = 95;
    float x = 0;
    float y = 0;
    float size = 13;
    Color color;
    std::array<char, kMaxBytes + 1> text{};
};

class Texture;

// A texture drawn at a pixel rectangle (origin top-left) for the frame it was queued in, its
// first row at the bottom as GL keeps it.
struct DebugImage {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::shared_ptr<Texture> texture;
};

// Lines and texts that game code queues for developers: the runner's overlay draws whatever is
// queued over the frame (with or without the F3 panel), then `EndFrame` drops texts and lines
// whose time is over. Fixed capacity, nothing allocated; once full, further requests that frame
// are dropped. Main thread only.
class DebugDraw {
public:
    static constexpr int kMaxLines = 256;
    static constexpr int kMaxTexts = 32;
    static constexpr int kMaxImages = 8;

    // Shown this frame and for `seconds` of game time more (0: this frame only).
    static void Line(Vec3 a, Vec3 b, Color color, float seconds = 0);
    // Longer texts are cut at DebugText::kMaxBytes bytes.
    static void ScreenText(float x, float y, std::string_view text, Color color, float size);

    // Refused for no texture or a rectangle without area.
    static void Image(float x, float y, float width, float height,
                      std::shared_ptr<Texture> texture);

    static int LineCount();
    static const DebugLine& LineAt(int index);
    static int TextCount();
    static const DebugText& TextAt(int index);
    static int ImageCount();
    static const DebugImage& ImageAt(int index);
    static bool Empty() { return LineCount() == 0 && TextCount() == 0 && ImageCount() == 0; }
    // Requests refused because the queue was full, since start-up.
    static std::uint64_t Dropped();

    // After drawing: texts and images go, lines whose time is up at `now` (game seconds) go.
    static void EndFrame(double now);
    static void Clear();
};

}  // namespace engine
