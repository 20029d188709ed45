#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a game object in a parent/child hierarchy. Axes: x right,
// y up, z forward. The world matrix is cached and recomputed only after a change up the chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 LocalPosition() const { return local_position_; }
    glm::quat LocalRotation() const { return local_rotation_; }
    glm::vec3 LocalScale() const { return local_scale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // World scale ignoring shear, as a game expects from a scaled hierarchy.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
        return glm::inverse(Rotation()) * d;
    }
    void Translate(const glm::vec3& world_delta) { SetPosition(Position() + world_delta); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Room for `count` children, for a parent that takes and gives back children in play.
    void ReserveChildren(int count) {
        if (count > 0)
            children_.reserve(static_cast<std::size_t>(count));
    }
    Transform* GetChild(int index) const;
    // Keeps the world pose when world_position_stays, else keeps the local values. Refuses a
    // parent that is this transform or one of its descendants. Returns false when refused.
    bool SetParent(Transform* parent, bool world_position_stays = true);
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Depth-first search of a descendant by a slash-separated path of names ("Body/Wheel").
    Transform* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class GameObject;
    void MarkDirty();
    std::vector<Transform*>* SiblingList() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 local_position_{0};
    glm::quat local_rotation_{1, 0, 0, 0};
    glm::vec3 local_scale_{1};
    mutable glm::mat4 local_to_world_{1};
    mutable bool dirty_ = true;
};

}  // namespace engine
