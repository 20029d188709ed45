list(APPEND TRACK_SOURCES traffic.cpp traffic_particle_system.cpp traffic_types.cpp)
