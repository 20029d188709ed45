#pragma once

// A region of a texture used by images, with an optional 9-slice border. Sprites are tuning
// assets in data files ({"type": "Sprite", "fields": {...}}): either a built-in procedural
// sprite by name ("builtin": "RoundedRect") or an image file under assets ("texture":
// "ui/icons/star.png") with an optional "rect" (pixels, [x, y, w, h]; empty = whole image) and
// "border" ([left, bottom, right, top] pixels). The texture is made or loaded on first use.
//
// Built-in sprites (regions of the shared UI atlas, so they batch with text and plain colours):
// "White" (plain), "RoundedRect" (64 px with a 16 px corner radius and a 20 px slice border:
// rounded panels and buttons), "Circle" (64 px disc), "Checkmark" (a tick on transparency).

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {

class Texture2D;

class Sprite {
public:
    Sprite() = default;
    // rect empty: the whole texture.
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect = {}, Vec4 border = Vec4(0.0f),
           std::string name = {});

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vec4 border = Vec4(0.0f), std::string name = {});
    // A built-in sprite by name; null (logged as "Unknown built-in sprite <name>") otherwise.
    static std::shared_ptr<Sprite> Builtin(std::string_view name);
    // A white rounded rectangle of size x size pixels with the given corner radius, its slice
    // border at the radius plus a little so corners never stretch.
    static std::shared_ptr<Sprite> RoundedRect(int size, int radius);

    // Null when the file could not be loaded (logged once).
    Texture2D* texture() const;
    const std::shared_ptr<Texture2D>& SharedTexture() const;
    // In texture pixels.
    Rect rect() const;
    // Left, bottom, right, top in pixels.
    Vec4 border() const { return border_; }
    // The rect in texture coordinates: (u min, v min, u max, v max).
    Vec4 uv() const;
    const std::string& name() const { return name_; }

    static void Reflect(TypeBuilder<Sprite>& t);

private:
    void Resolve() const;

    mutable std::shared_ptr<Texture2D> texture_;
    mutable bool resolved_ = false;
    std::string builtin_;
    std::string texture_path_;
    mutable Rect rect_{};        // a built-in fills in its atlas region on first use
    mutable Vec4 border_{0.0f};  // a built-in fills it in on first use
    std::string name_;
};

}  // namespace engine
