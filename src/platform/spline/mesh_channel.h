#pragma once

#include <string>
#include <vector>

#include "platform/spline/mesh_buffer.h"

namespace engine {

// Offset, extrude scale and extrude rotation of a channel at one percent of the generator's
// stretch. Between keys the values are blended linearly by percent; before the first key and
// after the last they hold.
struct ChannelKey {
    double percent = 0;
    Vec2 offset{0};
    Vec3 scale{1};
    float rotation = 0;  // degrees about the spline's direction
};

// One channel of a mesh generator: the source meshes laid along the spline and how they are
// placed. NextMesh() hands the meshes out in turn.
class MeshChannel {
public:
    MeshChannel() = default;
    explicit MeshChannel(std::string channelName) : name(std::move(channelName)) {}

    std::string name;

    // Placement, across (x, along the sample's right) and above (y, along its normal) the
    // centre line, in units of the sample's size.
    Vec2 offset{0};
    // Extrude scale of the source mesh's x and y (z is ignored: the length comes from the
    // spline); times the sample's size.
    Vec3 scale{1};
    // Extrude rotation in degrees about the spline's direction.
    float rotation = 0;
    // The scale answered by GetScale is never below this, per axis.
    Vec3 minScale{0};
    // Keys multiply (scale) or add to (offset, rotation) the values above; see ChannelKey.
    std::vector<ChannelKey> keys;

    Vec2 uvScale{1};
    Vec2 uvOffset{0};
    // -1 keeps the source's sub-meshes; 0 or more puts every triangle in that sub-mesh.
    int overrideMaterialId = -1;
    // When set, the piece's normal is customNormal instead of the spline's (and its direction
    // becomes right x customNormal).
    bool overrideNormal = false;
    Vec3 customNormal{0, 1, 0};
    // Pieces the default build lays along the stretch, sharing it evenly; 0 lays as many as
    // fit at the meshes' own length (at least one), stretched a little to end exactly.
    int count = 0;

    // Adds a source mesh; its vertex groups are found here, once.
    void AddMesh(MeshBuffer mesh);
    void AddMesh(MeshDefinition definition);
    void ClearMeshes();
    int MeshCount() const { return static_cast<int>(meshes_.size()); }
    // Index clamped to the meshes there are; a channel without meshes answers an empty one.
    const MeshDefinition& GetMesh(int index) const;
    // The next mesh in turn (the first after ResetIteration); empty without meshes.
    const MeshDefinition& NextMesh();
    void ResetIteration() { next_ = 0; }

    Vec2 GetOffset(double percent) const;
    Vec3 GetScale(double percent) const;
    float GetRotation(double percent) const;

private:
    // The blended key at percent; an identity key without keys.
    ChannelKey KeyAt(double percent) const;

    std::vector<MeshDefinition> meshes_;
    std::size_t next_ = 0;
};

}  // namespace engine
