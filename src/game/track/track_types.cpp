/*
 * Runs both halves of the registration, placement types before traffic types.
 */
#include "game/track/track_types.h"

void RegisterTrackTypes() {
    RegisterPlacementTypes();
    RegisterTrafficTypes();
}
