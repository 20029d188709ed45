#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

// A recorded path of the prototype car: one position and rotation per physics step.
struct RecordData {
    // A stored recording longer than this is refused (about an hour and a half of steps).
    static constexpr std::size_t kMaxEntries = 262144;

    std::vector<engine::Vec3> position;
    std::vector<engine::Quat> quaternion;

    // {"position": [{"x","y","z"}, ...], "quaternion": [{"x","y","z","w"}, ...]}; only the
    // first `count` entries of each list.
    static std::string ToJson(const RecordData& data, std::size_t count);
    // False, with why in `error` and `out` left empty, for text that is not such an object,
    // lists of different lengths, missing or non-numeric members, numbers that are not finite
    // in a float, or more than kMaxEntries entries.
    static bool FromJson(std::string_view text, RecordData& out, std::string& error);
};
