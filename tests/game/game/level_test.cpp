/*
 * Checks which scenery texture and lookup texture a Level takes from its two lists for a given
 * theme, and that the choice reaches the camera's blitter and the shared scenery material. The
 * level tests make the camera first, then the level, and step a frame before they read anything.
 * The last test has no level at all: it ends a run on a bare Game and looks at the score system
 * and the menu.
 */
#include "game/game/level.h"

#include <gtest/gtest.h>

#include "game/game/drift_ui_binding.h"
#include "game/game/game.h"
#include "game/progression/score_progression_system.h"
#include "game/rendering/low_res_blitter.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"
#include "platform/render/texture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::AssetRef;
using engine::GameObject;

// The tests compare textures by identity and not by their pixels, so a colour and a small size are
// enough.
AssetRef<ThemeTexture> Ground(engine::Color a) {
    auto t = std::make_shared<ThemeTexture>();
    t->colorA = a;
    t->size = 4;
    return AssetRef<ThemeTexture>(t);
}

AssetRef<ThemeLut> Lut(engine::Color tint) {
    auto l = std::make_shared<ThemeLut>();
    l->tint = tint;
    return AssetRef<ThemeLut>(l);
}

class Levels : public testing_support::EngineFixture {
protected:
    Level& MakeLevel(Theme theme, std::vector<AssetRef<ThemeTexture>> textures,
                     std::vector<AssetRef<ThemeLut>> luts) {
        GameObject& o = GameObject::Create("level");
        // The object stays inactive until the theme and both lists are filled, so the level does
        // not come alive with empty fields.
        o.SetActive(false);
        auto& level = o.AddComponent<Level>();
        level._currentTheme = theme;
        level._textures = std::move(textures);
        level._lutTextures = std::move(luts);
        o.SetActive(true);
        return level;
    }
    // The level is not handed this camera, so the tests also cover that it finds the blitter by
    // itself.
    LowResBlitter& MakeCamera() {
        GameObject& o = GameObject::Create("camera");
        o.SetTag("MainCamera");
        o.AddComponent<engine::Camera>();
        return o.AddComponent<LowResBlitter>();
    }
};

TEST_F(Levels, TheThemePicksItsEntryOrFallsBackToTheFirst) {
    auto rock = Ground(engine::Color::Black);
    auto desert = Ground(engine::Color::White);
    auto rock_lut = Lut(engine::Color::White);
    auto desert_lut = Lut(engine::Color{1, 0.5f, 0.5f, 1});
    struct Case {
        Theme theme;
        std::vector<AssetRef<ThemeTexture>> textures;
        std::vector<AssetRef<ThemeLut>> luts;
        // These point at the refs declared above, which outlive the table, so each case names the
        // very asset it expects.
        const AssetRef<ThemeTexture>* texture;
        const AssetRef<ThemeLut>* lut;
    };
    // The fallback works one way. With one texture and two lookups, Desert takes texture 0 and
    // then lookup 0, though lookup 1 exists, so that the pair still matches. With two textures and
    // one lookup, it keeps texture 1 and only the lookup drops to 0.
    const Case cases[] = {
        {Theme::Desert, {rock, desert}, {rock_lut, desert_lut}, &desert, &desert_lut},
        {Theme::Rock, {rock, desert}, {rock_lut, desert_lut}, &rock, &rock_lut},
        // Only one texture: theme 1 falls back to texture 0, and so does its lookup.
        {Theme::Desert, {rock}, {rock_lut, desert_lut}, &rock, &rock_lut},
        {Theme::Desert, {rock, desert}, {rock_lut}, &desert, &rock_lut},
    };
    for (const auto& c : cases) {
        // Each case gets its own engine, so no camera or level of an earlier case can be found by
        // the next.
        engine::Engine world;
        LowResBlitter& blitter = MakeCamera();
        // The scenery's renderers hold the shared material in a level; here the test does.
        auto scenery = Level::SceneryMaterial();
        Level& level = MakeLevel(c.theme, c.textures, c.luts);
        world.Step(1.0f / 60);
        EXPECT_EQ(level.CurrentTexture(), (*c.texture)->Texture());
        EXPECT_EQ(level.LutTexture(), (*c.lut)->Texture());
        EXPECT_EQ(blitter.LutTexture(), (*c.lut)->Texture());
        EXPECT_EQ(scenery->GetTexture("_MainTex"), (*c.texture)->Texture());
    }
}

// An empty list leaves not even entry 0 to fall back on, so both textures stay null and each list
// gets its own warning.
TEST_F(Levels, EmptyListsSetNothingAndWarn) {
    LowResBlitter& blitter = MakeCamera();
    testing_support::LogCapture log;
    Level& level = MakeLevel(Theme::Desert, {}, {});
    Frames(1);
    EXPECT_EQ(level.CurrentTexture(), nullptr);
    EXPECT_EQ(blitter.LutTexture(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Level level has no scenery texture for its theme"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Level level has no lookup texture for its theme"));
}

TEST_F(Levels, EndingARunWithoutOneStillClosesItAndShowsTheResults) {
    GameObject& o = GameObject::Create("game");
    o.SetActive(false);
    auto& score = o.AddComponent<ScoreProgressionSystem>();
    auto& menu = o.AddComponent<DriftUIBinding>();
    auto& game = o.AddComponent<Game>();
    game._scoreProgressionSystem = &score;
    game._driftUIBinding = &menu;
    o.SetActive(true);
    testing_support::LogCapture log;
    // No frame is stepped after this call: the run is counted and the menu moved before it
    // returns.
    game.GameEnded();
    EXPECT_EQ(score.RunsEnded(), 1);
    EXPECT_EQ(menu.CurrentMenuState(), DriftUIBinding::MenuState::DeathScreen);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "moving from MainMenu to DeathScreen"));
}

}  // namespace
