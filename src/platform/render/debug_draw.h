#pragma once

#include <array>
#include <cstdint>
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

// Lines and texts that game code queues for developers: the runner's overlay draws whatever is
// queued over the frame (with or without the F3 panel), then `EndFrame` drops texts and lines
// whose time is over. Fixed capacity, nothing allocated; once full, further requests that frame
// are dropped. Main thread only.
class DebugDraw {
public:
    static constexpr int kMaxLines = 256;
    static constexpr int kMaxTexts = 32;

    // Shown this frame and for `seconds` of game time more (0: this frame only).
    static void Line(Vec3 a, Vec3 b, Color color, float seconds = 0);
    // Longer texts are cut at DebugText::kMaxBytes bytes.
    static void ScreenText(float x, float y, std::string_view text, Color color, float size);

    static int LineCount();
    static const DebugLine& LineAt(int index);
    static int TextCount();
    static const DebugText& TextAt(int index);
    static bool Empty() { return LineCount() == 0 && TextCount() == 0; }
    // Requests refused because the queue was full, since start-up.
    static std::uint64_t Dropped();

    // After drawing: texts go, lines whose time is up at `now` (game seconds) go.
    static void EndFrame(double now);
    static void Clear();
};

}  // namespace engine
