#pragma once

// The registration list of the value bindings (text, visibility, clicks, widgets): makes them
// creatable from UI layouts by their names. Call once at start-up, after RegisterBindingTypes.

namespace com::kestrune::ui {

void RegisterValueBindingTypes();

}  // namespace com::kestrune::ui
