#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace physics_test {

using engine::GameObject;
using engine::Vec3;

// An engine with a physics world, stepped one physics step per frame.
class PhysicsFixture : public testing_support::EngineFixture {
protected:
    static constexpr float kStep = 0.02f;

    // Each frame lasts exactly one fixed step, so each runs exactly one physics step.
    void Steps(int count) { Frames(count, kStep); }

    static GameObject& Place(const char* name, Vec3 position, int layer = 0) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        object.SetLayer(layer);
        return object;
    }

    // Destroyed after the engine (the fixture tears the engine down first), as in the game.
    std::unique_ptr<engine::PhysicsWorld> world_owner = engine::PhysicsWorld::Install(engine);
    engine::PhysicsWorld& physics = *world_owner;
};

// Writes "<object>+<other object>" on enter and "<object>-<other object>" on exit into a
// journal that outlives every object, and can react to a message.
class TriggerLog : public engine::Component {
public:
    using Reaction = std::function<void(TriggerLog& self, bool enter, engine::Component& other)>;

    explicit TriggerLog(std::vector<std::string>* journal) : journal_(journal) {}

    void OnTriggerEnter(engine::Component& other) override { Note(true, other); }
    void OnTriggerExit(engine::Component& other) override { Note(false, other); }

    Reaction react;
    engine::Component* last_other = nullptr;

private:
    void Note(bool enter, engine::Component& other) {
        last_other = &other;
        journal_->push_back(gameObject().name() + (enter ? "+" : "-") + other.gameObject().name());
        if (react)
            react(*this, enter, other);
    }

    std::vector<std::string>* journal_;
};

inline std::string Joined(const std::vector<std::string>& entries) {
    std::string text;
    for (const auto& e : entries)
        text += (text.empty() ? "" : " ") + e;
    return text;
}

// A flat grid in the xz plane, rows along z, with heights from a function of (x, z).
struct GridMesh {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
};

inline GridMesh MakeGrid(float width, float length, int columns, int rows,
                         const std::function<float(float, float)>& height) {
    GridMesh mesh;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float x = -width * 0.5f + width * static_cast<float>(c) / columns;
            const float z = length * static_cast<float>(r) / rows;
            mesh.positions.emplace_back(x, height(x, z), z);
        }
    }
    const auto at = [&](int r, int c) { return static_cast<std::uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            mesh.indices.insert(mesh.indices.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1)});
            mesh.indices.insert(mesh.indices.end(), {at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
    return mesh;
}

// The layer the game's road segments use, named once for the whole test program.
inline int RoadLayer() {
    if (engine::Layers::NameToLayer("road") < 0)
        engine::Layers::Define(8, "road");
    return engine::Layers::NameToLayer("road");
}

}  // namespace physics_test
