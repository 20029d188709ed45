/*
 * Keeps a ring of recent values per colour and repaints them into a pixel buffer, which goes to a
 * texture and on to the developer overlay. AddDataPoint widens the vertical range shared by the
 * series and stores the value; Draw clears the buffer, turns values into rows and plots the oldest
 * at the left. Both call Prepare first, because a changed resolution rebuilds the buffers and
 * empties the rings. The range survives such a rebuild.
 */
#include "game/utils/texture_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"
#include "platform/render/texture.h"

namespace com::kestrune::utils {

namespace {

std::array<std::uint8_t, 4> ToRgba(engine::Color c) {
    auto channel = [](float v) {
        // The finite test comes first because std::clamp lets a NaN through to the rounding. An
        // infinite channel becomes 0 too, not 255.
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Exact comparison: two colours that round to the same bytes still have separate series.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void TextureGraph::Reflect(engine::TypeBuilder<TextureGraph>& t) {
    t.Name("TextureGraph").Namespace("com.kestrune.utils").Base<engine::Component>();
    t.Field("_resolution", &TextureGraph::_resolution);
    t.Field("_showXAxis", &TextureGraph::_showXAxis);
}

TextureGraph* TextureGraph::CreateGraph(int resolution, bool showXAxis,
                                        std::span<const engine::Color> colors) {
    if (resolution < kMinResolution || resolution > kMaxResolution) {
        engine::Log::Error("TextureGraph: a resolution of {0} cannot be drawn ({1} to {2})",
                           resolution, kMinResolution, kMaxResolution);
        return nullptr;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Error("TextureGraph: no main camera to put the graph on");
        return nullptr;
    }
    auto& graph = camera->gameObject().AddComponent<TextureGraph>();
    graph._resolution = resolution;
    graph._showXAxis = showXAxis;
    for (const engine::Color& color : colors) {
        // A colour given twice gets one series.
        if (!graph.Find(color))
            graph.series_.push_back({color, ToRgba(color), {}, 0, 0});
    }
    // The series added above have empty rings until Prepare sizes them, so it has to follow the
    // loop.
    graph.Prepare();
    return &graph;
}

int TextureGraph::Resolution() const {
    // _resolution is public and reflected, so it can hold any int. The lower limit of 2 gives each
    // ring at least one slot.
    return std::clamp(_resolution, kMinResolution, kMaxResolution);
}

void TextureGraph::Prepare() {
    const int r = Resolution();
    // prepared_for_ starts at 0, which Resolution never returns, so the first call builds
    // everything.
    if (prepared_for_ == r)
        return;
    prepared_for_ = r;
    // A resolution of 128 needs 128 * 128 * 4 = 65536 bytes, and rings of 127 values.
    const auto pixels = static_cast<std::size_t>(r) * static_cast<std::size_t>(r) * 4;
    _blankColors.assign(pixels, 0);
    _graphColors.assign(pixels, 0);
    for (Series& s : series_) {
        s.values.assign(static_cast<std::size_t>(r - 1), 0.0f);
        s.start = 0;
        s.count = 0;
    }
    _graphTexture = std::make_shared<engine::Texture2D>(r, r, engine::Color::Clear);
    _graphTexture->SetMipmaps(false);
    _graphTexture->SetPixels(_blankColors);
}

void TextureGraph::Start() {
    Prepare();
}

void TextureGraph::OnDestroy() {
    _graphTexture.reset();
}

TextureGraph::Series* TextureGraph::Find(engine::Color color) {
    for (Series& s : series_) {
        if (SameColor(s.color, color))
            return &s;
    }
    return nullptr;
}

const TextureGraph::Series* TextureGraph::Find(engine::Color color) const {
    return const_cast<TextureGraph*>(this)->Find(color);
}

int TextureGraph::SeriesLength(engine::Color color) const {
    const Series* s = Find(color);
    return s ? s->count : 0;
}

void TextureGraph::AddDataPoint(engine::Color color, float value) {
    // A point that is not a number would take the range with it.
    if (!std::isfinite(value))
        return;
    Prepare();
    // The range grows first and is then cut to the fixed limits: with a fixed maximum of 10, a
    // value of 25 moves _maxY to 10. The value itself is stored uncut, and changed limits take
    // effect at the next data point.
    _minY = std::max(std::min(value, _minY), _fixedMin);
    _maxY = std::min(std::max(value, _maxY), _fixedMax);
    Series* s = Find(color);
    if (!s) {
        series_.push_back({color, ToRgba(color), {}, 0, 0});
        // Taken after the push, which can move the series to new storage.
        s = &series_.back();
        s->values.assign(static_cast<std::size_t>(Resolution() - 1), 0.0f);
    }
    const int capacity = static_cast<int>(s->values.size());
    if (capacity == 0)
        return;
    if (s->count < capacity) {
        s->values[static_cast<std::size_t>((s->start + s->count) % capacity)] = value;
        ++s->count;
    } else {
        // Full: the oldest value gives way.
        s->values[static_cast<std::size_t>(s->start)] = value;
        // With 3 slots, the fourth value overwrites slot 0 and start becomes 1, so reading goes 1,
        // 2, 0: oldest to newest.
        s->start = (s->start + 1) % capacity;
    }
}

int TextureGraph::Row(float value) const {
    const int top = Resolution() - 1;
    const float range = _maxY - _minY;
    // No range (or limits that cross): every value on the bottom row.
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    // The range is above 0 here, so _minY is below _maxY, as std::clamp requires.
    const float v = std::clamp(value, _minY, _maxY);
    // In a range of -1 to 3 with top row 127, the value 1 gives 0.5 * 127 = 63.5, so row 63.
    const float row = std::floor((v - _minY) / range * static_cast<float>(top));
    return std::clamp(static_cast<int>(row), 0, top);
}

void TextureGraph::Plot(int column, int row, const std::array<std::uint8_t, 4>& rgba) {
    const int r = Resolution();
    if (column < 0 || column >= r || row < 0 || row >= r)
        return;
    // Four bytes per pixel, row after row: column 3 of row 2 at resolution 128 starts at (2 * 128
    // + 3) * 4 = 1036.
    const auto i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(r) +
                    static_cast<std::size_t>(column)) *
                   4;
    std::copy(rgba.begin(), rgba.end(), _graphColors.begin() + static_cast<std::ptrdiff_t>(i));
}

void TextureGraph::Draw() {
    Prepare();
    // Prepare gives both buffers the same size, so this wipes the previous frame without
    // allocating.
    std::copy(_blankColors.begin(), _blankColors.end(), _graphColors.begin());
    const int r = Resolution();
    if (_showXAxis) {
        // When the limits leave 0 outside the range, Row holds the axis at the nearest edge. It is
        // drawn before the series, so their points cover it.
        const int axis = Row(0.0f);
        for (int x = 0; x < r; ++x)
            Plot(x, axis, {0, 0, 0, 255});
    }
    for (const Series& s : series_) {
        const int capacity = static_cast<int>(s.values.size());
        // Rows are worked out afresh each frame, so old points shift when the range grows. A ring
        // holds at most r - 1 values, which leaves the last column without points.
        for (int i = 0; i < s.count; ++i)
            Plot(i, Row(s.values[static_cast<std::size_t>((s.start + i) % capacity)]), s.rgba);
    }
    // OnDestroy drops the texture, and Prepare does not rebuild it while the resolution is
    // unchanged.
    if (_graphTexture) {
        _graphTexture->SetPixels(_graphColors);
        engine::DebugDraw::Image(0, 0, 2.0f * static_cast<float>(r), 2.0f * static_cast<float>(r),
                                 _graphTexture);
    }
}

}  // namespace com::kestrune::utils
