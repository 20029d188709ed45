#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"

namespace engine {
class Transform;
}  // namespace engine

// Looks (display objects of placed objects) kept per template for reuse, so placing a group
// moves kept objects instead of copying templates. A look handed out again is put back in
// place to what a fresh copy of its template is: active flags, local transforms, enabled
// components (colliders the car switched off, visuals a broken crate hid), particle systems
// stopped and cleared, and the state of every ReusableLook component.
class LookPool {
public:
    // A look of `original` as a child of `parent` at the given world pose, active: a kept one
    // reset in place, else a fresh copy (counted by FreshCopies()).
    engine::GameObject& Take(const engine::GameObject& original, engine::Transform& parent,
                             engine::Vec3 position, engine::Quat rotation);
    // Keeps `look`, made from `original`, inactive under `holder`. A look whose objects no
    // longer match its template's (some were destroyed) is destroyed instead.
    void Give(const engine::GameObject& original, engine::GameObject& look,
              engine::Transform& holder);
    // Makes kept looks of `original` under `holder` until `count` are kept. They stay active
    // until Settle(), so that they wake (build their meshes, add their renderers) while the
    // level loads rather than when first shown.
    void Prewarm(const engine::GameObject& original, int count, engine::Transform& holder);
    // Puts the kept looks to sleep, reset as fresh.
    void Settle();

    int Kept(const engine::GameObject& original) const;
    // Copies made because none was kept, since the pool began.
    int FreshCopies() const { return fresh_copies_; }

    // Puts `look` back to what a copy of `original` is; false when their objects or
    // components no longer line up.
    static bool ResetAsFresh(engine::GameObject& look, const engine::GameObject& original);
    static bool SameShape(const engine::GameObject& look, const engine::GameObject& original);

private:
    struct Entry {
        engine::Handle<engine::GameObject> original;
        std::vector<engine::Handle<engine::GameObject>> kept;
    };
    Entry* Find(const engine::GameObject& original);
    Entry& FindOrAdd(const engine::GameObject& original);

    std::vector<Entry> entries_;
    int fresh_copies_ = 0;
};
