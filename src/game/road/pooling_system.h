#pragma once

#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

// Ready-made copies of templates, in groups by integer id, so road segments and obstacle groups
// are reused instead of copied and destroyed. A copy is either available (inactive) or in use.
class PoolingSystem : public engine::Component {
public:
    struct PoolingDefinition {
        int groupID = 0;
        engine::Handle<engine::GameObject> template_;  // "template" in data files
        int amount = 5;

        static void Reflect(engine::TypeBuilder<PoolingDefinition>& t);
    };

    using Group = std::map<int, engine::Handle<engine::GameObject>>;  // by instance id

    // Creates each group and its copies. A component on a copy that implements
    // IPoolGroupMember learns the definition's position in the list.
    void PopulatePools(const std::vector<PoolingDefinition>& definitions);
    // One available copy of the group, moved to the in-use set and still inactive; null when the
    // group is unknown or empty (both logged).
    engine::GameObject* ActivateGO(int groupID);
    // As above, then placed and activated.
    engine::GameObject* ActivateGO(int groupID, const glm::vec3& position,
                                   const glm::quat& rotation);
    // Moves the copy back to the available set and deactivates it.
    void DeactivateGO(int groupID, engine::GameObject* obj);
    void DeactivateAllGO();
    // A random group and one copy from it (null when that group is empty).
    std::pair<int, engine::GameObject*> GetRandomGObject();
    // The pool table, to the error log.
    void PrintPool() const;

    int GroupCount() const { return static_cast<int>(_inactivePool.size()); }
    int ActiveCount(int groupID) const;
    int InactiveCount(int groupID) const;

    static void Reflect(engine::TypeBuilder<PoolingSystem>& t);

private:
    std::map<int, Group> _activePool;
    std::map<int, Group> _inactivePool;
};

// Implemented by components on pooled copies that need their group's list position (obstacles).
class IPoolGroupMember {
public:
    virtual ~IPoolGroupMember() = default;
    virtual void SetPoolGroupIndex(int index) = 0;
};
