/*
 * Builds segment templates for the road tests. MakeSegment puts a spline and a road mesh on one
 * template object and hangs spawners below it as children, while Straight and QuarterRight supply
 * points for the spline. The spawners only count their calls, so a test can tell how often a
 * segment was loaded and unloaded. SetUp registers the road types, and a derived fixture that
 * overrides it has to call it.
 */
#pragma once

#include <string>
#include <vector>

#include "game/road/road_manager.h"
#include "game/road/road_mesh.h"
#include "game/road/road_piece_mesh.h"
#include "game/road/road_types.h"
#include "platform/spline/spline_computer.h"
#include "support/engine_fixture.h"

namespace road_test {

// Counts how its segment loads and unloads it.
class CountingObstacleSpawner : public ObstacleSpawnerBase {
public:
    void DoEnable() override { ++enabled; }
    void DoDisable() override { ++disabled; }
    void SetMesh(RoadMesh* m) override { mesh = m; }
    int enabled = 0;
    int disabled = 0;
    engine::Handle<RoadMesh> mesh;
};

class CountingPowerupSpawner : public PowerupSpawnerBase {
public:
    void DoEnable() override { ++enabled; }
    void DoDisable() override { ++disabled; }
    int enabled = 0;
    int disabled = 0;
};

class RoadFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override { RegisterRoadTypes(); }

    // A segment template: a spline through `points` and a road mesh laying `pieces` pieces of
    // the given lengths (one channel per distinct length), with spawners below it.
    engine::GameObject& MakeSegment(const std::string& name, std::vector<glm::vec3> points,
                                    std::vector<float> piece_lengths, int obstacle_spawners = 0,
                                    int powerup_spawners = 0) {
        engine::GameObject& root = engine::GameObject::Create(name, &engine.TemplateScene());
        auto& spline = root.AddComponent<engine::SplineComputer>();
        std::vector<engine::SplinePoint> spline_points;
        for (const auto& p : points)
            spline_points.push_back({p, {0, 1, 0}, 1, engine::Color::White});
        spline.SetPoints(spline_points);
        auto& mesh = root.AddComponent<RoadMesh>();
        std::vector<int> indices;
        std::vector<float> lengths;
        // Equal lengths share a channel: {6, 9, 6} builds two channels and the indices 0, 1, 0.
        // Lengths are compared exactly, so two that differ only by rounding get a channel each.
        for (float length : piece_lengths) {
            auto it = std::find(lengths.begin(), lengths.end(), length);
            if (it == lengths.end()) {
                RoadPieceMesh piece;
                piece.length = length;
                mesh.AddChannel("piece").AddMesh(piece.Build());
                lengths.push_back(length);
                // push_back may move the vector's storage, which leaves the old iterator invalid.
                it = lengths.end() - 1;
            }
            // Channels and lengths are appended together, so a length's position is also its
            // channel's number.
            indices.push_back(static_cast<int>(it - lengths.begin()));
        }
        mesh.SetMeshIndices(indices);
        for (int i = 0; i < obstacle_spawners; ++i) {
            auto& child = engine::GameObject::Create("obstacles", &engine.TemplateScene());
            child.transform().SetParent(&root.transform(), false);
            child.AddComponent<CountingObstacleSpawner>();
        }
        for (int i = 0; i < powerup_spawners; ++i) {
            auto& child = engine::GameObject::Create("powerups", &engine.TemplateScene());
            child.transform().SetParent(&root.transform(), false);
            child.AddComponent<CountingPowerupSpawner>();
        }
        return root;
    }

    static std::vector<glm::vec3> Straight(float length) {
        // Three points, the middle one halfway: a length of 30 gives z = 0, 15 and 30.
        return {{0, 0, 0}, {0, 0, length * 0.5f}, {0, 0, length}};
    }
    // A quarter circle to the right, radius r, starting along +z.
    static std::vector<glm::vec3> QuarterRight(float r, int count = 9) {
        std::vector<glm::vec3> out;
        for (int i = 0; i < count; ++i) {
            // Runs from 0 to a quarter turn in count - 1 steps, so 9 points lie 11.25 degrees
            // apart. The count must be at least 2, since 1 would divide by zero.
            const float a = 1.5707964f * static_cast<float>(i) / static_cast<float>(count - 1);
            // With r = 20 the curve starts at the origin, passes about (5.86, 0, 14.14) at the
            // middle point and ends at (20, 0, 20), heading along +x.
            out.push_back({r - r * std::cos(a), 0, r * std::sin(a)});
        }
        return out;
    }
};

}  // namespace road_test
