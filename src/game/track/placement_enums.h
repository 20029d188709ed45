#pragma once

#include <cstdint>

#include "platform/reflect/reflect.h"

// What kind of thing a placed object is.
enum class GObjectType : std::int32_t { Obstacle = 0, Crown = 1, Traffic = 2, PowerUp = 3 };

inline void Reflect(engine::TypeBuilder<GObjectType>& t) {
    t.Name("GObjectType")
        .Value("Obstacle", GObjectType::Obstacle)
        .Value("Crown", GObjectType::Crown)
        .Value("Traffic", GObjectType::Traffic)
        .Value("PowerUp", GObjectType::PowerUp);
}

// Lanes a placed object may be put in at random; none set means "use the grid lane".
// The values 1 and 2 are not used.
enum class PlacementPosition : std::uint8_t { None = 0, Middle = 4, LeftLane = 8, RightLane = 16 };

constexpr PlacementPosition operator|(PlacementPosition a, PlacementPosition b) {
    return static_cast<PlacementPosition>(static_cast<std::uint8_t>(a) |
                                          static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(PlacementPosition set, PlacementPosition flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

inline void Reflect(engine::TypeBuilder<PlacementPosition>& t) {
    t.Name("PlacementPosition")
        .Value("None", PlacementPosition::None)
        .Value("Middle", PlacementPosition::Middle)
        .Value("LeftLane", PlacementPosition::LeftLane)
        .Value("RightLane", PlacementPosition::RightLane);
}

// Kinds of obstacle group; a group has one, a spawner accepts a set.
enum class ObstacleType : std::int32_t { None = 0, Static = 1, Ramp = 2, Traffic = 4, Crowns = 8 };

constexpr ObstacleType operator|(ObstacleType a, ObstacleType b) {
    return static_cast<ObstacleType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(ObstacleType set, ObstacleType flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

inline void Reflect(engine::TypeBuilder<ObstacleType>& t) {
    t.Name("ObstacleType")
        .Value("None", ObstacleType::None)
        .Value("Static", ObstacleType::Static)
        .Value("Ramp", ObstacleType::Ramp)
        .Value("Traffic", ObstacleType::Traffic)
        .Value("Crowns", ObstacleType::Crowns);
}

// Authoring classification of a group's length.
enum class ObstacleDistance : std::int32_t { small = 1, medium = 2, large = 4 };

inline void Reflect(engine::TypeBuilder<ObstacleDistance>& t) {
    t.Name("ObstacleDistance")
        .Value("small", ObstacleDistance::small)
        .Value("medium", ObstacleDistance::medium)
        .Value("large", ObstacleDistance::large);
}
