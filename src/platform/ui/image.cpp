/*
 * Builds the vertices for sprite images and raw textures. An image's type selects a single quad, a
 * grid of up to nine quads with separate borders, or a partial fill made from a cut quad or a
 * triangle fan. The helpers work in the local rectangle and map points linearly onto the sprite's
 * UV range, held as left, bottom, right, top, so a partial fill uncovers the picture instead of
 * squeezing it. Raw images skip all this and draw one quad with their own UV rectangle.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/texture.h"

namespace engine {

void Reflect(TypeBuilder<ImageType>& t) {
    t.Name("ImageType").Namespace("engine");
    t.Value("Simple", ImageType::Simple).Value("Sliced", ImageType::Sliced);
    t.Value("Filled", ImageType::Filled);
}

void Reflect(TypeBuilder<FillMethod>& t) {
    t.Name("FillMethod").Namespace("engine");
    t.Value("Horizontal", FillMethod::Horizontal).Value("Vertical", FillMethod::Vertical);
    t.Value("Radial90", FillMethod::Radial90).Value("Radial180", FillMethod::Radial180);
    t.Value("Radial360", FillMethod::Radial360);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Name("Image").Namespace("engine").Base<Graphic>();
    // Bound straight to the member, whereas the properties below go through their setters.
    t.Field("sprite", &Image::sprite_);
    t.Property("type", &Image::type, &Image::SetType);
    t.Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod);
    t.Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
    t.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    t.Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise);
    t.Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    t.Property("fillCenter", &Image::fillCenter, &Image::SetFillCenter);
    t.Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier,
               &Image::SetPixelsPerUnitMultiplier);
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = AssetRef<Sprite>(std::move(sprite));
}

Vec2 Image::NativeSize() const {
    // A zero size tells AspectRect there are no proportions to keep; SetNativeSize would apply it
    // as it is.
    if (!sprite())
        return Vec2(0.0f);
    const Rect r = sprite()->rect();
    return Vec2(r.width, r.height);
}

void Image::SetNativeSize() {
    if (RectTransform* rt = rectTransform()) {
        const Vec2 size = NativeSize();
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
    }
}

Texture* Image::mainTexture() const {
    return sprite() ? sprite()->texture() : nullptr;
}

Rect Image::AspectRect(const Rect& rect) const {
    const Vec2 native = NativeSize();
    // Besides the switch, this rules out empty sizes, which would otherwise lead to division by
    // zero in the ratios below.
    if (!preserve_aspect_ || native.x <= 0 || native.y <= 0 || rect.width <= 0 ||
        rect.height <= 0) {
        return rect;
    }
    // Shrink one side about the centre so the sprite keeps its proportions.
    const float sprite_ratio = native.x / native.y;
    const float rect_ratio = rect.width / rect.height;
    Rect r = rect;
    // A 200 by 100 sprite in a 100 by 100 rectangle has ratio 2 against 1, so the height becomes
    // 50 and y moves up by 25.
    if (sprite_ratio > rect_ratio) {
        r.height = rect.width / sprite_ratio;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    } else {
        // The sprite is narrower than the rectangle: 50 by 100 in 100 by 100 gives width 50, with
        // x moved right by 25.
        r.width = rect.height * sprite_ratio;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    }
    return r;
}

namespace {

Vec2 UvAt(Vec2 p, const Rect& rect, Vec4 uv) {
    // The point becomes a fraction of the rectangle and then a place in the UV range: x 25 of
    // width 100, with UVs from 0.5 to 1, gives 0.625. An empty side uses fraction 0 to avoid
    // dividing by zero.
    const float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    const float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return Vec2(uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty);
}

void Sliced(UiMesh& mesh, const Rect& rect, Vec4 uv, Vec4 border_px, Vec2 texture_size,
            float pixels_per_unit, bool fill_center, Color colour) {
    // Local borders: sprite pixels over the multiplier, shrunk together if they overlap.
    Vec4 b = border_px / pixels_per_unit;
    // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 each, so they meet without
    // crossing and the middle column has no width. Each axis is scaled on its own.
    const float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1.0f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    // Four cut lines per axis bound the three columns and three rows; the UV arrays below use the
    // same indices, so each cell picks its own part of the sprite.
    const std::array<float, 4> xs = {rect.x, rect.x + b.x, rect.x + rect.width - b.z,
                                     rect.x + rect.width};
    const std::array<float, 4> ys = {rect.y, rect.y + b.y, rect.y + rect.height - b.w,
                                     rect.y + rect.height};
    // Taken from the original border, not the shrunken one, so a squeezed corner still shows its
    // whole piece of the sprite.
    const Vec4 uvb(border_px.x / texture_size.x, border_px.y / texture_size.y,
                   border_px.z / texture_size.x, border_px.w / texture_size.y);
    const std::array<float, 4> us = {uv.x, uv.x + uvb.x, uv.z - uvb.z, uv.z};
    const std::array<float, 4> vs = {uv.y, uv.y + uvb.y, uv.w - uvb.w, uv.w};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fill_center)
                continue;
            // Skips cells without area, such as those of a side with no border or a middle
            // squeezed away above.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                continue;
            mesh.AddQuad(Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]), Vec2(us[i], vs[j]),
                         Vec2(us[i + 1], vs[j + 1]), colour);
        }
    }
}

// Where a ray from c (inside or on the edge of rect) at angle degrees leaves the rectangle.
Vec2 RayExit(Vec2 c, float degrees, const Rect& rect) {
    const float a = glm::radians(degrees);
    const Vec2 d(std::cos(a), std::sin(a));
    constexpr float kEps = 1e-6f;
    float t = 1e30f;
    // Only the vertical side the ray heads for can stop it. Near-zero components are skipped,
    // since the cosine of 90 degrees comes out as a tiny number and dividing by it would be
    // meaningless.
    if (d.x > kEps)
        t = std::min(t, (rect.x + rect.width - c.x) / d.x);
    else if (d.x < -kEps)
        t = std::min(t, (rect.x - c.x) / d.x);
    // The nearer of the two sides wins. From (50, 50) in a 100 by 100 rectangle, angle 0 gives
    // distance 50 and the point (100, 50).
    if (d.y > kEps)
        t = std::min(t, (rect.y + rect.height - c.y) / d.y);
    else if (d.y < -kEps)
        t = std::min(t, (rect.y - c.y) / d.y);
    // If rounding puts c just past a side the distance can turn negative; it is then held at zero,
    // so the result stays at c.
    return c + d * std::max(t, 0.0f);
}

// The part of rect swept from angle start by sweep degrees (direction +1 counter-clockwise,
// -1 clockwise) around c, as a triangle fan. The rectangle is star-shaped about c, so the fan
// of the boundary points in angle order covers exactly the sector's part.
void RadialFan(UiMesh& mesh, const Rect& rect, Vec4 uv, Vec2 c, float start, float direction,
               float sweep, Color colour) {
    if (sweep <= 0)
        return;
    // Room for the two ends of the sweep and all four corners, which a full turn about the centre
    // can need.
    std::array<std::pair<float, Vec2>, 6> points{};
    int n = 0;
    points[n++] = {0.0f, RayExit(c, start, rect)};
    const std::array<Vec2, 4> corners = {Vec2(rect.x, rect.y), Vec2(rect.x, rect.y + rect.height),
                                         Vec2(rect.x + rect.width, rect.y + rect.height),
                                         Vec2(rect.x + rect.width, rect.y)};
    constexpr float kAngleEps = 1e-3f;
    for (const Vec2& corner : corners) {
        const Vec2 d = corner - c;
        // When the fan turns about a corner, that corner has no direction from c and is already
        // the fan's centre vertex.
        if (glm::length(d) < 1e-5f)
            continue;
        const float angle = glm::degrees(std::atan2(d.y, d.x));
        // Measures how far the sweep must turn to reach the corner, from 0 up to 360. Clockwise
        // from 90, a corner at 45 is 45 away; counter-clockwise from 0, one at -135 becomes 225.
        float rel = std::fmod((angle - start) * direction, 360.0f);
        if (rel < 0)
            rel += 360.0f;
        // Corners beyond the sweep are left out, and so are those at either end, where the ray
        // exits already supply the point and a repeat would add a triangle without area.
        if (rel > kAngleEps && rel < sweep - kAngleEps)
            points[n++] = {rel, corner};
    }
    // Keyed by the sweep itself, so after a full turn this point sorts last even though it lies
    // where the first one does.
    points[n++] = {sweep, RayExit(c, start + direction * sweep, rect)};
    // Insertion sort by angle (at most six points).
    for (int i = 1; i < n; ++i) {
        for (int j = i; j > 0 && points[j - 1].first > points[j].first; --j)
            std::swap(points[j - 1], points[j]);
    }
    // The mesh may already hold vertices, so the indices below count from its present size.
    const std::uint32_t centre = mesh.VertexCount();
    mesh.AddVertex(c, UvAt(c, rect, uv), colour);
    for (int i = 0; i < n; ++i)
        mesh.AddVertex(points[i].second, UvAt(points[i].second, rect, uv), colour);
    // Neighbouring boundary points share an edge from the centre, so n points make n - 1
    // triangles. Their winding follows the sweep direction.
    for (int i = 0; i + 1 < n; ++i)
        mesh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

void Filled(UiMesh& mesh, const Rect& rect, Vec4 uv, FillMethod method, int origin, float amount,
            bool clockwise, Color colour) {
    if (amount <= 0)
        return;
    const Vec2 min(rect.x, rect.y);
    const Vec2 max(rect.x + rect.width, rect.y + rect.height);
    switch (method) {
        case FillMethod::Horizontal: {
            // At amount 0.25 a width of 200 gives a strip of 50, on the right for origin 1 and on
            // the left for any other value. UvAt cuts the UVs to match.
            const float w = rect.width * amount;
            const Vec2 lo = origin == 1 ? Vec2(max.x - w, min.y) : min;
            const Vec2 hi = origin == 1 ? max : Vec2(min.x + w, max.y);
            mesh.AddQuad(lo, hi, UvAt(lo, rect, uv), UvAt(hi, rect, uv), colour);
            return;
        }
        case FillMethod::Vertical: {
            // The same cut by height: origin 1 keeps the top strip, any other value the bottom
            // one.
            const float h = rect.height * amount;
            const Vec2 lo = origin == 1 ? Vec2(min.x, max.y - h) : min;
            const Vec2 hi = origin == 1 ? max : Vec2(max.x, min.y + h);
            mesh.AddQuad(lo, hi, UvAt(lo, rect, uv), UvAt(hi, rect, uv), colour);
            return;
        }
        case FillMethod::Radial90: {
            // Corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; the quarter of
            // directions pointing into the rectangle starts at `lo` degrees.
            static constexpr float kLow[4] = {0, 270, 180, 90};
            const Vec2 centres[4] = {min, Vec2(min.x, max.y), max, Vec2(max.x, min.y)};
            // The origin indexes the tables, so values outside 0 to 3 are held to the nearest
            // valid entry.
            const int o = std::clamp(origin, 0, 3);
            // Clockwise starts at the far end of the quarter and turns back: at corner 0 with
            // amount 0.5 it runs from 90 down to 45, counter-clockwise from 0 up to 45.
            const float start = clockwise ? kLow[o] + 90 : kLow[o];
            RadialFan(mesh, rect, uv, centres[o], start, clockwise ? -1.0f : 1.0f, 90 * amount,
                      colour);
            return;
        }
        case FillMethod::Radial180: {
            // About the middle of edge 0 bottom, 1 left, 2 top, 3 right.
            static constexpr float kLow[4] = {0, -90, 180, 90};
            const Vec2 mid = (min + max) * 0.5f;
            const Vec2 centres[4] = {Vec2(mid.x, min.y), Vec2(min.x, mid.y), Vec2(mid.x, max.y),
                                     Vec2(max.x, mid.y)};
            const int o = std::clamp(origin, 0, 3);
            // The half turn covers the directions into the rectangle. For the bottom edge that is
            // 0 to 180, so clockwise begins on the left and counter-clockwise on the right.
            const float start = clockwise ? kLow[o] + 180 : kLow[o];
            RadialFan(mesh, rect, uv, centres[o], start, clockwise ? -1.0f : 1.0f, 180 * amount,
                      colour);
            return;
        }
        case FillMethod::Radial360: {
            // Starting from the direction of origin 0 bottom, 1 right, 2 top, 3 left.
            static constexpr float kStart[4] = {270, 0, 90, 180};
            const int o = std::clamp(origin, 0, 3);
            // Both directions begin at the same angle, since a full turn has no other end to start
            // from. Origin 0 clockwise at amount 0.25 goes from 270 to 180, the lower left
            // quarter.
            RadialFan(mesh, rect, uv, (min + max) * 0.5f, kStart[o], clockwise ? -1.0f : 1.0f,
                      360 * amount, colour);
            return;
        }
    }
}

}  // namespace

void Image::PopulateMesh(UiMesh& mesh, const Rect& rect_in, Color colour, float /*pixel_scale*/) {
    const Sprite* s = sprite();
    // Without a sprite the UVs span the whole 0 to 1 range, so the image still draws as a plain
    // coloured shape.
    const Vec4 uv = s ? s->uv() : Vec4(0, 0, 1, 1);
    switch (image_type_) {
        case ImageType::Simple: {
            const Rect r = AspectRect(rect_in);
            mesh.AddQuad(Vec2(r.x, r.y), Vec2(r.x + r.width, r.y + r.height), Vec2(uv.x, uv.y),
                         Vec2(uv.z, uv.w), colour);
            return;
        }
        case ImageType::Sliced: {
            const Texture* tex = s ? s->texture() : nullptr;
            // Without a border there is nothing to keep apart, and without a texture there is no
            // size to turn border pixels into UVs, so one stretched quad is drawn. The aspect
            // setting is not applied to sliced images.
            if (!s || !tex || s->border() == Vec4(0.0f)) {
                mesh.AddQuad(Vec2(rect_in.x, rect_in.y),
                             Vec2(rect_in.x + rect_in.width, rect_in.y + rect_in.height),
                             Vec2(uv.x, uv.y), Vec2(uv.z, uv.w), colour);
                return;
            }
            Sliced(mesh, rect_in, uv, s->border(),
                   Vec2(static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                   pixels_per_unit_, fill_center_, colour);
            return;
        }
        case ImageType::Filled:
            // The aspect is applied before the cut, so the amount is a share of the visible
            // picture and not of the blank space around it.
            Filled(mesh, AspectRect(rect_in), uv, fill_method_, fill_origin_, fill_amount_,
                   fill_clockwise_, colour);
            return;
    }
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Name("RawImage").Namespace("engine").Base<Graphic>();
    t.Property(
        "uvRect",
        [](const RawImage& r) {
            // Stored as x, y, width, height, unlike a sprite's UVs, which hold two opposite
            // corners.
            return Vec4(r.uv_rect_.x, r.uv_rect_.y, r.uv_rect_.width, r.uv_rect_.height);
        },
        [](RawImage& r, Vec4 v) {
            r.uv_rect_ = Rect{v.x, v.y, v.z, v.w};
        });
    t.Property("texture", &RawImage::textureName, &RawImage::SetTextureName);
}

void RawImage::SetTextureName(const std::string& name) {
    texture_name_ = name;
    // An empty name drops the texture instead of looking one up; the name is kept beside it
    // because the reflected property works by name.
    texture_ = name.empty() ? nullptr : DefaultTexture(name);
}

void RawImage::PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float /*pixel_scale*/) {
    // Position and size become two corners here: x 0.25 with width 0.5 samples from 0.25 to 0.75.
    mesh.AddQuad(Vec2(rect.x, rect.y), Vec2(rect.x + rect.width, rect.y + rect.height),
                 Vec2(uv_rect_.x, uv_rect_.y),
                 Vec2(uv_rect_.x + uv_rect_.width, uv_rect_.y + uv_rect_.height), colour);
}

}  // namespace engine
