#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/serialize/asset_database.h"

namespace engine {

namespace {

// Coverage of a pixel centre at distance d outside a shape's edge (negative inside), with a
// one-pixel soft edge so curves do not look jagged.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

std::shared_ptr<Texture2D> WhiteShape(int size,
                                      float (*distance)(float x, float y, int size, int param),
                                      int param) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float a = Coverage(distance(x + 0.5f, y + 0.5f, size, param));
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    auto texture = Texture2D::FromPixels(size, size, rgba);
    if (texture)
        texture->SetWrapMode(WrapMode::Clamp);
    return texture;
}

float RoundedRectDistance(float x, float y, int size, int radius) {
    const float half = size * 0.5f;
    const float r = static_cast<float>(radius);
    const float qx = std::abs(x - half) - (half - r);
    const float qy = std::abs(y - half) - (half - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float CircleDistance(float x, float y, int size, int /*unused*/) {
    const float half = size * 0.5f;
    return std::hypot(x - half, y - half) - half;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

float CheckmarkDistance(float x, float y, int size, int thickness) {
    const float s = static_cast<float>(size);
    const Vec2 p(x, y);
    const Vec2 a(0.18f * s, 0.52f * s), b(0.42f * s, 0.26f * s), c(0.84f * s, 0.74f * s);
    return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - thickness * 0.5f;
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
    radius = std::clamp(radius, 0, size / 2 - 1);
    const float b = static_cast<float>(std::min(radius + 4, size / 2 - 1));
    return Create(WhiteShape(size, &RoundedRectDistance, radius), {}, Vec4(b), "RoundedRect");
}

std::shared_ptr<Sprite> Sprite::Builtin(std::string_view name) {
    // Made once per process and shared: textures keep their pixels on the CPU and re-upload to
    // a new context on their own.
    static std::shared_ptr<Sprite> white, rounded, circle, check;
    if (name == "White") {
        if (!white)
            white = Create(DefaultTexture("white"), {}, Vec4(0.0f), "White");
        return white;
    }
    if (name == "RoundedRect") {
        if (!rounded)
            rounded = RoundedRect(64, 16);
        return rounded;
    }
    if (name == "Circle") {
        if (!circle)
            circle = Create(WhiteShape(64, &CircleDistance, 0), {}, Vec4(0.0f), "Circle");
        return circle;
    }
    if (name == "Checkmark") {
        if (!check)
            check = Create(WhiteShape(64, &CheckmarkDistance, 9), {}, Vec4(0.0f), "Checkmark");
        return check;
    }
    Log::Error("Unknown built-in sprite {0}", name);
    return nullptr;
}

void Sprite::Resolve() const {
    if (resolved_)
        return;
    resolved_ = true;
    if (!builtin_.empty()) {
        if (auto s = Builtin(builtin_)) {
            texture_ = s->texture_;
            // A built-in's slice border applies unless the file set one.
            if (border_ == Vec4(0.0f))
                border_ = s->border_;
        }
        return;
    }
    if (texture_path_.empty())
        return;
    if (texture_path_.find("..") != std::string::npos || texture_path_.front() == '/') {
        Log::Error("Sprite texture path {0} must stay inside the assets folder", texture_path_);
        return;
    }
    AssetDatabase* assets = AssetDatabase::Current();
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
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0)
        return Vec4(0, 0, 1, 1);
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return Vec4(r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h);
}

}  // namespace engine
