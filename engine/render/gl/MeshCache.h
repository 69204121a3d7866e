#pragma once
#include <array>

#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// One built-in shape on the GPU: positions and normals in a vertex array that also takes
// per-instance model matrices (attributes 2..5) and colours (6) from the instance buffer.
struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
};

// The instance data the lit-mesh shader reads.
struct MeshInstance {
    Matrix4 model;
    Vector4 color;
};

// Every built-in shape, uploaded on first use, sharing one streamed instance buffer.
class MeshCache {
  public:
    static constexpr int kCount = 9;

    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // nullptr for a value outside the enumeration (a damaged scene number).
    const GpuMesh* Get(PrimitiveMesh kind);
    // Local bounds without touching the GPU; zero-sized for an unknown kind.
    void Bounds(PrimitiveMesh kind, Vector3& min, Vector3& max);
    GLuint instanceBuffer() const { return instanceBuffer_; }

  private:
    std::array<GpuMesh, kCount> meshes_{};
    std::array<bool, kCount> bounded_{};
    std::array<Vector3, kCount> boundsMin_{};
    std::array<Vector3, kCount> boundsMax_{};
    GLuint instanceBuffer_ = 0;
};

}  // namespace engine::gl
