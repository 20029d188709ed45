#pragma once

// The layer of the bullets and the magnet's volume: they meet what lies on the road, never the
// road itself (a sphere against a segment's triangles every physics step is costly) nor each
// other.
inline constexpr int kPowerUpLayer = 9;

// Makes the power-up components and records known to data files, and names the power-up layer.
void RegisterPowerUpTypes();

// Keeps the power-up layer apart from the road and from itself in the current physics world
// (nothing without one).
void SeparatePowerUpLayer();
