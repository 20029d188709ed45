drift_test(traffic_tests
    SOURCES traffic_placement_test.cpp traffic_drive_test.cpp traffic_contact_test.cpp
            traffic_data_test.cpp
    DEPS game_track)
drift_test(traffic_alloc_tests
    SOURCES traffic_alloc_test.cpp ${PROJECT_SOURCE_DIR}/tests/support/allocation_counter.cpp
    DEPS game_track)
