#pragma once

#include <string>
#include <vector>

#include "game/road/road_piece_mesh.h"
#include "platform/serialize/asset_ref.h"

// One road piece mesh of a set.
struct RoadPiece {
    engine::AssetRef<RoadPieceMesh> mesh;
    static void Reflect(engine::TypeBuilder<RoadPiece>& t);
};

// A set of road pieces a segment can lay along its spline.
class RoadPieceConfig {
public:
    const std::vector<RoadPiece>& RoadPieces() const { return _roadPieces; }
    engine::Vec2 MeshScale() const { return _meshScale; }

    std::vector<RoadPiece> _roadPieces;
    engine::Vec2 _meshScale{0, 0};

    static void Reflect(engine::TypeBuilder<RoadPieceConfig>& t);
};

// Authoring data pairing a theme name with a sky material and a set of road pieces.
struct ThemeData {
    std::string themeName;
    std::string themeSkyBox;  // name of the sky material
    engine::AssetRef<RoadPieceConfig> roadTheme;
    static void Reflect(engine::TypeBuilder<ThemeData>& t);
};
