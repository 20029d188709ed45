list(APPEND TRACK_SOURCES traffic_types.cpp)
