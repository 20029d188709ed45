/*
 * Lays source meshes along the clipped stretch of a spline and bends them into one output buffer.
 * LateUpdate compares the current state with what the last build recorded; when they differ,
 * RebuildImmediate refreshes the clipped samples, builds the mesh and records the new state.
 * BuildMesh walks the same pieces twice, once to size the output lists and once to fill them
 * through BendVertices. Percents given to Evaluate, CalculateLength and Project run from 0 to 1
 * over the clipped stretch; ClipPercent maps them to spline percents and UnclipPercent maps back.
 */
#include "platform/spline/mesh_generator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/rotation.h"

namespace engine {

namespace {

// More pieces than this in one channel is taken for a mistake (a mesh with almost no length).
constexpr int kMaxPiecesPerChannel = 4096;

double Clamp01d(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Keeps a divisor at least 1e-6 away from zero without changing its sign, so a channel scaled flat
// does not put infinities into the normal matrix: 0 becomes 1e-6.
float SafeScale(float s) {
    return std::fabs(s) < 1e-6f ? (s < 0 ? -1e-6f : 1e-6f) : s;
}

}  // namespace

void MeshGenerator::SetSpline(SplineComputer* spline) {
    spline_ = spline;
}

MeshChannel& MeshGenerator::AddChannel(std::string name) {
    dirty_ = true;
    return channels_.emplace_back(std::move(name));
}

MeshChannel& MeshGenerator::GetChannel(int index) {
    // The caller can change the channel through the returned reference, and those writes raise no
    // flag themselves, so access alone counts as a change.
    dirty_ = true;
    if (channels_.empty()) {
        Log::Warning("MeshGenerator.GetChannel: there are no channels (asked for {0})", index);
        static MeshChannel scratch;
        // The scratch channel is shared by such calls, so it is reset to keep values written after
        // an earlier call from showing up in this one.
        scratch = MeshChannel{};
        return scratch;
    }
    return channels_[static_cast<std::size_t>(std::clamp(index, 0, ChannelCount() - 1))];
}

const MeshChannel& MeshGenerator::GetChannel(int index) const {
    if (channels_.empty()) {
        static const MeshChannel empty;
        return empty;
    }
    return channels_[static_cast<std::size_t>(std::clamp(index, 0, ChannelCount() - 1))];
}

void MeshGenerator::RemoveChannel(int index) {
    if (index < 0 || index >= ChannelCount()) {
        Log::Warning("MeshGenerator.RemoveChannel: index {0} is outside the {1} channels", index,
                     ChannelCount());
        return;
    }
    channels_.erase(channels_.begin() + index);
    dirty_ = true;
}

void MeshGenerator::ClearChannels() {
    channels_.clear();
    dirty_ = true;
}

double MeshGenerator::ClipStart() const {
    return Clamp01d(clipFrom);
}

double MeshGenerator::ClipEnd() const {
    // A clipTo below clipFrom gives an empty stretch, not a reversed one: 0.8 and 0.3 yield 0.8 to
    // 0.8.
    return std::max(ClipStart(), Clamp01d(clipTo));
}

double MeshGenerator::ClipPercent(double percent) const {
    const double a = ClipStart();
    // With a clip of 0.2 to 0.6, percent 0.5 becomes 0.2 + 0.5 * 0.4 = 0.4.
    return a + Clamp01d(percent) * (ClipEnd() - a);
}

double MeshGenerator::UnclipPercent(double splinePercent) const {
    const double a = ClipStart();
    const double span = ClipEnd() - a;
    // The inverse of ClipPercent: with a clip of 0.2 to 0.6, 0.4 becomes 0.5. Spline percents
    // outside the clip go to the nearer end, and an empty clip answers 0 to avoid the division.
    return span > 0 ? Clamp01d((splinePercent - a) / span) : 0.0;
}

void MeshGenerator::Evaluate(double percent, SplineSample& result) const {
    const SplineComputer* spline = spline_.Get();
    if (spline)
        spline->Evaluate(ClipPercent(percent), result);
    else
        result = SplineSample{};
    // Reports the percent within the stretch instead of the spline's own, which is what the
    // channel keys are looked up by in BendVertices.
    result.percent = Clamp01d(percent);
}

double MeshGenerator::Travel(double start, double distance, SplineDirection direction,
                             double& moved) const {
    moved = 0;
    const SplineComputer* spline = spline_.Get();
    const double p0 = Clamp01d(start);
    const double length = spline ? spline->CalculateLength(ClipStart(), ClipEnd()) : 0.0;
    if (length <= 0)
        return p0;
    const double sign = direction == SplineDirection::Forward ? 1.0 : -1.0;
    // Percent is treated as proportional to distance along the stretch. From 0.25 on a stretch of
    // length 8, moving 3 forward goes from 2 to 5 and answers 0.625; moving 10 stops at 8, with
    // moved at 6.
    const double s0 = p0 * length;
    const double s1 = std::clamp(s0 + sign * distance, 0.0, length);
    moved = std::fabs(s1 - s0);
    return s1 >= length ? 1.0 : Clamp01d(s1 / length);
}

double MeshGenerator::CalculateLength(double from, double to) const {
    const SplineComputer* spline = spline_.Get();
    return spline ? spline->CalculateLength(ClipPercent(from), ClipPercent(to)) : 0.0;
}

void MeshGenerator::Project(Vec3 point, SplineSample& result, double from, double to) const {
    const SplineComputer* spline = spline_.Get();
    if (!spline) {
        result = SplineSample{};
        return;
    }
    spline->Project(point, result, ClipPercent(from), ClipPercent(to));
    result.percent = UnclipPercent(result.percent);
}

bool MeshGenerator::NeedsRebuild() const {
    const SplineComputer* spline = spline_.Get();
    // Whether a spline is there is compared apart from the handle, so a handle whose Get() starts
    // or stops answering null causes a rebuild even if it still compares equal.
    if (dirty_ || !(spline_ == built_spline_) || (spline != nullptr) != built_with_spline_ ||
        !(CurrentPlacement() == built_placement_))
        return true;
    return spline && spline->SampleVersion() != built_version_;
}

void MeshGenerator::Awake() {
    // A spline assigned before Awake is kept; the component lookup is only the fallback.
    if (!spline_)
        spline_ = GetComponent<SplineComputer>();
}

void MeshGenerator::LateUpdate() {
    if (NeedsRebuild())
        RebuildImmediate();
}

void MeshGenerator::RebuildImmediate() {
    // The samples come first because BuildMesh takes an empty clipped_ as having nothing to lay
    // meshes on.
    RefreshClippedSamples();
    BuildMesh();
    const SplineComputer* spline = spline_.Get();
    built_spline_ = spline_;
    built_with_spline_ = spline != nullptr;
    built_version_ = spline ? spline->SampleVersion() : 0;
    built_placement_ = CurrentPlacement();
    dirty_ = false;
    ++build_count_;
}

void MeshGenerator::RefreshClippedSamples() {
    const SplineComputer* spline = spline_.Get();
    if (!spline || spline->PointCount() == 0) {
        clipped_.clear();
        return;
    }
    const double a = ClipStart();
    const double b = ClipEnd();
    const int table = spline->SampleCount();
    // Only samples strictly inside the clip are counted, since both ends are evaluated separately
    // and would otherwise appear twice. A table at 0, 0.25, 0.5, 0.75 and 1 clipped to 0.25..1 has
    // two inside, so four samples result. An empty clip leaves one.
    int inside = 0;
    for (int i = 0; i < table; ++i) {
        const double p = spline->GetSamplePercent(i);
        inside += (p > a && p < b) ? 1 : 0;
    }
    clipped_.resize(static_cast<std::size_t>(inside) + (b > a ? 2 : 1));
    std::size_t n = 0;
    spline->Evaluate(a, clipped_[n++]);
    // The condition must match the counting loop above, or the writes would not fit the size just
    // set.
    for (int i = 0; i < table; ++i) {
        const double p = spline->GetSamplePercent(i);
        if (p > a && p < b)
            spline->Evaluate(p, clipped_[n++]);
    }
    if (b > a)
        spline->Evaluate(b, clipped_[n++]);
    for (SplineSample& s : clipped_)
        s.percent = UnclipPercent(s.percent);
}

// Calls piece(mesh, from, to) for each piece in order, with percents of the stretch that join up
// from 0 to 1. For unchanged channel settings and stretch length the sequence is repeatable, which
// BuildMesh needs because its second pass writes into lists sized by its first.
template <class F>
void MeshGenerator::ForEachPiece(MeshChannel& channel, double stretchLength, F&& piece) {
    const int meshes = channel.MeshCount();
    if (meshes == 0)
        return;
    // Without this, a second walk could start at a different mesh and produce other vertex counts.
    channel.ResetIteration();
    if (channel.count > 0) {
        const int n = std::min(channel.count, kMaxPiecesPerChannel);
        for (int i = 0; i < n; ++i) {
            // The share is equal whatever the meshes' lengths: a count of 4 gives each piece a
            // quarter of the stretch.
            piece(channel.NextMesh(), static_cast<double>(i) / n, static_cast<double>(i + 1) / n);
        }
        return;
    }
    // As many as fit at their own length: stop where one more piece would overshoot the
    // stretch by more than the last one falls short.
    int n = 0;
    double total = 0;
    while (n < kMaxPiecesPerChannel) {
        const double length = channel.GetMesh(n % meshes).Length();
        // The first piece is taken unconditionally. For meshes of length 2, a stretch of 7 stops
        // at three pieces (6 + 1 >= 7), while 7.5 takes a fourth. After the first piece, a mesh
        // without length ends the loop, as it brings the total no closer to the stretch.
        if (n > 0 && (length <= 0 || total + 0.5 * length >= stretchLength))
            break;
        total += length;
        ++n;
    }
    if (n == kMaxPiecesPerChannel && total < stretchLength) {
        Log::Warning("MeshGenerator: channel '{0}' needs more than {1} pieces; laying {1}",
                     channel.name, kMaxPiecesPerChannel);
    }
    double at = 0;
    for (int i = 0; i < n; ++i) {
        const MeshDefinition& m = channel.NextMesh();
        // Each piece gets a part of the stretch in proportion to its own length, so all are
        // stretched by the same factor. If no piece has length, they share equally.
        const double share = total > 0 ? m.Length() / total : 1.0 / n;
        // The last end is set to exactly 1 so that rounding in the summed shares leaves no gap at
        // the end of the stretch.
        const double end = i + 1 == n ? 1.0 : at + share;
        piece(m, at, end);
        at = end;
    }
}

void MeshGenerator::BuildMesh() {
    MeshBuffer& out = output_;
    if (clipped_.empty()) {
        out.Clear();
        return;
    }
    const double stretch = CalculateLength(0.0, 1.0);
    // Which output sub-mesh a piece's source sub-mesh list k goes to.
    auto target_list = [](const MeshChannel& channel, std::size_t k) {
        return channel.overrideMaterialId >= 0
                   ? static_cast<std::size_t>(channel.overrideMaterialId)
                   : k;
    };
    // The source lists of a piece: its sub-meshes, or all its triangles as list 0.
    auto for_each_list = [](const MeshDefinition& m, const MeshChannel& channel, auto&& f) {
        const MeshBuffer& src = m.Mesh();
        // With an override the flat list is enough, since every triangle goes to the same output
        // list anyway.
        if (channel.overrideMaterialId >= 0 || src.subMeshes.empty()) {
            f(std::size_t{0}, src.triangles);
        } else {
            for (std::size_t k = 0; k < src.subMeshes.size(); ++k)
                f(k, src.subMeshes[k]);
        }
    };

    // First pass: sizes, so that every list is written in place (and keeps its memory when
    // the sizes are the same as last time).
    std::size_t vertices = 0;
    std::size_t list_count = 0;
    // The first pass grows these lists from zero, so sizes left from the previous build must go;
    // clearing keeps their capacity.
    for (auto& list : out.subMeshes)
        list.clear();
    for (MeshChannel& channel : channels_) {
        ForEachPiece(channel, stretch, [&](const MeshDefinition& m, double, double) {
            vertices += m.Mesh().positions.size();
            for_each_list(m, channel, [&](std::size_t k, const std::vector<int>& indices) {
                const std::size_t target = target_list(channel, k);
                // Skipped list numbers still count: an override of 2 on the only channel needs
                // three output lists, the first two empty.
                list_count = std::max(list_count, target + 1);
                if (out.subMeshes.size() < list_count)
                    out.subMeshes.resize(list_count);
                // Grown by size only; filled below.
                out.subMeshes[target].resize(out.subMeshes[target].size() + indices.size());
            });
        });
    }
    // Drops lists that only an earlier build used; the loop above can only add them.
    out.subMeshes.resize(list_count);
    out.positions.resize(vertices);
    out.normals.resize(vertices);
    out.colors.resize(vertices);
    out.uvs.resize(vertices);

    // Second pass: bend the vertices and copy the triangles, offset to the piece's vertices.
    std::vector<std::size_t>& filled = list_fill_;
    // filled[k] is how many indices are already written to list k, so pieces that share a list
    // follow one another.
    filled.assign(list_count, 0);
    std::size_t first = 0;
    for (MeshChannel& channel : channels_) {
        ForEachPiece(channel, stretch, [&](const MeshDefinition& m, double from, double to) {
            BendVertices(channel, m, from, to, out, first);
            // Source indices start at 0 in every piece. After a first piece of 24 vertices, index
            // 5 of the second becomes 29.
            const int base = static_cast<int>(first);
            for_each_list(m, channel, [&](std::size_t k, const std::vector<int>& indices) {
                const std::size_t target = target_list(channel, k);
                int* write = out.subMeshes[target].data() + filled[target];
                for (std::size_t j = 0; j < indices.size(); ++j)
                    write[j] = indices[j] + base;
                filled[target] += indices.size();
            });
            first += m.Mesh().positions.size();
        });
    }
    out.GatherTriangles();
}

void MeshGenerator::BendMesh(const MeshChannel& channel, const MeshDefinition& definition,
                             double from, double to, MeshBuffer& target) const {
    definition.WriteTo(target, channel.overrideMaterialId);
    const std::size_t n = target.positions.size();
    // BendVertices writes a normal, colour and uv for every vertex, so these lists need full size
    // even where the source has none.
    target.normals.resize(n);
    target.colors.resize(n);
    target.uvs.resize(n);
    BendVertices(channel, definition, from, to, target, 0);
}

// Requires room in all four vertex lists of target for the source's vertices from `first` on;
// triangles are left to the caller. Each vertex group gets one spline sample and one transform,
// shared by its vertices.
void MeshGenerator::BendVertices(const MeshChannel& channel, const MeshDefinition& definition,
                                 double from, double to, MeshBuffer& target,
                                 std::size_t first) const {
    const MeshBuffer& src = definition.Mesh();
    // A source list counts as present only if it matches the positions in length; otherwise every
    // vertex uses the default: an up normal, white, or a zero uv.
    const bool has_normals = src.normals.size() == src.positions.size();
    const bool has_colors = src.colors.size() == src.positions.size();
    const bool has_uvs = src.uvs.size() == src.positions.size();
    const Vec2 uv_scale = uvScale * channel.uvScale;
    const Vec2 uv_shift = uvOffset + channel.uvOffset;
    // How much the piece is stretched along the spline, for the normals' z.
    const double source_length = definition.Length();
    // A mesh of length 2 laid over 3 units of spline gives 1.5. A flat mesh has no length to
    // divide by and counts as unstretched.
    const double stretch = source_length > 0 ? CalculateLength(from, to) / source_length : 1.0;

    SplineSample r;
    for (const VertexGroup& group : definition.Groups()) {
        Evaluate(from + (to - from) * static_cast<double>(group.fraction), r);
        // Offsets follow the spline's own frame, even where the channel overrides the normal.
        const Vec3 right = r.right;
        const Vec3 up = r.normal;
        const Vec3 forward = r.direction;
        if (channel.overrideNormal)
            r.SetDirectionAndNormal(glm::cross(r.right, channel.customNormal),
                                    channel.customNormal);
        const Vec2 o = channel.GetOffset(r.percent);
        const Vec3 s = channel.GetScale(r.percent);
        const float turn = channel.GetRotation(r.percent) + rotation;
        // The sideways and upward offsets grow with the sample's size, but the forward offset does
        // not.
        const Vec3 origin = r.position + right * ((o.x + offset.x) * r.size) +
                            up * ((o.y + offset.y) * r.size) + forward * offset.z;
        // The turn is applied first, about the piece's own z axis, and the sample's rotation then
        // carries the result into place.
        const Quat q = r.rotation * AngleAxis(turn, Vec3(0, 0, 1));
        const Vec3 scale(s.x * r.size, s.y * r.size, static_cast<float>(stretch));
        // The group's transform as columns: source x and y map onto across and up; normals
        // use the inverse transpose, which for a rotation times a scale is the rotation times
        // the inverse scale.
        const glm::mat3 turn_matrix = glm::mat3_cast(q);
        const Vec3 across = turn_matrix[0] * scale.x;
        const Vec3 above = turn_matrix[1] * scale.y;
        const glm::mat3 normal_matrix(turn_matrix[0] / SafeScale(scale.x),
                                      turn_matrix[1] / SafeScale(scale.y),
                                      turn_matrix[2] / SafeScale(scale.z));
        for (int index : group.indices) {
            const std::size_t i = static_cast<std::size_t>(index);
            const std::size_t o_i = first + i;
            const Vec3 p = src.positions[i];
            // p.z is left out because the group's fraction already chose the sample behind origin;
            // adding it would count the length twice.
            target.positions[o_i] = origin + across * p.x + above * p.y;
            // With x scaled by 2 and the rest by 1, a normal along (1, 1, 0) turns towards (0.5,
            // 1, 0) before the rotation, staying perpendicular to the widened surface. The result
            // is not unit length, hence the division below.
            const Vec3 bent = normal_matrix * (has_normals ? src.normals[i] : Vec3(0, 1, 0));
            const float len2 = glm::dot(bent, bent);
            // A zero source normal has no direction to normalise, so the sample's normal stands
            // in.
            target.normals[o_i] = len2 > 0 ? bent / std::sqrt(len2) : r.normal;
            target.colors[o_i] = (has_colors ? src.colors[i] : Color::White) * r.color;
            target.uvs[o_i] = (has_uvs ? src.uvs[i] : Vec2(0)) * uv_scale + uv_shift;
        }
    }
}

}  // namespace engine
