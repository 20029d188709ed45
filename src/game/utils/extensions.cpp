/*
 * Implements the colour, transform, vector and scene object helpers that are not inline. The tree
 * helpers recurse through child transforms, while the vector helpers write to file-level scratch
 * variables and return references to them, so a result lasts only until the next call that uses
 * the same variable.
 */
#include "game/utils/extensions.h"

#include <cmath>

#include "game/utils/string_extensions.h"

namespace com::kestrune::utils {

namespace {

int Channel(float value) {
    if (!(value > 0))
        return 0;
    return value >= 1 ? 255 : static_cast<int>(std::lround(value * 255.0f));
}

engine::Vec3 scratch3{0};
engine::Vec2 scratch2{0};

}  // namespace

std::string ColorExtensions::ToColoredString(engine::Color c, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<color=#";
    // Alpha is left out. Each channel becomes two hex digits, high half first, so 128 is written
    // as 80.
    for (float channel : {c.r, c.g, c.b}) {
        const int v = Channel(channel);
        out.push_back(kHex[v >> 4]);
        out.push_back(kHex[v & 15]);
    }
    out += '>';
    out += text;
    out += "</color>";
    return out;
}

engine::Transform* TransformExtensions::FindChildRecursive(const engine::Transform& parent,
                                                           std::string_view name) {
    // A direct match wins over deeper ones. After that each child's whole subtree is searched
    // before its next sibling, and parent itself is never tested.
    if (engine::Transform* direct = parent.Find(name))
        return direct;
    for (engine::Transform* child : parent.Children()) {
        if (engine::Transform* found = FindChildRecursive(*child, name))
            return found;
    }
    return nullptr;
}

engine::Transform* TransformExtensions::FindChildRecursiveContains(const engine::Transform& parent,
                                                                   std::string_view name) {
    for (engine::Transform* child : parent.Children()) {
        if (StringExtensions::FastContains(child->gameObject().name(), name))
            return child;
        if (engine::Transform* found = FindChildRecursiveContains(*child, name))
            return found;
    }
    return nullptr;
}

void TransformExtensions::ResetScalePositionRotation(engine::Transform& transform) {
    transform.SetLocalPosition(engine::Vec3(0));
    // The identity rotation, with w given first.
    transform.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    transform.SetLocalScale(engine::Vec3(1));
}

const engine::Vec3& VectorExtensions::GetXZ(const engine::Vec3& v) {
    // The new vector is built before the assignment, so v may itself be an earlier result held in
    // scratch3.
    scratch3 = engine::Vec3(v.x, 0, v.z);
    return scratch3;
}

const engine::Vec2& VectorExtensions::GetXZVec2(const engine::Vec3& v) {
    // The result's y holds the source's z: (1, 2, 3) gives (1, 3).
    scratch2 = engine::Vec2(v.x, v.z);
    return scratch2;
}

const engine::Vec3& VectorExtensions::GetOnYPlane(const engine::Vec3& v, float y) {
    scratch3 = engine::Vec3(v.x, y, v.z);
    return scratch3;
}

void SceneObjectExtensions::SetLayerRecursive(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().Children())
        SetLayerRecursive(child->gameObject(), layer);
}

void SceneObjectExtensions::SetLayerAndTagRecursive(engine::GameObject& object, int layer,
                                                    std::string_view tag) {
    object.SetLayer(layer);
    object.SetTag(std::string(tag));
    for (engine::Transform* child : object.transform().Children())
        SetLayerAndTagRecursive(child->gameObject(), layer, tag);
}

void SceneObjectExtensions::SetTagRecursive(engine::GameObject& object, int layer,
                                            std::string_view tag) {
    // Writes the layer as well as the tag, so callers must pass the layer the whole tree should
    // have.
    SetLayerAndTagRecursive(object, layer, tag);
}

}  // namespace com::kestrune::utils
