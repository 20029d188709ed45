/*
 * Paints the road texture from a piece's measurements and a set of colours, and hands out one
 * material that carries it. The current colours are kept apart from the material, so a theme
 * chosen before any material exists is used when the first one is built. Colours set later repaint
 * the live material.
 */
#include "game/road/road_look.h"

#include <cmath>

#include "game/road/road_piece_mesh.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

using engine::Color;

namespace {

Color Hex(const char* text) {
    return Color::FromHex(text);
}

// The cache is weak, so the material lives only as long as someone outside holds it; the next
// request after that builds a new one.
std::weak_ptr<engine::Material>& MaterialCache() {
    static std::weak_ptr<engine::Material> cache;
    return cache;
}

RoadColors& CurrentColors() {
    static RoadColors colors = RoadColors::Rock();
    return colors;
}

}  // namespace

RoadColors RoadColors::Rock() {
    // The values follow the order of the struct's fields: asphalt, line, the two kerb colours,
    // shoulder.
    return {Hex("#3A3D42"), Hex("#F2F2F2"), Hex("#D8383A"), Hex("#F2F2F2"), Hex("#55595F")};
}

RoadColors RoadColors::Desert() {
    return {Hex("#4A4540"), Hex("#F5EBDC"), Hex("#E0602E"), Hex("#F5EBDC"), Hex("#6A6158")};
}

std::shared_ptr<engine::Texture2D> MakeRoadTexture(const RoadPieceMesh& piece,
                                                   const RoadColors& colors) {
    constexpr int kWidth = 128;
    constexpr int kHeight = 32;
    auto texture = std::make_shared<engine::Texture2D>(kWidth, kHeight);
    const float total = piece.TotalWidth();
    const float half = total * 0.5f;
    const float lane = piece.roadWidth / 3.0f;
    const float line_half_width = 0.08f;
    for (int x = 0; x < kWidth; ++x) {
        // World x at the centre of this texel column.
        const float wx = (static_cast<float>(x) + 0.5f) / kWidth * total - half;
        // The distance from the centre line makes the left and right halves match.
        const float ax = std::abs(wx);
        for (int y = 0; y < kHeight; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) / kHeight;
            Color c = colors.asphalt;
            // The tests run from the outer edge inwards, so the kerb is whatever lies between the
            // shoulder and the road width.
            if (ax > half - piece.shoulderWidth) {
                c = colors.shoulder;
            } else if (ax > piece.roadWidth * 0.5f) {
                // Rows 0 to 15 take the first kerb colour and rows 16 to 31 the second.
                c = v < 0.5f ? colors.kerb_a : colors.kerb_b;
            } else if (std::abs(ax - lane * 0.5f) < line_half_width && v > 0.25f && v < 0.75f) {
                // The lines sit half a lane either side of the centre, which splits the road into
                // three: a road width of 6 gives lanes of 2 and lines at -1 and 1. The dash covers
                // rows 8 to 23.
                c = colors.line;
            }
            texture->SetPixel(x, y, c);
        }
    }
    texture->SetFilterMode(engine::FilterMode::Bilinear);
    // Clamping keeps bilinear filtering from mixing opposite edges of the texture.
    texture->SetWrapMode(engine::WrapMode::Clamp);
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Material> SharedRoadMaterial() {
    if (auto material = MaterialCache().lock())
        return material;
    auto material = std::make_shared<engine::Material>("Lit");
    material->SetName("Road");
    material->SetTexture("_MainTex", MakeRoadTexture(RoadPieceMesh{}, CurrentColors()));
    // Only a weak reference is stored, so the caller has to keep the returned pointer.
    MaterialCache() = material;
    return material;
}

void SetRoadColors(const RoadColors& colors) {
    // Stored even when no material is alive, so that the next one built starts with these colours.
    CurrentColors() = colors;
    if (auto material = MaterialCache().lock()) {
        // The texture is swapped inside the existing material, so segments already holding it
        // change without being touched.
        material->SetTexture("_MainTex", MakeRoadTexture(RoadPieceMesh{}, colors));
    }
}
