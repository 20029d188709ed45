#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace com::kestrune::utils {

// A live line graph for developers: one series of values per colour, drawn every frame into a
// square texture shown at the top-left corner of the screen (twice its size) through the
// developer overlay. Each series keeps its newest resolution - 1 values; the vertical range
// grows to hold every value (and 0), held inside FixedMin .. FixedMax. Non-finite values are
// ignored, and every point lands inside the texture whatever the limits.
class TextureGraph : public engine::Component {
public:
    static constexpr int kMinResolution = 2;
    static constexpr int kMaxResolution = 1024;

    // Adds a graph to the main camera's object with one empty series per colour; none (and an
    // error) without a main camera or for a resolution outside 2 .. 1024.
    static TextureGraph* CreateGraph(int resolution, bool showXAxis,
                                     std::span<const engine::Color> colors);

    int _resolution = 128;
    float _minY = 0;
    float _maxY = 0;
    float _fixedMin = -std::numeric_limits<float>::infinity();
    float _fixedMax = std::numeric_limits<float>::infinity();
    bool _showXAxis = false;

    void SetFixedMin(float value) { _fixedMin = value; }
    void SetFixedMax(float value) { _fixedMax = value; }

    void AddDataPoint(engine::Color color, float value);
    // The texture row of a value under the current range: 0 .. resolution - 1.
    int Row(float value) const;
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    // Values the series of `color` holds now (0 for a colour without a series).
    int SeriesLength(engine::Color color) const;
    // RGBA, resolution x resolution, row 0 first: what the last frame drew.
    const std::vector<std::uint8_t>& GraphPixels() const { return _graphColors; }
    const std::shared_ptr<engine::Texture2D>& Texture() const { return _graphTexture; }

    // Draws the series into the pixels and queues the texture for the overlay.
    void Draw();

    void Start() override;
    void Update() override { Draw(); }
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<TextureGraph>& t);

private:
    struct Series {
        engine::Color color;
        std::array<std::uint8_t, 4> rgba{};
        std::vector<float> values;  // a ring of resolution - 1 entries
        int start = 0;
        int count = 0;
    };

    int Resolution() const;
    void Prepare();
    Series* Find(engine::Color color);
    const Series* Find(engine::Color color) const;
    void Plot(int column, int row, const std::array<std::uint8_t, 4>& rgba);

    std::vector<Series> series_;
    std::vector<std::uint8_t> _blankColors;
    std::vector<std::uint8_t> _graphColors;
    std::shared_ptr<engine::Texture2D> _graphTexture;
    int prepared_for_ = 0;
};

}  // namespace com::kestrune::utils
