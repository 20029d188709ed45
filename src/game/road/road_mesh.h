#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/road/road_piece_config.h"
#include "game/road/road_trigger.h"
#include "game/road/segment_spawners.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/serialize/asset_ref.h"
#include "platform/spline/mesh_generator.h"

class PoolingSystem;
class SegmentGround;

namespace engine {
class Mesh;
}  // namespace engine

// One segment of the endless road: lays its authored road pieces one after another along its
// spline and welds them into one mesh, links to its neighbours in the chain, holds the distance
// triggers the car fires, and loads and unloads the spawners below it.
class RoadMesh : public engine::MeshGenerator {
public:
    static constexpr float GRID_LENGTH = 3.0f;
    // Seam vertices closer than this in texture space are welded (positions must be equal).
    static constexpr float kWeldUvDistance = 0.01f;
    // Distance triggers a segment has room for without growing its list (the car fires up to
    // as many in one pass).
    static constexpr int kTriggerRoom = 32;

    RoadMesh() = default;
    RoadMesh(const RoadMesh& other);

    std::vector<RoadTrigger>& Triggers() { return _triggers; }
    int GroupID() const { return _groupID; }
    void SetGroupID(int id) { _groupID = id; }
    const std::vector<int>& MeshIndices() const { return _meshIndices; }
    void SetMeshIndices(std::vector<int> indices);
    int CombinedMeshIndex() const { return _combinedMeshIndex; }
    float CombinedDistance() const { return _combinedDistance; }
    double EndPercent() const { return _endPercent; }
    engine::GameObject* StartingNode() const { return _startingNode.Get(); }
    void SetStartingNode(engine::GameObject* node) { _startingNode = node; }
    engine::GameObject* EndingNode() const { return _endingNode.Get(); }
    RoadMesh* NextMesh() const { return _nextMesh.Get(); }
    void SetNextMesh(RoadMesh* mesh) { _nextMesh = mesh; }
    RoadMesh* PrevMesh() const { return _prevMesh.Get(); }
    void SetPrevMesh(RoadMesh* mesh) { _prevMesh = mesh; }
    bool FinishedLoading() const { return _finishedLoading; }
    // Whether the segment was taken from the road pool (and so goes back to it when released).
    bool FromPool() const { return from_pool_; }
    void SetFromPool(bool from_pool) { from_pool_ = from_pool; }
    // Whether a release keeps the segment, switched off, for its owner to lay again (the road's
    // first segment, built once per level) instead of destroying it.
    bool KeptWhenReleased() const { return kept_when_released_; }
    void SetKeptWhenReleased(bool kept) { kept_when_released_ = kept; }
    // The name before the chain numbered it, so a reused segment's name does not grow each use.
    std::string& BaseName() { return base_name_; }
    // Disables every spawner at once, for a release that cannot wait (a reset of the road).
    void DisableSpawnersNow();
    const std::vector<engine::Handle<ObstacleSpawnerBase>>& ObstacleSpawners() const {
        return _obstacleSpawners;
    }
    const std::vector<engine::Handle<PowerupSpawnerBase>>& PowerUpSpawners() const {
        return _powerUpSpawners;
    }
    // Whole road-grid steps along the spline.
    int UnitsInRoad() const;

    void AddTrigger(RoadTrigger trigger) { _triggers.push_back(std::move(trigger)); }
    double GetPiecePercentage(int index) const;
    double GetPieceDistance(int index) const;

    void DoEnable(bool immediate);
    engine::Routine EnableCo(bool immediate);
    void DoDisable(bool usePooling, PoolingSystem* roadPooling, bool immediately);
    engine::Routine DisableCo(bool usePooling, engine::Handle<PoolingSystem> roadPooling,
                              bool immediately);

    void RefreshRoadPieceConfig(const RoadPieceConfig& config);
    void AddPieces(int index, int count);

    void Generate();
    void StretchCustom(engine::MeshChannel& channel, engine::MeshBuffer& target, double from,
                       double to, int number);
    // Joins the first `count` pieces into output, welding each piece's seam to the previous one.
    void CombineWelding(engine::MeshBuffer& output, const std::vector<engine::MeshBuffer>& pieces,
                        std::size_t count);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<RoadMesh>& t);

    // The drawn and collided mesh, in the segment's own space.
    const std::shared_ptr<engine::Mesh>& RenderMesh() const { return render_mesh_; }
    // The terrain strip laid below the segment (null before the segment wakes).
    SegmentGround* Ground() const;

protected:
    void BuildMesh() override;

private:
    struct SeamKey {
        engine::Vec3 position;
        int index;
    };

    std::vector<RoadTrigger> _triggers;
    int _groupID = 0;
    std::vector<int> _meshIndices;
    std::vector<double> _percentages;
    std::vector<float> _distance;
    bool _needRebuild = true;
    int _combinedMeshIndex = 0;
    float _combinedDistance = 0;
    double _endPercent = 0;
    engine::Handle<engine::GameObject> _startingNode;
    engine::Handle<engine::GameObject> _endingNode;
    engine::Handle<RoadMesh> _nextMesh;
    engine::Handle<RoadMesh> _prevMesh;
    bool _finishedLoading = false;
    std::vector<engine::Handle<ObstacleSpawnerBase>> _obstacleSpawners;
    std::vector<engine::Handle<PowerupSpawnerBase>> _powerUpSpawners;
    // The piece set authored for the segment; its pieces become the channels at creation.
    engine::AssetRef<RoadPieceConfig> _pieceConfig;

    bool from_pool_ = false;
    engine::Handle<SegmentGround> ground_;
    bool kept_when_released_ = false;
    std::string base_name_;

    // Hands the welded road to the renderer and to the collider the ground probe hits.
    void PublishMesh();
    std::shared_ptr<engine::Mesh> render_mesh_;
    std::vector<engine::Vec3> local_positions_;
    std::vector<engine::Vec3> local_normals_;
    std::vector<engine::Color> vertex_colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<engine::Vec3> collider_positions_;  // what the collider was last given
    std::vector<std::uint32_t> collider_indices_;

    // Scratch of the weld, kept between builds.
    std::vector<int> weld_map_;
    std::vector<SeamKey> seam_previous_;
    std::vector<SeamKey> seam_current_;
};
