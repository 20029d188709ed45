#pragma once

namespace com::kestrune::ui {

// Registers for data files the list bindings, the spawner, the carousel and the snapping
// components (and the binding core, value bindings, toolkit types they stand on must be
// registered too: RegisterValueBindingTypes() and the engine's UI registrations).
void RegisterListAndScrollTypes();

}  // namespace com::kestrune::ui
