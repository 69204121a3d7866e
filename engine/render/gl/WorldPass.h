#pragma once
#include <memory>
#include <vector>

#include "engine/render/gl/MeshCache.h"
#include "engine/render/gl/RenderView.h"
#include "engine/render/gl/SceneItems.h"
#include "engine/render/gl/Shader.h"

namespace engine::gl {

// The lit world of one camera: the meshes (instanced, one draw call per shape kind), the faces'
// features, and the blob shadows on the receivers (one draw call), then the see-through meshes
// from far to near.
class WorldPass {
  public:
    explicit WorldPass(MeshCache& meshes);
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    void Draw(const SceneItems& items, const RenderView& view);

  private:
    struct Queued {
        PrimitiveMesh kind;
        MeshInstance instance;
        float depth;  // along the view, for the see-through ones
    };
    void QueueMeshes(const SceneItems& items, const RenderView& view);
    void QueueFaces(const SceneItems& items, const RenderView& view);
    void DrawQueue(std::vector<Queued>& queue, bool sortByKind);
    void DrawShadows(const SceneItems& items, const RenderView& view);

    MeshCache* meshes_;
    std::unique_ptr<Shader> lit_;
    std::unique_ptr<Shader> blob_;
    GLuint blobArray_ = 0;
    GLuint blobBuffer_ = 0;
    std::vector<Queued> opaque_;
    std::vector<Queued> transparent_;
    std::vector<MeshInstance> instances_;
    std::vector<float> blobVertices_;
};

}  // namespace engine::gl
