#pragma once

// The binding framework's registration list: makes its types findable by name and its
// components creatable from data files (UI layouts). Call once at start-up, before loading UI.

namespace com::kestrune::ui {

void RegisterBindingTypes();

}  // namespace com::kestrune::ui
