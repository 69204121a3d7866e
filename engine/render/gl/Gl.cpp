/*
 * Counts draw calls by wrapping the GL draw functions: each wrapper adds one to a counter shared
 * by the whole program, so an instanced draw counts once however many instances it covers.
 */
#include "engine/render/gl/Gl.h"

namespace engine::gl {

namespace {
int g_drawCalls = 0;
}

int DrawCalls() {
    return g_drawCalls;
}
void ResetDrawCalls() {
    g_drawCalls = 0;
}

void DrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++g_drawCalls;
    glDrawArrays(mode, first, count);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    ++g_drawCalls;
    glDrawElements(mode, count, type, offset);
}

void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances) {
    ++g_drawCalls;
    glDrawElementsInstanced(mode, count, type, offset, instances);
}

}  // namespace engine::gl
