#pragma once

namespace com::kestrune::ui {

// The animated bindings, the tween bindings and the clip binding, with what they stand on (the
// component tweens and the clip player). RegisterValueBindingTypes() calls it.
void RegisterAnimatedBindingTypes();

}  // namespace com::kestrune::ui
