# Road-grid placement, obstacle groups and their spawners, crowns.
list(APPEND TRACK_SOURCES
    placement_types.cpp gobject.cpp obstacle.cpp obstacle_manager.cpp obstacle_spawner.cpp
    obstacle_theme_data.cpp placed_objects.cpp gem.cpp hover_visual.cpp destructable_cube.cpp
    obstacle_particle_system.cpp look_pool.cpp burst_copy.cpp)
