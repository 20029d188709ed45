#pragma once

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"
#include "platform/spline/mesh_buffer.h"

// A piece of road laid along local +z from 0 to `length`, centred on x: the driving surface
// (`roadWidth`, three lanes), a kerb and a shoulder on each side. Rows of vertices every
// `rowSpacing` units along z let the piece bend smoothly along a curve. u runs across the whole
// width (0 at the left shoulder, 1 at the right), v along the piece; the road texture carries the
// lane lines and kerb stripes.
class RoadPieceMesh {
public:
    virtual ~RoadPieceMesh() = default;

    float length = 3;
    float roadWidth = 9;
    float kerbWidth = 0.5f;
    float shoulderWidth = 1.5f;
    float shoulderDrop = 0.05f;  // shoulders sit slightly below the asphalt
    float rowSpacing = 0.75f;

    // Fraction of the width (u) at which each band starts, for the road texture.
    float KerbStartU() const;
    float AsphaltStartU() const;
    float TotalWidth() const { return roadWidth + 2 * (kerbWidth + shoulderWidth); }

    engine::MeshBuffer Build() const;

    static void Reflect(engine::TypeBuilder<RoadPieceMesh>& t);
};
