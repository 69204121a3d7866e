#pragma once
// The GL ES 3.0 API and the draw-call counter every drawer goes through.
#include <GLES3/gl3.h>

namespace engine::gl {

// Draw calls issued since the last ResetDrawCalls().
int DrawCalls();
void ResetDrawCalls();

void DrawArrays(GLenum mode, GLint first, GLsizei count);
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset);
void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances);

}  // namespace engine::gl
