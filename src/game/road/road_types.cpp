#include "game/road/road_types.h"

#include "game/road/pooling_system.h"
#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/road/road_piece_config.h"
#include "game/road/road_preview_rider.h"
#include "game/road/segment_ground.h"
#include "platform/core/layers.h"
#include "platform/serialize/component_registry.h"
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
}
