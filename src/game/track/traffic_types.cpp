#include "game/track/track_types.h"

void RegisterTrafficTypes() {}
