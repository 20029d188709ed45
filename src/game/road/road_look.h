#pragma once

#include <memory>

#include "platform/math/types.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

class RoadPieceMesh;

// Colours of the road surface for one theme.
struct RoadColors {
    engine::Color asphalt;
    engine::Color line;
    engine::Color kerb_a;
    engine::Color kerb_b;
    engine::Color shoulder;

    static RoadColors Rock();
    static RoadColors Desert();
};

// The road texture: across u the shoulder, kerb, asphalt with the two dashed lane lines, kerb and
// shoulder of `piece`; along v a lane dash centred on the piece (so mirrored pieces still line
// up) and one kerb stripe per half piece.
std::shared_ptr<engine::Texture2D> MakeRoadTexture(const RoadPieceMesh& piece,
                                                   const RoadColors& colors);

// The material road segments draw with, shared by every segment. Built on first use.
std::shared_ptr<engine::Material> SharedRoadMaterial();
// Switches the shared road material to a theme's colours.
void SetRoadColors(const RoadColors& colors);
