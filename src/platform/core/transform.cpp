/*
 * Local position, rotation and scale are the stored truth; the world matrix is derived from them
 * on demand and cached. Local setters store a value and mark the subtree dirty, while world
 * setters first convert through the parent. A linked transform sits in one sibling list, either
 * its parent's children or its scene's roots, and SetParent keeps that list in step with parent_.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace engine {

namespace {

// Scaling the rotation's columns applies scale first, then rotation, then translation. With no
// rotation, scale 2 and position x = 5, a point at x = 1 lands at 7.
glm::mat4 Compose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1);
    return m;
}

}  // namespace

void Transform::MarkDirty() {
    if (dirty_)
        return;  // descendants are already dirty too
    dirty_ = true;
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    local_position_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
    local_rotation_ = glm::normalize(r);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    local_scale_ = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    local_position_ = p;
    local_rotation_ = glm::normalize(r);
    MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        const glm::mat4 local = Compose(local_position_, local_rotation_, local_scale_);
        // Cleaning the parent first means a clean transform has no dirty ancestor, which the early
        // return in MarkDirty relies on.
        local_to_world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return local_to_world_;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

// Multiplies the local rotations up the chain instead of reading the matrix, whose columns also
// carry scale.
glm::quat Transform::Rotation() const {
    glm::quat r = local_rotation_;
    for (const Transform* t = parent_; t; t = t->parent_)
        r = t->local_rotation_ * r;
    return r;
}

glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = local_scale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s *= t->local_scale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
    local_position_ =
        parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(p, 1)) : p;
    MarkDirty();
}

void Transform::SetRotation(const glm::quat& r) {
    local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// Chooses the list from the current parent_, so callers must remove this transform before changing
// parent_ and add it afterwards. Null for a root without a scene.
std::vector<Transform*>* Transform::SiblingList() const {
    if (parent_)
        return &parent_->children_;
    Scene* scene = owner_.scene();
    return scene ? &scene->roots_ : nullptr;
}

bool Transform::SetParent(Transform* parent, bool world_position_stays) {
    if (parent == parent_)
        return true;
    // Linking below itself or a descendant would form a cycle, and the walks up parent_ would
    // never end.
    if (parent && parent->IsChildOf(*this))
        return false;
    // The world pose depends on the old parent chain, so it is captured before relinking.
    const glm::vec3 world_position = Position();
    const glm::quat world_rotation = Rotation();
    const glm::vec3 world_scale = LossyScale();

    if (auto* siblings = SiblingList())
        std::erase(*siblings, this);
    parent_ = parent;
    // Detaching to no parent keeps the object in its present scene, as a root.
    Scene* new_scene = parent ? parent->owner_.scene() : owner_.scene();
    if (new_scene != owner_.scene())
        GameObject::MoveToScene(owner_, *new_scene);
    if (auto* siblings = SiblingList())
        siblings->push_back(this);

    if (world_position_stays) {
        // Already dirty, the two setters below return early from MarkDirty and do not walk the
        // subtree each time.
        dirty_ = true;
        SetRotation(world_rotation);
        SetPosition(world_position);
        // World scale 6 under a parent scaled 2 gives local 3. An axis on which the parent's scale
        // is 0 gets 0, avoiding a division by zero.
        const glm::vec3 parent_scale = parent ? parent->LossyScale() : glm::vec3(1);
        local_scale_ = glm::vec3(parent_scale.x != 0 ? world_scale.x / parent_scale.x : 0,
                                 parent_scale.y != 0 ? world_scale.y / parent_scale.y : 0,
                                 parent_scale.z != 0 ? world_scale.z / parent_scale.z : 0);
    }
    // Cleared so that MarkDirty does not return early: the children's cached matrices depend on
    // the new parent too.
    dirty_ = false;
    MarkDirty();
    if (Engine* engine = Engine::CurrentOrNull())
        engine->RefreshHierarchy(owner_);
    return true;
}

int Transform::GetSiblingIndex() const {
    const auto* siblings = SiblingList();
    if (!siblings)
        return 0;
    auto it = std::find(siblings->begin(), siblings->end(), this);
    // An absent transform also yields 0, the same as the first sibling.
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto* siblings = SiblingList();
    if (!siblings)
        return;
    std::erase(*siblings, this);
    // Clamped after removal, so the index is the final position. Among three siblings, 5 becomes
    // 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto* siblings = SiblingList();
    if (!siblings)
        return;
    std::erase(*siblings, this);
    siblings->push_back(this);
}

// Each path segment is matched against direct children only, so "Wheel" does not find a wheel
// below "Body". If one child named "Body" lacks the rest of the path, the next child of that name
// is tried.
Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_.name() != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

}  // namespace engine
