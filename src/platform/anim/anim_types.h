#pragma once

namespace engine {

// Clips (tuning assets) and the ClipPlayer component, for data files.
void RegisterAnimTypes();

}  // namespace engine
