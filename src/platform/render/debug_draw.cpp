/*
 * Holds one fixed-size queue of lines, texts and images that callers fill during a frame and a
 * drawer reads back by count and index. EndFrame must run after drawing: it empties texts and
 * images and keeps only lines whose time is not yet up. Requests that find their array full are
 * counted in dropped and otherwise ignored.
 */
#include "platform/render/debug_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/time.h"

namespace engine {

namespace {

// The overlay's queue: an engine service for the main thread, like the clocks.
struct Queue {
    std::array<DebugLine, DebugDraw::kMaxLines> lines;
    std::array<DebugText, DebugDraw::kMaxTexts> texts;
    std::array<DebugImage, DebugDraw::kMaxImages> images;
    int line_count = 0;
    int text_count = 0;
    int image_count = 0;
    std::uint64_t dropped = 0;
};

Queue& Q() {
    static Queue queue;
    return queue;
}

// Images hold their textures only for the frame.
void ClearImages() {
    Queue& q = Q();
    for (int i = 0; i < q.image_count; ++i)
        q.images[static_cast<std::size_t>(i)].texture.reset();
    q.image_count = 0;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void DebugDraw::Line(Vec3 a, Vec3 b, Color color, float seconds) {
    Queue& q = Q();
    // A line through a non-finite point could not be drawn anywhere.
    if (!Finite(a) || !Finite(b))
        return;
    if (q.line_count >= kMaxLines) {
        ++q.dropped;
        return;
    }
    // Negative, infinite and NaN durations all become 0, so a line can't get stuck in the queue
    // through a bad value.
    const double hold = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    q.lines[static_cast<std::size_t>(q.line_count++)] = {a, b, color, Time::GameTime() + hold};
}

void DebugDraw::ScreenText(float x, float y, std::string_view text, Color color, float size) {
    Queue& q = Q();
    if (q.text_count >= kMaxTexts) {
        ++q.dropped;
        return;
    }
    DebugText& t = q.texts[static_cast<std::size_t>(q.text_count++)];
    t.x = x;
    t.y = y;
    t.size = size;
    t.color = color;
    // At most 95 bytes are copied into the 96-byte array, which leaves room for the terminator and
    // overwrites what an earlier text left there.
    const std::size_t n = std::min(text.size(), DebugText::kMaxBytes);
    std::memcpy(t.text.data(), text.data(), n);
    t.text[n] = '\0';
}

void DebugDraw::Image(float x, float y, float width, float height,
                      std::shared_ptr<Texture> texture) {
    Queue& q = Q();
    // Written as !(width > 0) so that NaN is refused as well as zero and negative sizes. These
    // refusals do not count as dropped.
    if (!texture || !(width > 0) || !(height > 0))
        return;
    if (q.image_count >= kMaxImages) {
        ++q.dropped;
        return;
    }
    q.images[static_cast<std::size_t>(q.image_count++)] = {x, y, width, height, std::move(texture)};
}

int DebugDraw::ImageCount() {
    return Q().image_count;
}

const DebugImage& DebugDraw::ImageAt(int index) {
    // The index is clamped to the array's capacity, not to the number queued, so callers must stay
    // below ImageCount to get a current entry. LineAt and TextAt work the same way.
    return Q().images[static_cast<std::size_t>(std::clamp(index, 0, kMaxImages - 1))];
}

int DebugDraw::LineCount() {
    return Q().line_count;
}

const DebugLine& DebugDraw::LineAt(int index) {
    return Q().lines[static_cast<std::size_t>(std::clamp(index, 0, kMaxLines - 1))];
}

int DebugDraw::TextCount() {
    return Q().text_count;
}

const DebugText& DebugDraw::TextAt(int index) {
    return Q().texts[static_cast<std::size_t>(std::clamp(index, 0, kMaxTexts - 1))];
}

std::uint64_t DebugDraw::Dropped() {
    return Q().dropped;
}

void DebugDraw::EndFrame(double now) {
    Queue& q = Q();
    q.text_count = 0;
    ClearImages();
    // Compacts in place and keeps the order. kept never passes i, so no unread line is
    // overwritten: if only the second of three lines survives, it moves to slot 0 and the count
    // becomes 1.
    int kept = 0;
    for (int i = 0; i < q.line_count; ++i) {
        const DebugLine& line = q.lines[static_cast<std::size_t>(i)];
        // Strictly greater, so a line queued with 0 seconds goes at the end of its own frame, when
        // until equals now.
        if (line.until > now)
            q.lines[static_cast<std::size_t>(kept++)] = line;
    }
    q.line_count = kept;
}

void DebugDraw::Clear() {
    Q().line_count = 0;
    Q().text_count = 0;
    ClearImages();
}

}  // namespace engine
