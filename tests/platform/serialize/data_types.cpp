/*
 * Lists the enum names that data files may use and registers the test types with the engine, which
 * must happen before a file naming them is read.
 */
#include "data_types.h"

#include "platform/serialize/component_registry.h"

namespace data_test {

void Reflect(engine::TypeBuilder<Theme>& t) {
    t.Name("Theme")
        .Namespace("data_test")
        .Value("Rock", Theme::Rock)
        .Value("Desert", Theme::Desert);
}

// The values are separate bits, so a file can join names, as in "Left|Right".
void Reflect(engine::TypeBuilder<Placement>& t) {
    t.Name("Placement").Namespace("data_test");
    t.Value("None", Placement::None).Value("Left", Placement::Left);
    t.Value("Center", Placement::Center).Value("Right", Placement::Right);
}

// Gear is not registered by itself here. It is reached through the fields that hold it.
void RegisterDataTestTypes() {
    engine::RegisterComponent<Everything>();
    engine::RegisterComponent<CameraRig>();
    engine::RegisterType<CarTuning>();
    engine::RegisterType<RaceTuning>();
}

}  // namespace data_test
