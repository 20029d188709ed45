#pragma once

// Registers every track object type (placement, obstacle groups, crowns, traffic) for data files.
void RegisterTrackTypes();

// The two halves RegisterTrackTypes() calls.
void RegisterPlacementTypes();
void RegisterTrafficTypes();
