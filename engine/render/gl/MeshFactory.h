#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine::gl {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

// Triangles of a shape. Seen from outside, each triangle's (b − a) × (c − a) points along its
// outward normal, which on screen makes front faces clockwise.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
};

// The geometry of a built-in shape, in the sizes MeshRenderer documents.
MeshData BuildMesh(PrimitiveMesh kind);

}  // namespace engine::gl
