/*
 * Defines the road layer, registers the road's components and asset types, and then bounds the
 * numeric fields and list sizes that drive how much geometry is built.
 */
#include "game/road/road_types.h"

#include "game/road/pooling_system.h"
#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/road/road_piece_config.h"
#include "game/road/road_preview_rider.h"
#include "game/road/segment_ground.h"
#include "platform/core/layers.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/field_limits.h"
#include "platform/spline/spline_computer.h"

void RegisterRoadTypes() {
    engine::Layers::Define(kRoadLayer, "road");
    engine::RegisterComponent<engine::SplineComputer>();
    engine::RegisterComponent<PoolingSystem>();
    engine::RegisterComponent<RoadMesh>();
    engine::RegisterComponent<RoadManager>();
    engine::RegisterComponent<RoadPreviewRider>();
    engine::RegisterComponent<SegmentGround>();
    engine::RegisterType<RoadPieceMesh>();
    engine::RegisterType<RoadPieceConfig>();
    engine::RegisterType<ThemeData>();

    // Sizes that decide how large a segment's meshes, collision tree and arc-length table get
    // when it is built: a slip in a data file keeps the default instead of stalling a load.
    using engine::SetFieldLimit;
    using engine::TypeOf;
    const auto& spline = TypeOf<engine::SplineComputer>();
    SetFieldLimit(spline, "sampleRate", {1, engine::SplineComputer::kMaxSampleRate});
    SetFieldLimit(spline, "points", {0, engine::SplineComputer::kMaxPoints});
    const auto& piece = TypeOf<RoadPieceMesh>();
    // These two minimums match the floors in RoadPieceMesh::Build. At the extremes, length 200
    // with rows 0.05 apart, a piece has about 4,001 rows of eight vertices.
    SetFieldLimit(piece, "length", {0.01, 200});
    SetFieldLimit(piece, "rowSpacing", {0.05, 50});
    // The minimum stays above zero because kerbs and shoulders may both be 0, and TotalWidth, a
    // divisor for the texture coordinates, would then be the road width alone.
    SetFieldLimit(piece, "roadWidth", {0.01, 100});
    SetFieldLimit(piece, "kerbWidth", {0, 20});
    SetFieldLimit(piece, "shoulderWidth", {0, 100});
    SetFieldLimit(piece, "shoulderDrop", {-50, 50});
    SetFieldLimit(TypeOf<RoadPieceConfig>(), "_roadPieces", {0, 64});
}
