/*
 * One call fills the component registry for the whole game: it runs the registration functions of
 * the separate areas and registers the other types directly. Classes attached to game objects,
 * such as Game and Level, go in with RegisterComponent; plain reflected data, such as LevelConfig,
 * goes in with RegisterType. Fields are described in the types' own Reflect functions, as with
 * Game and Level, so a new field is added there.
 */
#include "game/game/game_types.h"

#include "game/analytics/analytics_init.h"
#include "game/audio/audio_manager.h"
#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/game/level.h"
#include "game/game/level_config.h"
#include "game/game/scene_loader.h"
#include "game/powerups/car_power_up.h"
#include "game/powerups/powerup_types.h"
#include "game/progression/progression_clock_types.h"
#include "game/progression/score_progression_config.h"
#include "game/progression/score_progression_system.h"
#include "game/rendering/fog_follower.h"
#include "game/rendering/fog_script.h"
#include "game/rendering/low_res_blitter.h"
#include "game/rendering/performance_manager.h"
#include "game/rendering/render_depth.h"
#include "game/rendering/theme_textures.h"
#include "game/road/road_types.h"
#include "game/screens/death_screen_context.h"
#include "game/screens/game_context.h"
#include "game/screens/loading_screen_context.h"
#include "game/screens/main_menu.h"
#include "game/track/track_types.h"
#include "game/ui/binding_types.h"
#include "game/utils/utils_types.h"
#include "game/vehicle/vehicle_types.h"
#include "platform/serialize/component_registry.h"

void RegisterGameTypes() {
    RegisterRoadTypes();
    RegisterVehicleTypes();
    RegisterTrackTypes();
    RegisterAnalyticsTypes();
    RegisterUtilsTypes();
    // SceneLoader holds its level list as an asset reference to LevelConfig, so the two
    // registrations belong together; dropping this one would leave that reference without a
    // registered type.
    engine::RegisterType<LevelConfig>();
    engine::RegisterComponent<SceneLoader>();
    engine::RegisterComponent<Game>();
    // The screens' contexts, before the menu state machine that exposes them.
    com::kestrune::ui::RegisterBindingTypes();
    engine::RegisterType<GameContext>();
    engine::RegisterType<MainMenu>();
    engine::RegisterType<DeathScreenContext>();
    engine::RegisterType<LoadingScreenContext>();
    engine::RegisterComponent<DriftUIBinding>();
    engine::RegisterType<ScoreProgressionSystemConfig>();
    engine::RegisterComponent<ScoreProgressionSystem>();
    RegisterClockAndCarTypes();
    engine::RegisterComponent<AudioManager>();
    RegisterPowerUpTypes();
    engine::RegisterComponent<Level>();
    engine::RegisterComponent<LowResBlitter>();
    engine::RegisterComponent<FogFollower>();
    engine::RegisterComponent<PerformanceManager>();
    engine::RegisterComponent<FogScript>();
    engine::RegisterComponent<RenderDepth>();
    // Level's _textures and _lutTextures refer to assets of these two types, so they are needed
    // along with the component that reads them.
    engine::RegisterType<ThemeTexture>();
    engine::RegisterType<ThemeLut>();
}
