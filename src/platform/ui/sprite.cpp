/*
 * Gives images a texture and a pixel region. A sprite filled from a data file starts as names and
 * fields, which Resolve() turns into a texture on the first call to texture(), SharedTexture(),
 * rect() or uv(); one constructed with a texture skips that step. Built-in names go through
 * Builtin(), whose shared sprites point into the text engine's atlas, and Resolve() copies their
 * texture, region and border. rect() falls back to the whole texture when no region is set, and
 * uv() divides that result by the texture size.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/serialize/asset_database.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/ui_shapes.h"

namespace engine {

namespace {

// Clamping stops filtering at the border from blending in texels of the opposite side.
std::shared_ptr<Texture2D> ShapeTexture(BuiltinShape shape, int size, int param) {
    auto texture = Texture2D::FromPixels(size, size, ShapePixels(shape, size, param));
    if (texture)
        texture->SetWrapMode(WrapMode::Clamp);
    return texture;
}

}  // namespace

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
    t.Name("Sprite").Namespace("engine").Factory();
    t.Field("builtin", &Sprite::builtin_);
    t.Field("texture", &Sprite::texture_path_);
    t.Property(
        "rect",
        [](const Sprite& s) { return Vec4(s.rect_.x, s.rect_.y, s.rect_.width, s.rect_.height); },
        [](Sprite& s, Vec4 v) {
            s.rect_ = Rect{v.x, v.y, v.z, v.w};
        });
    t.Field("border", &Sprite::border_);
    t.Field("name", &Sprite::name_);
}

// Marked resolved from the start, so Resolve() leaves the given texture, rect and border alone.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vec4 border, std::string name)
    : texture_(std::move(texture)),
      resolved_(true),
      rect_(rect),
      border_(border),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec4 border,
                                       std::string name) {
    return std::make_shared<Sprite>(std::move(texture), rect, border, std::move(name));
}

std::shared_ptr<Sprite> Sprite::RoundedRect(int size, int radius) {
    size = std::max(size, 4);
    // The minimum size of 4 above keeps the upper bound here at 1 or more, so the clamp range is
    // valid.
    radius = std::clamp(radius, 0, size / 2 - 1);
    // The border stays below half the size, so the left and right borders leave a centre to
    // stretch: size 64 with radius 16 gives min(20, 31) = 20, with radius 30 it gives min(34, 31)
    // = 31.
    const float b = static_cast<float>(std::min(radius + 4, size / 2 - 1));
    return Create(ShapeTexture(BuiltinShape::RoundedRect, size, radius), {}, Vec4(b),
                  "RoundedRect");
}

std::shared_ptr<Sprite> Sprite::Builtin(std::string_view name) {
    // Regions of the shared UI atlas, made once and shared; made again if the atlas was
    // replaced (TextEngine::Reset), so they keep batching with text and plain colours.
    struct Entry {
        std::string_view name;
        std::shared_ptr<Sprite> sprite;
    };
    static Entry entries[] = {
        {"White", nullptr}, {"RoundedRect", nullptr}, {"Circle", nullptr}, {"Checkmark", nullptr}};
    for (Entry& e : entries) {
        if (e.name != name)
            continue;
        TextEngine& atlas_owner = TextEngine::Get();
        const std::shared_ptr<Texture2D>& atlas = atlas_owner.Atlas();
        // Comparing the texture itself is what detects a replaced atlas. Sprites handed out
        // earlier keep their old texture, since the entry gets a new object rather than a change
        // to the old one.
        if (e.sprite && e.sprite->texture_ == atlas)
            return e.sprite;
        if (name == "White") {
            e.sprite = Create(atlas, atlas_owner.WhiteRect(), Vec4(0.0f), "White");
        } else if (name == "RoundedRect") {
            e.sprite = Create(atlas, atlas_owner.ShapeRect(BuiltinShape::RoundedRect),
                              Vec4(static_cast<float>(kRoundedBorder)), "RoundedRect");
        } else if (name == "Circle") {
            e.sprite =
                Create(atlas, atlas_owner.ShapeRect(BuiltinShape::Circle), Vec4(0.0f), "Circle");
        } else {
            e.sprite = Create(atlas, atlas_owner.ShapeRect(BuiltinShape::Checkmark), Vec4(0.0f),
                              "Checkmark");
        }
        return e.sprite;
    }
    Log::Error("Unknown built-in sprite {0}", name);
    return nullptr;
}

void Sprite::Resolve() const {
    if (resolved_)
        return;
    // Set before any work, so a failed lookup or load is not repeated, or logged again, on each
    // later call.
    resolved_ = true;
    if (!builtin_.empty()) {
        if (auto s = Builtin(builtin_)) {
            texture_ = s->texture_;
            // The built-in's region of the atlas; a rect in the file is relative to it.
            const Rect region = s->rect_;
            // With the region at (100, 200), a file rect of (8, 8, 16, 16) becomes (108, 208, 16,
            // 16). A rect with no width or height takes the full region. Running this twice would
            // add the offset twice, which resolved_ prevents.
            rect_ = rect_.width > 0 && rect_.height > 0
                        ? Rect{region.x + rect_.x, region.y + rect_.y, rect_.width, rect_.height}
                        : region;
            // A built-in's slice border applies unless the file set one.
            if (border_ == Vec4(0.0f))
                border_ = s->border_;
        }
        return;
    }
    if (texture_path_.empty())
        return;
    // Any ".." is refused, even inside a file name, and so is a leading slash. The sprite then has
    // no texture.
    if (texture_path_.find("..") != std::string::npos || texture_path_.front() == '/') {
        Log::Error("Sprite texture path {0} must stay inside the assets folder", texture_path_);
        return;
    }
    AssetDatabase* assets = AssetDatabase::Current();
    // With a root of "assets", "ui/star.png" loads "assets/ui/star.png"; without a current
    // database the path is used as written.
    const std::string path = assets ? assets->Root() + "/" + texture_path_ : texture_path_;
    texture_ = Texture2D::Load(path);
}

Texture2D* Sprite::texture() const {
    Resolve();
    return texture_.get();
}

const std::shared_ptr<Texture2D>& Sprite::SharedTexture() const {
    Resolve();
    return texture_;
}

Rect Sprite::rect() const {
    Resolve();
    // Both sides must be positive for the region to count, so a rect with only one of them set
    // also means the whole texture.
    if (rect_.width > 0 && rect_.height > 0)
        return rect_;
    if (!texture_)
        return Rect{};
    return Rect{0, 0, static_cast<float>(texture_->width()),
                static_cast<float>(texture_->height())};
}

Vec4 Sprite::uv() const {
    const Rect r = rect();
    Resolve();
    // Avoids dividing by zero; the full 0..1 range stands in when there is no usable texture.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0)
        return Vec4(0, 0, 1, 1);
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // A region (64, 0, 64, 32) of a 256 x 128 texture gives (0.25, 0, 0.5, 0.25).
    return Vec4(r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h);
}

}  // namespace engine
