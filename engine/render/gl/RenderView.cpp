/*
 * Copies a camera's matrices, position, axes and culling settings by value into one view, and
 * derives directions to the eye from it.
 */
#include "engine/render/gl/RenderView.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"

namespace engine::gl {

RenderView RenderView::Of(const Camera& camera) {
    RenderView view;
    view.viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    const Transform& t = camera.transform();
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.up = t.up();
    view.orthographic = camera.orthographic;
    view.cullingMask = camera.cullingMask;
    return view;
}

Vector3 RenderView::ToEye(const Vector3& point) const {
    if (orthographic) return -forward;
    const Vector3 d = position - point;
    const float length = glm::length(d);
    // A point at the eye has no direction, and dividing by its zero length would give NaN.
    return length > 1e-6f ? d / length : -forward;
}

}  // namespace engine::gl
