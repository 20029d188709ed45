# Placement, obstacle groups, spawners, display lists and crowns.
drift_test(track_tests
    SOURCES gobject_test.cpp obstacle_test.cpp display_test.cpp gem_test.cpp road_link_test.cpp data_file_test.cpp
            look_pool_test.cpp
    DEPS game_track game_vehicle game_road platform_physics platform_tween)
drift_test(track_alloc_tests
    SOURCES steady_alloc_test.cpp ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp
    DEPS game_track game_vehicle game_road platform_physics platform_tween)
