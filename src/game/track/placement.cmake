list(APPEND TRACK_SOURCES placement_types.cpp)
