/*
 * Turns a recorded path into JSON text and back. Writing trims both lists to a common length;
 * reading checks the shape, the lengths and then each entry, and stops at the first problem with a
 * message. Entries gather in a local object that is moved to the caller only after the last one
 * passes, so a failure halfway never hands over part of a path.
 */
#include "game/prototype/record_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

// Leaves out untouched on failure; a number stored as a string counts as missing.
bool ReadNumber(const nlohmann::json& object, const char* key, float& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return false;
    const double value = it->get<double>();
    // The range is checked before the cast: 1e39 is a finite double but does not fit in a float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace

std::string RecordData::ToJson(const RecordData& data, std::size_t count) {
    // The shortest wins: a count of 5 with 3 positions and 4 rotations writes 3 of each, so the
    // lists match in length as FromJson demands.
    count = std::min({count, data.position.size(), data.quaternion.size()});
    nlohmann::json positions = nlohmann::json::array();
    nlohmann::json rotations = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vec3& p = data.position[i];
        const engine::Quat& q = data.quaternion[i];
        positions.push_back({{"x", p.x}, {"y", p.y}, {"z", p.z}});
        rotations.push_back({{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
    }
    return nlohmann::json{{"position", positions}, {"quaternion", rotations}}.dump();
}

bool RecordData::FromJson(std::string_view text, RecordData& out, std::string& error) {
    out.position.clear();
    out.quaternion.clear();
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto positions = root.find("position");
    const auto rotations = root.find("quaternion");
    if (positions == root.end() || rotations == root.end() || !positions->is_array() ||
        !rotations->is_array()) {
        error = "\"position\" and \"quaternion\" must both be lists";
        return false;
    }
    if (positions->size() != rotations->size()) {
        error = std::to_string(positions->size()) + " positions but " +
                std::to_string(rotations->size()) + " rotations";
        return false;
    }
    // Checked before the reserve calls, so an oversized list allocates nothing here.
    if (positions->size() > kMaxEntries) {
        error = std::to_string(positions->size()) + " entries, more than " +
                std::to_string(kMaxEntries);
        return false;
    }
    RecordData read;
    read.position.reserve(positions->size());
    read.quaternion.reserve(rotations->size());
    for (std::size_t i = 0; i < positions->size(); ++i) {
        const nlohmann::json& p = (*positions)[i];
        const nlohmann::json& q = (*rotations)[i];
        engine::Vec3 position{0};
        float x = 0, y = 0, z = 0, w = 0;
        if (!p.is_object() || !ReadNumber(p, "x", position.x) || !ReadNumber(p, "y", position.y) ||
            !ReadNumber(p, "z", position.z)) {
            error = "position " + std::to_string(i) + " is not three finite numbers";
            return false;
        }
        if (!q.is_object() || !ReadNumber(q, "x", x) || !ReadNumber(q, "y", y) ||
            !ReadNumber(q, "z", z) || !ReadNumber(q, "w", w)) {
            error = "rotation " + std::to_string(i) + " is not four finite numbers";
            return false;
        }
        // The constructor takes w first, unlike the x, y, z, w order of the text.
        engine::Quat rotation(w, x, y, z);
        const float length = glm::length(rotation);
        // A rotation of all zeros cannot be normalised; dividing by its length would give NaN.
        if (!(length > 1e-6f)) {
            error = "rotation " + std::to_string(i) + " has no length";
            return false;
        }
        read.position.push_back(position);
        // Stored at unit length: x, y, z, w of 0, 0, 0, 2 becomes 0, 0, 0, 1.
        read.quaternion.push_back(rotation / length);
    }
    out = std::move(read);
    return true;
}
