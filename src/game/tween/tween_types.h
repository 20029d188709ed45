#pragma once

namespace com::kestrune::tween {

// The settings assets and tween components, for data files.
void RegisterTweenTypes();

}  // namespace com::kestrune::tween
