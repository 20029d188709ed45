#include "platform/math/matrix.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    // Columns are the scaled rotated axes, then the position; no matrix products needed.
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    Mat4 m(1.0f);
    m[0] = Vec4(r[0] * scale.x, 0.0f);
    m[1] = Vec4(r[1] * scale.y, 0.0f);
    m[2] = Vec4(r[2] * scale.z, 0.0f);
    m[3] = Vec4(position, 1.0f);
    return m;
}

Mat4 InverseTRS(Vec3 position, Quat rotation, Vec3 scale) {
    const auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    const Vec3 inv_scale(inv(scale.x), inv(scale.y), inv(scale.z));
    // (T R S)^-1 = S^-1 R^T T^-1: the rows of R^T scaled by 1/s.
    const glm::mat3 rt = glm::transpose(glm::mat3_cast(glm::normalize(rotation)));
    glm::mat3 linear;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row)
            linear[c][row] = rt[c][row] * inv_scale[row];
    }
    Mat4 m(linear);
    m[3] = Vec4(-(linear * position), 1.0f);
    return m;
}

Mat4 InverseAffine(const Mat4& m) {
    return glm::affineInverse(m);
}

}  // namespace engine
