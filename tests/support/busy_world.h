#pragma once

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace testing_support {

// Components that do what game components do every frame: move, wait on timers, restart
// short routines. Shared by the steady-state allocation test and the frame benchmark.
struct Spinner : engine::Component {
    float speed = 1;
    void Update() override {
        transform().SetLocalPosition(transform().LocalPosition() +
                                     glm::vec3(0, 0, speed * engine::Time::DeltaTime()));
    }
};

struct Follower : engine::Component {
    engine::Handle<engine::GameObject> target;
    float distance = 0;
    void LateUpdate() override {
        if (engine::GameObject* t = target.Get()) {
            distance = glm::length(t->transform().Position() - transform().Position());
        }
    }
    void FixedUpdate() override { distance *= 0.99f; }
};

struct Blinker : engine::Component {
    int blinks = 0;
    void Start() override { StartRoutine(Blink()); }
    engine::Routine Blink() {
        for (;;) {
            co_await engine::waits::kQuarterSecond;
            ++blinks;
            co_await engine::waits::kNextFrame;
            if (blinks % 4 == 0)
                StartRoutine(Flash());
        }
    }
    engine::Routine Flash() {
        co_await engine::waits::kEndOfFrame;
        co_await engine::WaitUntil{[this] { return blinks > 0; }};
        ++blinks;
    }
};

// count root objects with three components each; children alternate under earlier roots.
inline void BuildBusyWorld(int count) {
    engine::GameObject* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = engine::GameObject::Create("busy");
        if (previous && i % 2 == 1)
            o.transform().SetParent(&previous->transform(), false);
        o.AddComponent<Spinner>().speed = 1.0f + static_cast<float>(i % 7);
        o.AddComponent<Follower>().target = previous;
        o.AddComponent<Blinker>();
        previous = &o;
    }
}

}  // namespace testing_support
