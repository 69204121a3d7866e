/*
 * Builds a shape's geometry on first request and keeps it in GPU buffers until the cache is
 * destroyed. Get and Bounds remember their results separately, so bounds alone need no GL call,
 * though a shape asked for both ways is built twice. Every vertex array reads its per-instance
 * data from one shared buffer, created in the constructor because Get records its name.
 */
#include "engine/render/gl/MeshCache.h"

#include <cstddef>

#include "engine/render/gl/MeshFactory.h"

namespace engine::gl {

namespace {
// Kinds index fixed arrays of nine, so a number such as -1 or 9 has to be turned away before the
// cast value is used.
bool Known(PrimitiveMesh kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < MeshCache::kCount;
}
}  // namespace

MeshCache::MeshCache() {
    glGenBuffers(1, &instanceBuffer_);
}

MeshCache::~MeshCache() {
    for (GpuMesh& mesh : meshes_) {
        if (!mesh.vertexArray) continue;
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    glDeleteBuffers(1, &instanceBuffer_);
}

void MeshCache::Bounds(PrimitiveMesh kind, Vector3& min, Vector3& max) {
    if (!Known(kind)) {
        min = max = Vector3(0);
        return;
    }
    const int i = static_cast<int>(kind);
    if (!bounded_[i]) {
        const MeshData data = BuildMesh(kind);
        boundsMin_[i] = data.boundsMin;
        boundsMax_[i] = data.boundsMax;
        bounded_[i] = true;
    }
    min = boundsMin_[i];
    max = boundsMax_[i];
}

const GpuMesh* MeshCache::Get(PrimitiveMesh kind) {
    if (!Known(kind)) return nullptr;
    GpuMesh& mesh = meshes_[static_cast<int>(kind)];
    if (mesh.vertexArray) return &mesh;

    const MeshData data = BuildMesh(kind);
    mesh.boundsMin = data.boundsMin;
    mesh.boundsMax = data.boundsMax;
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);

    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));

    // Each attribute pointer remembers the array buffer bound when it is set. This bind therefore
    // sends attributes 2 to 6 to the instance buffer, while 0 and 1 stay on the mesh's own
    // vertices.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        // A matrix attribute takes four locations of one column each: column 2 lands in location
        // 4, 32 bytes into the model matrix.
        glVertexAttribPointer(
            2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<const void*>(offsetof(MeshInstance, model) + column * sizeof(Vector4)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(6, 1);

    // The index buffer binding is stored in the vertex array, so it must be made while that array
    // is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &mesh;
}

}  // namespace engine::gl
