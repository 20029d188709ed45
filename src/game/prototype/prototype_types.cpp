/*
 * Registers the prototype's classes with the engine in one call and then limits one field of
 * Recorder. The limit comes last, after the type it applies to has been registered.
 */
#include "game/prototype/prototype_types.h"

#include "game/prototype/car_physics.h"
#include "game/prototype/car_spline.h"
#include "game/prototype/car_testing_tool.h"
#include "game/prototype/car_visuals.h"
#include "game/prototype/drift_player.h"
#include "game/prototype/filming_script.h"
#include "game/prototype/player_camera.h"
#include "game/prototype/prototype_data.h"
#include "game/prototype/recorder.h"
#include "game/prototype/spectator_camera.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/field_limits.h"

void RegisterPrototypeTypes() {
    engine::RegisterComponent<DriftPlayer>();
    engine::RegisterComponent<CarSpline>();
    engine::RegisterComponent<CarVisuals>();
    engine::RegisterComponent<CarPhysics>();
    engine::RegisterComponent<Recorder>();
    engine::RegisterComponent<PlayerCamera>();
    engine::RegisterComponent<CarTestingTool>();
    engine::RegisterComponent<FilmingScript>();
    engine::RegisterComponent<SpectatorCamera>();
    // These three do not derive from Component, so they are registered as plain types.
    // PlayerCamera, for example, refers to CameraData through an AssetRef instead of finding it on
    // an object.
    engine::RegisterType<CarPrototypeData>();
    engine::RegisterType<SettingsData>();
    engine::RegisterType<CameraData>();
    // The recording's size decides what is allocated at start-up.
    engine::SetFieldLimit(engine::TypeOf<Recorder>(), "_arraySize", {0, Recorder::kMaxArraySize});
}
