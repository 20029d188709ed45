#pragma once

#include <memory>
#include <vector>

#include "game/game/theme.h"
#include "game/rendering/theme_textures.h"
#include "game/track/level_theme.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"
#include "platform/serialize/asset_ref.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

// One per level scene: the level's theme, and the scenery texture and colour-grading lookup
// texture that follow it. When first active it puts the theme's texture on the shared scenery
// material, the lookup texture on the main camera's blit, and the theme's colours on the road.
class Level : public engine::Component, public LevelThemeSource {
public:
    static Level* Instance() { return instance_.Get(); }

    Theme CurrentTheme() const { return _currentTheme; }
    void SetCurrentTheme(Theme theme) { _currentTheme = theme; }
    // The obstacle display lists follow it.
    Theme LevelTheme() const override { return _currentTheme; }

    // Entry t of the texture list for theme value t, or entry 0 when there are fewer; null (and
    // a warning when first active) when the list is empty.
    std::shared_ptr<engine::Texture2D> CurrentTexture() const;
    std::shared_ptr<engine::Texture2D> LutTexture() const;

    // The shared material of the scenery; the level sets its "_MainTex".
    static std::shared_ptr<engine::Material> SceneryMaterial();

    void Awake() override { instance_.Set(this); }
    void Start() override;

    Theme _currentTheme = Theme::Rock;
    std::vector<engine::AssetRef<ThemeTexture>> _textures;
    std::vector<engine::AssetRef<ThemeLut>> _lutTextures;

    static void Reflect(engine::TypeBuilder<Level>& t);

private:
    int ThemeIndex(std::size_t count) const;
    static inline engine::InstanceSlot<Level> instance_;
};
