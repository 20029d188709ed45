/*
 * Makes the placement enums, components and plain data types known to the engine, so that data
 * files can use them. Traffic types have their own registration function.
 */
#include "game/track/destructable_cube.h"
#include "game/track/gem.h"
#include "game/track/gem_data.h"
#include "game/track/gobject.h"
#include "game/track/hover_visual.h"
#include "game/track/obstacle.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/obstacle_spawner.h"
#include "game/track/obstacle_theme_data.h"
#include "game/track/placed_objects.h"
#include "game/track/track_types.h"
#include "platform/serialize/component_registry.h"

void RegisterPlacementTypes() {
    // Enums go through RegisterType, which describes them by the free Reflect overloads beside
    // their definitions.
    engine::RegisterType<GObjectType>();
    engine::RegisterType<PlacementPosition>();
    engine::RegisterType<ObstacleType>();
    engine::RegisterType<ObstacleDistance>();
    engine::RegisterComponent<GObject>();
    // This type and the next three name GObject as their base, which is registered just before
    // them.
    engine::RegisterComponent<StaticObstacle>();
    engine::RegisterComponent<Tree>();
    engine::RegisterComponent<FallingRock>();
    engine::RegisterComponent<Jump>();
    engine::RegisterComponent<Gem>();
    engine::RegisterComponent<HoverVisual>();
    engine::RegisterComponent<Obstacle>();
    engine::RegisterComponent<ObstacleManager>();
    engine::RegisterComponent<ObstacleSpawner>();
    engine::RegisterComponent<DestructableCube>();
    engine::RegisterComponent<ObstacleParticleSystem>();
    // Plain values held inside other objects, not components; ObstacleThemeData holds a vector of
    // ObstacleList.
    engine::RegisterType<ObstacleList>();
    engine::RegisterType<ObstacleThemeData>();
    engine::RegisterType<GemData>();
}
