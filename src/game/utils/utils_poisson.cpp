// Poisson-disc sampling on a grid of cells a radius / sqrt(2) wide, one sample per cell.
#include <cmath>

#include "game/utils/utils.h"

namespace com::kestrune::utils {

namespace {

constexpr int kAttempts = 30;
constexpr float kTwoPi = 6.2831855f;

// A cell's diagonal equals the radius, so two samples that keep their distance do not share a
// cell, and one stored point per cell is enough.
struct Grid {
    float cell;
    int columns;
    int rows;
    std::vector<engine::Vec2> cells;  // (0, 0) marks an empty cell

    // Clamping keeps a coordinate lying on the far edge in the last column instead of indexing
    // past the row.
    int Column(float x) const { return std::clamp(static_cast<int>(x / cell), 0, columns - 1); }
    int Row(float y) const { return std::clamp(static_cast<int>(y / cell), 0, rows - 1); }
    engine::Vec2& At(int c, int r) {
        return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(c)];
    }
};

bool IsFarEnough(Grid& grid, engine::Vec2 candidate, float radius) {
    const int c0 = grid.Column(candidate.x);
    const int r0 = grid.Row(candidate.y);
    // A radius spans about 1.41 cells, so a sample that is too close lies at most two cells away,
    // and this 5 by 5 block, cut at the grid's borders, covers them.
    for (int r = std::max(r0 - 2, 0); r <= std::min(r0 + 2, grid.rows - 1); ++r) {
        for (int c = std::max(c0 - 2, 0); c <= std::min(c0 + 2, grid.columns - 1); ++c) {
            const engine::Vec2 s = grid.At(c, r);
            if (s == engine::Vec2(0))
                continue;
            const engine::Vec2 d = s - candidate;
            // Samples exactly one radius apart are allowed.
            if (glm::dot(d, d) < radius * radius)
                return false;
        }
    }
    return true;
}

// Each accepted sample must enter all three places: the grid for distance tests, the result for
// the caller, and the active list so that new samples can grow around it.
void AddSample(Grid& grid, engine::Vec2 sample, std::vector<engine::Vec2>& result,
               std::vector<engine::Vec2>& active) {
    grid.At(grid.Column(sample.x), grid.Row(sample.y)) = sample;
    result.push_back(sample);
    active.push_back(sample);
}

}  // namespace

// Same sampling, drawing from the global random source; pass a generator of your own to control
// the sequence.
std::vector<Utils::Vec2> Utils::GeneratePoissonDistribution(float radius, float width, float height,
                                                            int samplesNeeded) {
    return GeneratePoissonDistribution(radius, width, height, samplesNeeded,
                                       engine::GlobalRandom());
}

std::vector<Utils::Vec2> Utils::GeneratePoissonDistribution(float radius, float width, float height,
                                                            int samplesNeeded,
                                                            engine::Random& random) {
    std::vector<Vec2> result;
    // Nothing to sample, and no grid to build, for an empty area, radius or count.
    if (!(radius > 0) || !(width > 0) || !(height > 0) || samplesNeeded <= 0 ||
        !std::isfinite(radius) || !std::isfinite(width) || !std::isfinite(height))
        return result;
    const float cell = radius / 1.4142135f;
    // The counts stay in double until the size check has passed, since a huge area over a tiny
    // radius would not fit an int. Radius 1 and width 10 give 10 / 0.707 = 14.14, so 15 columns.
    const double columns = std::ceil(width / cell);
    const double rows = std::ceil(height / cell);
    // A grid past a few million cells is a mistake of the caller, not a request to honour.
    if (columns * rows > 4.0e6)
        return result;
    Grid grid{
        cell, std::max(1, static_cast<int>(columns)), std::max(1, static_cast<int>(rows)), {}};
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows),
                      Vec2(0));
    std::vector<Vec2> active;
    const std::size_t wanted = static_cast<std::size_t>(samplesNeeded);
    // The grid limits how many samples can fit, so a very large request does not reserve memory it
    // cannot use.
    result.reserve(std::min<std::size_t>(wanted, grid.cells.size()));
    AddSample(grid, Vec2(random.Range(0.0f, width), random.Range(0.0f, height)), result, active);
    // Ends when enough samples exist or no active one has room left, so the result may be shorter
    // than samplesNeeded.
    while (!active.empty() && result.size() < wanted) {
        const std::size_t pick =
            static_cast<std::size_t>(random.Range(0, static_cast<int>(active.size())));
        const Vec2 s = active[pick];
        bool placed = false;
        for (int attempt = 0; attempt < kAttempts && !placed; ++attempt) {
            const float angle = random.Range(0.0f, kTwoPi);
            // The square root spreads candidates evenly by area over the ring from one to two
            // radii around s. For radius 1, a random value of 0 gives 1, 0.5 gives about 1.58 and
            // 1 gives 2.
            const float distance =
                std::sqrt(radius * radius + 3 * radius * radius * random.Value());
            const Vec2 candidate = s + distance * Vec2(std::cos(angle), std::sin(angle));
            // The bounds test comes first, so a point outside the area is never looked up in the
            // grid.
            if (candidate.x < 0 || candidate.y < 0 || candidate.x >= width ||
                candidate.y >= height || !IsFarEnough(grid, candidate, radius))
                continue;
            AddSample(grid, candidate, result, active);
            placed = true;
        }
        // After kAttempts failures the sample is retired. The last entry takes its place, which is
        // cheap and harmless because picks are random and the list's order has no meaning. A
        // sample that did place one stays active.
        if (!placed) {
            active[pick] = active.back();
            active.pop_back();
        }
    }
    return result;
}

}  // namespace com::kestrune::utils
