/*
 * Stores a channel's source meshes, hands them out in rotation, and answers its placement at a
 * percent by combining the channel's base values with the blended keys. GetOffset, GetScale and
 * GetRotation each blend the keys afresh through KeyAt.
 */
#include "platform/spline/mesh_channel.h"

#include <algorithm>

namespace engine {

namespace {
const MeshDefinition& EmptyDefinition() {
    static const MeshDefinition empty;
    return empty;
}
}  // namespace

void MeshChannel::AddMesh(MeshBuffer mesh) {
    meshes_.emplace_back(std::move(mesh));
}

void MeshChannel::AddMesh(MeshDefinition definition) {
    meshes_.push_back(std::move(definition));
}

void MeshChannel::ClearMeshes() {
    meshes_.clear();
    next_ = 0;
}

const MeshDefinition& MeshChannel::GetMesh(int index) const {
    if (meshes_.empty())
        return EmptyDefinition();
    return meshes_[static_cast<std::size_t>(std::clamp(index, 0, MeshCount() - 1))];
}

const MeshDefinition& MeshChannel::NextMesh() {
    if (meshes_.empty())
        return EmptyDefinition();
    // The reference points into meshes_, so it must not be kept across adding or clearing meshes.
    const MeshDefinition& m = meshes_[next_ % meshes_.size()];
    next_ = (next_ + 1) % meshes_.size();
    return m;
}

ChannelKey MeshChannel::KeyAt(double percent) const {
    if (keys.empty())
        return ChannelKey{};
    if (percent <= keys.front().percent)
        return keys.front();
    if (percent >= keys.back().percent)
        return keys.back();
    // Keys are expected in rising percent; the first key past percent closes the span.
    std::size_t i = 1;
    // Percent now lies between the first and last key, so there are at least two. With keys at 0,
    // 0.5 and 1, a percent of 0.75 stops at i = 2 and blends the last two with t = 0.5.
    while (i + 1 < keys.size() && keys[i].percent < percent)
        ++i;
    const ChannelKey& a = keys[i - 1];
    const ChannelKey& b = keys[i];
    const double span = b.percent - a.percent;
    const float t = span > 0 ? static_cast<float>((percent - a.percent) / span) : 1.0f;
    ChannelKey k;
    k.percent = percent;
    k.offset = a.offset + (b.offset - a.offset) * t;
    k.scale = a.scale + (b.scale - a.scale) * t;
    k.rotation = a.rotation + (b.rotation - a.rotation) * t;
    return k;
}

Vec2 MeshChannel::GetOffset(double percent) const {
    return offset + KeyAt(percent).offset;
}

Vec3 MeshChannel::GetScale(double percent) const {
    // The limit applies after the multiplication: 1 times a key scale of -2 becomes 0 with the
    // default minScale.
    return glm::max(scale * KeyAt(percent).scale, minScale);
}

float MeshChannel::GetRotation(double percent) const {
    return rotation + KeyAt(percent).rotation;
}

}  // namespace engine
