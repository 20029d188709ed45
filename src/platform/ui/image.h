#pragma once

// An image: a sprite (or plain colour when it has none) drawn simple, 9-sliced or filled.
//
// Filled images show fillAmount (0..1) of the sprite:
//   Horizontal  origin 0 left, 1 right
//   Vertical    origin 0 bottom, 1 top
//   Radial90    a quarter sweep about a corner; origin 0 bottom-left, 1 top-left,
//               2 top-right, 3 bottom-right
//   Radial180   a half sweep about an edge's midpoint; origin 0 bottom, 1 left, 2 top, 3 right
//   Radial360   a full sweep about the centre, starting at origin 0 bottom, 1 right, 2 top,
//               3 left
// fillClockwise picks the sweep direction of the radial kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/serialize/asset_ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace engine {

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
void Reflect(TypeBuilder<ImageType>& t);
void Reflect(TypeBuilder<FillMethod>& t);

class Image : public Graphic {
public:
    Image() = default;
    Image(const Image&) = default;

    Sprite* sprite() const { return sprite_.Get(); }
    const AssetRef<Sprite>& spriteRef() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    void SetSpriteRef(const AssetRef<Sprite>& sprite) { sprite_ = sprite; }

    ImageType type() const { return image_type_; }
    void SetType(ImageType t) { image_type_ = t; }
    FillMethod fillMethod() const { return fill_method_; }
    void SetFillMethod(FillMethod m) { fill_method_ = m; }
    int fillOrigin() const { return fill_origin_; }
    void SetFillOrigin(int o) { fill_origin_ = o; }
    float fillAmount() const { return fill_amount_; }
    void SetFillAmount(float a) { fill_amount_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool fillClockwise() const { return fill_clockwise_; }
    void SetFillClockwise(bool v) { fill_clockwise_ = v; }
    bool preserveAspect() const { return preserve_aspect_; }
    void SetPreserveAspect(bool v) { preserve_aspect_ = v; }
    bool fillCenter() const { return fill_center_; }
    void SetFillCenter(bool v) { fill_center_ = v; }
    // Slice borders are sprite pixels times this, in local units.
    float pixelsPerUnitMultiplier() const { return pixels_per_unit_; }
    void SetPixelsPerUnitMultiplier(float v) { pixels_per_unit_ = v > 0 ? v : 1; }

    // The sprite's pixel size (0 x 0 without a sprite): what layouts ask for.
    Vec2 NativeSize() const;
    void SetNativeSize();

    Texture* mainTexture() const override;
    void PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float pixel_scale) override;

    static void Reflect(TypeBuilder<Image>& t);

private:
    Rect AspectRect(const Rect& rect) const;

    AssetRef<Sprite> sprite_;
    ImageType image_type_ = ImageType::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    int fill_origin_ = 0;
    float fill_amount_ = 1.0f;
    bool fill_clockwise_ = true;
    bool preserve_aspect_ = false;
    bool fill_center_ = true;
    float pixels_per_unit_ = 1.0f;
};

// A texture drawn whole, or the uvRect part of it (x, y, width, height in 0..1).
class RawImage : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    // A shared texture by name ("white", "gray", ...; see DefaultTexture), for data files.
    const std::string& textureName() const { return texture_name_; }
    void SetTextureName(const std::string& name);
    Rect uvRect() const { return uv_rect_; }
    void SetUvRect(const Rect& r) { uv_rect_ = r; }

    Texture* mainTexture() const override { return texture_.get(); }
    void PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float pixel_scale) override;

    static void Reflect(TypeBuilder<RawImage>& t);

private:
    std::shared_ptr<Texture> texture_;
    std::string texture_name_;
    Rect uv_rect_{0, 0, 1, 1};
};

}  // namespace engine
