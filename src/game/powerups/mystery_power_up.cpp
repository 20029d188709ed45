/*
 * Keeps at most one randomly picked object standing at this place. Reset and Start lead to
 * MakeCopy, which gives up the previous copy, picks an entry of _possiblePowerUps and sets it at
 * the place's pose; OnDisable and OnDestroy give it up again. Boxes circulate through
 * PowerupManager, while other objects are instantiated and destroyed directly.
 */
#include "game/powerups/mystery_power_up.h"

#include "game/powerups/power_up_box.h"
#include "game/powerups/powerup_manager.h"
#include "game/powerups/powerup_tally.h"
#include "game/track/obstacle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/math/random.h"

void MysteryPowerUp::Reflect(engine::TypeBuilder<MysteryPowerUp>& t) {
    t.Name("MysteryPowerUp").Base<GObject>();
    t.Field("_possiblePowerUps", &MysteryPowerUp::_possiblePowerUps);
}

void MysteryPowerUp::Reset() {
    GObject::Reset();
    MakeCopy();
}

void MysteryPowerUp::Start() {
    // Inside a group nothing is made yet: the copy waits for Reset, where GObject::Reset runs
    // first and MakeCopy then reads the pose.
    if (!ParentObstacle())
        MakeCopy();
}

void MysteryPowerUp::OnDisable() {
    DestroyCopy();
}

void MysteryPowerUp::OnDestroy() {
    DestroyCopy();
}

void MysteryPowerUp::MakeCopy() {
    DestroyCopy();
    if (_possiblePowerUps.empty()) {
        engine::Log::Warning("{0} has no power-ups to choose from", gameObject().name());
        return;
    }
    const int count = static_cast<int>(_possiblePowerUps.size());
    const int pick = engine::GlobalRandom().Range(0, count);
    const engine::GameObject* original = _possiblePowerUps[static_cast<std::size_t>(pick)].Get();
    if (!original) {
        engine::Log::Warning("{0}: power-up {1} is missing", gameObject().name(), pick);
        return;
    }
    // Under the group (or whatever holds this place), so the box goes where the group goes.
    const Obstacle* group = ParentObstacle();
    engine::Transform* holder = group ? &group->gameObject().transform() : transform().Parent();
    // A box comes from the manager's kept ones; anything else is a copy of its own.
    PowerupManager* manager = PowerupManager::Instance();
    const PowerUpBox* kind = original->GetComponent<PowerUpBox>();
    // The picked original only tells the type here. The result is null without a manager, for an
    // object that is no box, or when the manager has neither a kept box nor a template of that
    // type; then the original itself is copied.
    PowerUpBox* kept = manager && kind ? manager->FetchPowerupBox(kind->PowerUpType()) : nullptr;
    engine::GameObject& copy =
        kept ? kept->gameObject()
             : engine::Engine::Current().Instantiate(*original, transform().Position(),
                                                     transform().Rotation(), holder);
    // Instantiate was given the parent and pose, but a box from the manager still needs both.
    if (kept) {
        copy.transform().SetParent(holder, true);
        copy.transform().SetPositionAndRotation(transform().Position(), transform().Rotation());
    }
    copy_ = &copy;
    if (copy.GetComponent<PowerUpBox>())
        ++PowerUpTally::Get().boxesPlaced;
}

void MysteryPowerUp::DestroyCopy() {
    if (engine::GameObject* copy = copy_.Get()) {
        PowerUpBox* box = copy->GetComponent<PowerUpBox>();
        PowerupManager* manager = PowerupManager::Instance();
        if (box && manager && !copy->IsDestroyRequested() &&
            !manager->gameObject().IsDestroyRequested()) {
            // Taken out of the group before the hand back, because the manager moves the box under
            // itself only at its next Update and the group may be gone by then.
            copy->transform().SetParent(nullptr, true);
            manager->ReturnPowerupBox(box);
        } else {
            engine::Engine::Current().Destroy(*copy);
        }
    }
    copy_.Reset();
}
