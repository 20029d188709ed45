#pragma once

#include <vector>

#include "game/road/pooling_system.h"
#include "game/track/gem_data.h"
#include "game/track/look_pool.h"
#include "game/track/obstacle.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"
#include "platform/serialize/asset_ref.h"

// Holds the obstacle-group templates and hands out groups made from them: copies taken from its
// pool, or fresh copies without pooling. The single instance of a level scene; spawners find it
// through Instance().

class ObstacleManager : public engine::Component {
public:
    static ObstacleManager* Instance() { return _instance.Get(); }

    const std::vector<engine::Handle<Obstacle>>& Obstacles() const { return _obstacles; }

    // A group made from template `index`; null (logged) when the pool has none left or the
    // index is not a template.
    Obstacle* FetchObstacle(int index);
    // Takes a group back: to its pool group, or destroyed without pooling.
    void ReturnObstacle(Obstacle* gObjectGroup);
    // Prepares the templates: display objects removed, children and length computed, group ids.
    void RefreshObstacles();
    // Refreshes the templates and fills the pool, once; spawners call it before asking for
    // candidates, whatever order the engine woke them in.
    void EnsurePrepared();
    bool Prepared() const { return prepared_.value; }

    // Authoring actions without callers in the game.
    void RemoveDisplayObjects();
    void UpdateGemData();

    // Groups handed out and not yet returned, for the run report.
    int GroupsInUse() const { return in_use_; }

    // The looks kept for reuse; kept looks wait inactive below the manager.
    LookPool& Looks() { return looks_.pool; }
    // Makes, for every look template of the current theme, as many looks as _prewarmedGroups
    // groups could show if every object drew that template.
    void PrewarmLooks();
    // A copy of the burst template `original` at the pose, from the kept looks (a fresh copy,
    // kept afterwards, when none is), given back `seconds` later.
    engine::GameObject& TakeBurst(const engine::GameObject& original, engine::Vec3 position,
                                  engine::Quat rotation, float seconds);

    void Awake() override;
    // Still behind the loading screen: the looks made at Awake have woken; each placed object
    // of the pooled groups holds one once, so no later placement grows its list of children.
    void Start() override;
    void OnDestroy() override;

    // Authored fields (data files use these names).
    bool _usePooling = false;
    engine::Handle<PoolingSystem> _obstaclePooling;
    std::vector<engine::Handle<Obstacle>> _obstacles;
    engine::AssetRef<GemData> _gemData;
    int _amountOfObstaclesToSpawn = 20;
    // How many groups' worth of looks are made at level start (0: every pooled group's). The
    // road shows far fewer groups at once, but a template is drawn at random for each object,
    // so some are shown many times over; a placement beyond these copies a look once, kept from
    // then on.
    int _prewarmedGroups = 0;

    static void Reflect(engine::TypeBuilder<ObstacleManager>& t);

private:
    engine::Routine GiveBackAfter(engine::Handle<engine::GameObject> original,
                                  engine::Handle<engine::GameObject> look, float seconds);

    struct Flag {
        bool value = false;
        Flag() = default;
        Flag(const Flag&) {}
        Flag& operator=(const Flag&) { return *this; }
    };
    // A copy of the manager starts with no looks of its own.
    struct KeptLooks {
        LookPool pool;
        KeptLooks() = default;
        KeptLooks(const KeptLooks&) {}
        KeptLooks& operator=(const KeptLooks&) { return *this; }
    };
    Flag prepared_;
    KeptLooks looks_;
    int in_use_ = 0;
    static inline engine::InstanceSlot<ObstacleManager> _instance;
};
