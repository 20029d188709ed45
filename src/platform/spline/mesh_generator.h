#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/spline/mesh_buffer.h"
#include "platform/spline/mesh_channel.h"
#include "platform/spline/spline_computer.h"

namespace engine {

// Base of the components that lay geometry along a spline. It owns the channels, the
// generator-wide placement (offset, rotation, UV scale and offset), the clip range, the samples
// of the clipped stretch, the output buffer and a list of scratch buffers. It rebuilds, after
// all updates of a frame, whenever something the mesh depends on has changed: the spline's
// samples (its points, or the object carrying it moved), the spline reference, the placement
// fields or the clip range, or a channel (any non-const access counts), or when asked
// (Rebuild). The build step BuildMesh() is virtual; what it leaves in the output buffer is what
// gets drawn. The output is in world space.
//
// Percents here are percents of the clipped stretch: 0 at clipFrom, 1 at clipTo. Samples that
// the generator answers carry such percents too.
class MeshGenerator : public Component {
public:
    MeshGenerator() = default;
    MeshGenerator(const MeshGenerator&) = default;
    ~MeshGenerator() override = default;

    // Across (x, along right) and above (y, along normal), in units of the sample's size, and
    // along the spline's direction (z, world units).
    Vec3 offset{0};
    // Degrees about the spline's direction.
    float rotation = 0;
    Vec2 uvScale{1};
    Vec2 uvOffset{0};
    // The stretch of the spline the generator covers, as whole-spline percents. Both are
    // clamped to 0..1; a clipTo below clipFrom leaves an empty stretch.
    double clipFrom = 0;
    double clipTo = 1;

    // The spline; the one on the same object when none was set by the time the object wakes.
    SplineComputer* Spline() const { return spline_.Get(); }
    void SetSpline(SplineComputer* spline);

    MeshChannel& AddChannel(std::string name = {});
    // Non-const access marks the mesh for rebuild. The index is clamped to the channels there
    // are; without channels it answers a blank channel that belongs to no generator (and the
    // non-const form logs a warning).
    MeshChannel& GetChannel(int index);
    const MeshChannel& GetChannel(int index) const;
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    void RemoveChannel(int index);
    void ClearChannels();

    // Clipped-stretch percent to whole-spline percent, and back (both clamped to 0..1).
    double ClipPercent(double percent) const;
    double UnclipPercent(double splinePercent) const;

    // The spline's operations, on the clipped stretch. Without a spline Evaluate and Project
    // answer a default sample, lengths are 0 and travel stays put.
    void Evaluate(double percent, SplineSample& result) const;
    SplineSample Evaluate(double percent) const {
        SplineSample s;
        Evaluate(percent, s);
        return s;
    }
    double Travel(double start, double distance, SplineDirection direction, double& moved) const;
    double Travel(double start, double distance,
                  SplineDirection direction = SplineDirection::Forward) const {
        double moved = 0;
        return Travel(start, distance, direction, moved);
    }
    double CalculateLength(double from = 0.0, double to = 1.0) const;
    void Project(Vec3 point, SplineSample& result, double from = 0.0, double to = 1.0) const;
    SplineSample Project(Vec3 point, double from = 0.0, double to = 1.0) const {
        SplineSample s;
        Project(point, s, from, to);
        return s;
    }

    // Samples of the clipped stretch as of the last build: at clipFrom, at every table sample
    // of the spline inside the stretch, and at clipTo. Empty without a spline with points.
    const std::vector<SplineSample>& ClippedSamples() const { return clipped_; }
    int ClippedSampleCount() const { return static_cast<int>(clipped_.size()); }

    // Builds after all updates of this frame.
    void Rebuild() { dirty_ = true; }
    // Builds now: refreshes the clipped samples, then runs BuildMesh().
    void RebuildImmediate();
    bool NeedsRebuild() const;
    // Builds run so far.
    int BuildCount() const { return build_count_; }

    const MeshBuffer& Output() const { return output_; }

    void Awake() override;
    // Rebuilds when needed. A subclass that overrides it must call this one.
    void LateUpdate() override;

protected:
    // The build step. The default lays every channel along the whole clipped stretch: its
    // meshes in turn, each bent with BendMesh's rules, written into the output buffer (sub-mesh
    // lists by material), reusing the output's memory.
    virtual void BuildMesh();

    MeshBuffer& OutputMesh() { return output_; }
    std::vector<MeshBuffer>& ScratchMeshes() { return scratch_; }

    // Writes definition into target and bends it between the clipped-stretch percents from and
    // to. Each vertex group goes to the sample at from + (to - from) x its fraction; a vertex at
    // source (x, y) lands at that sample's position + right x (x sx + offsets) + normal x
    // (y sy + offsets), where sx, sy are the channel's scale times the sample's size, the
    // offsets are the channel's and the generator's, all turned about the direction by the
    // channel's and the generator's rotation. Colours are multiplied by the sample's colour;
    // UVs are scaled and shifted by the generator's and the channel's values.
    void BendMesh(const MeshChannel& channel, const MeshDefinition& definition, double from,
                  double to, MeshBuffer& target) const;

private:
    struct Placement {
        Vec3 offset;
        float rotation;
        Vec2 uvScale, uvOffset;
        double clipFrom, clipTo;
        bool operator==(const Placement&) const = default;
    };
    Placement CurrentPlacement() const {
        return {offset, rotation, uvScale, uvOffset, clipFrom, clipTo};
    }
    double ClipStart() const;
    double ClipEnd() const;
    void RefreshClippedSamples();
    // Bends the definition's vertices into target[first ...], which must be large enough.
    void BendVertices(const MeshChannel& channel, const MeshDefinition& definition, double from,
                      double to, MeshBuffer& target, std::size_t first) const;
    template <class F>
    void ForEachPiece(MeshChannel& channel, double stretchLength, F&& piece);

    Handle<SplineComputer> spline_;
    std::deque<MeshChannel> channels_;  // a deque keeps references stable while adding
    MeshBuffer output_;
    std::vector<MeshBuffer> scratch_;
    std::vector<SplineSample> clipped_;
    std::vector<std::size_t> list_fill_;  // scratch of the default build

    bool dirty_ = true;
    Handle<SplineComputer> built_spline_;
    bool built_with_spline_ = false;
    std::uint64_t built_version_ = 0;
    Placement built_placement_{};
    int build_count_ = 0;
};

}  // namespace engine
