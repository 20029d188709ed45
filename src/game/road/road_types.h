#pragma once

// Makes the road's components and assets known to data files, and names the "road" layer.
void RegisterRoadTypes();

// The layer road segments are on; the car's ground probe casts against it.
inline constexpr int kRoadLayer = 8;
