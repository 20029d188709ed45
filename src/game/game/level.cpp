/*
 * Applies a level's theme to things that live outside the level: the road colours, the scenery
 * material and the main camera's blitter. Start does this once, through the texture getters, which
 * turn the theme value into a list index with ThemeIndex.
 */
#include "game/game/level.h"

#include "game/rendering/low_res_blitter.h"
#include "game/road/road_look.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"
#include "platform/render/texture.h"

void Level::Reflect(engine::TypeBuilder<Level>& t) {
    t.Name("Level").Base<engine::Component>();
    t.Field("_currentTheme", &Level::_currentTheme);
    t.Field("_textures", &Level::_textures).Field("_lutTextures", &Level::_lutTextures);
}

// An index outside the list becomes 0: Desert (1) gives 1 in a list of two but 0 in a list of one.
// An empty list also gives 0, so a caller must check for emptiness before indexing.
int Level::ThemeIndex(std::size_t count) const {
    const int t = static_cast<int>(_currentTheme);
    return t >= 0 && static_cast<std::size_t>(t) < count ? t : 0;
}

std::shared_ptr<engine::Texture2D> Level::CurrentTexture() const {
    if (_textures.empty())
        return nullptr;
    const auto& asset = _textures[static_cast<std::size_t>(ThemeIndex(_textures.size()))];
    return asset ? asset->Texture() : nullptr;
}

std::shared_ptr<engine::Texture2D> Level::LutTexture() const {
    // The theme's index is checked against the texture list first, then against the lookups.
    if (_lutTextures.empty())
        return nullptr;
    const int t = ThemeIndex(_textures.size());
    // With one texture and two lookups, Desert has already become 0 and takes lookup 0; with two
    // textures and one lookup, t is 1 and falls back to 0 here.
    const std::size_t i = static_cast<std::size_t>(t) < _lutTextures.size() ? t : 0;
    return _lutTextures[i] ? _lutTextures[i]->Texture() : nullptr;
}

std::shared_ptr<engine::Material> Level::SceneryMaterial() {
    return engine::MaterialLibrary::Get("Scenery");
}

void Level::Start() {
    SetRoadColors(_currentTheme == Theme::Desert ? RoadColors::Desert() : RoadColors::Rock());
    if (auto texture = CurrentTexture()) {
        SceneryMaterial()->SetTexture("_MainTex", texture);
    } else {
        engine::Log::Warning("Level {0} has no scenery texture for its theme", gameObject().name());
    }
    auto lut = LutTexture();
    if (!lut) {
        engine::Log::Warning("Level {0} has no lookup texture for its theme", gameObject().name());
        // Leaves the blitter with whatever lookup texture it already had.
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (LowResBlitter* blitter = camera ? camera->GetComponent<LowResBlitter>() : nullptr) {
        blitter->SetLutTexture(lut);
    }
}
