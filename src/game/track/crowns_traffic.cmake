list(APPEND TRACK_SOURCES crown_traffic_types.cpp)
