#pragma once

#include <vector>

#include "platform/serialize/value_io.h"

namespace engine {

// How data files write the maths types:
//   vectors      [x, y] / [x, y, z] / [x, y, z, w]
//   rotations    [x, y, z] Euler degrees, or [x, y, z, w] a quaternion
//   colours      "#RRGGBB" / "#RRGGBBAA" (linear), or [r, g, b] / [r, g, b, a] in 0..1
//   curves       {"keys": [[time, value, inTangent, outTangent], ...]}
//                or [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]
struct MathValueIo {
    const TypeInfo* type;
    ValueReader reader;
    ValueWriter writer;
};
std::vector<MathValueIo> MathValueIoList();

}  // namespace engine
