#pragma once

// Base of everything the UI batch draws: a colour, whether pointer hits may land on it, and the
// geometry it fills for its rectangle. Graphics draw in hierarchy order (parents before
// children, siblings in order), so later ones are on top and win pointer hits.
//
// The drawn colour is color() * tint() with the canvas groups' alpha applied. tint() belongs to
// transitions (a button's pressed colour) and is not authored; CrossFadeColor animates it.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

class RectTransform;
class Texture;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycast_target_; }
    void SetRaycastTarget(bool v) { raycast_target_ = v; }

    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // Moves tint() to target over duration seconds (at once when duration <= 0 or there is no
    // tween service); with use_alpha false the tint's alpha is kept.
    void CrossFadeColor(Color target, float duration, bool ignore_time_scale, bool use_alpha);

    RectTransform* rectTransform() const;

    // The texture the geometry samples; null draws with plain white.
    virtual Texture* mainTexture() const { return nullptr; }
    // Fills mesh (already cleared) for the given local rectangle; colour is the final vertex
    // colour (tint and group alpha applied). pixel_scale is screen pixels per canvas unit (text
    // uses it to rasterise crisply). The default is one quad over the rectangle.
    virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float pixel_scale);
    // Whether the batch may move each quad of the geometry to whole screen pixels when the
    // graphic is drawn at its canvas's scale (text: glyph bitmaps then meet the pixel grid and
    // stay sharp).
    virtual bool SnapQuadsToPixels() const { return false; }
    // Whether a screen point inside the rectangle counts as a hit (images with holes may say no).
    virtual bool IsRaycastLocationValid(Vec2 /*local_point*/) const { return true; }

    static void Reflect(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color color_{1, 1, 1, 1};
    Color tint_{1, 1, 1, 1};
    bool raycast_target_ = true;
};

}  // namespace engine
