/*
 * Binds the names used in data files to the members of the road piece, piece set and theme types,
 * so renaming a quoted string cuts existing data off from its member.
 */
#include "game/road/road_piece_config.h"

void RoadPiece::Reflect(engine::TypeBuilder<RoadPiece>& t) {
    t.Name("RoadPiece").Field("mesh", &RoadPiece::mesh);
}

void RoadPieceConfig::Reflect(engine::TypeBuilder<RoadPieceConfig>& t) {
    t.Name("RoadPieceConfig");
    t.Field("_roadPieces", &RoadPieceConfig::_roadPieces);
    t.Field("_meshScale", &RoadPieceConfig::_meshScale);
}

void ThemeData::Reflect(engine::TypeBuilder<ThemeData>& t) {
    t.Name("ThemeData");
    t.Field("themeName", &ThemeData::themeName).Field("themeSkyBox", &ThemeData::themeSkyBox);
    t.Field("roadTheme", &ThemeData::roadTheme);
}
