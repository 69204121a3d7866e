// The baseline of the page's frame rate: one triangle a frame through the same SDL window and
// WebGL2 context the game uses, nothing else.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <emscripten.h>

namespace {

SDL_Window* window = nullptr;
// Goes up after each swap; the page reads it through bench_frames.
int frames = 0;

// GLSL ES wants the version directive first, so the raw string opens with it, without a line break
// before it.
const char* kVertex = R"(#version 300 es
in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); })";
const char* kFragment = R"(#version 300 es
precision mediump float;
out vec4 colour;
void main() { colour = vec4(1.0, 0.6, 0.2, 1.0); })";

GLuint Shader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void Frame() {
    // Asked anew each frame, since the window can be resized and its size in pixels can differ
    // from its size in window units.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(window);
    // True just once, after the first swap; the page's hook is optional.
    if (++frames == 1)
        EM_ASM({
            if (Module.raFirstFrame) Module.raFirstFrame();
        });
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int bench_frames() {
    return frames;
}

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    // SDL reads these attributes when it creates the window, so they must be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    window = SDL_CreateWindow("triangle", 0, 0, 540, 960,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GL_CreateContext(window);
    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    const float corners[] = {-0.6f, -0.5f, 0.6f, -0.5f, 0.0f, 0.6f};
    GLuint vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Stride 0 means tightly packed: six floats, two per vertex, give the three vertices Frame
    // draws.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Rate 0 follows the browser's animation frames; false lets main return, so Frame relies on
    // the program and vertex array left bound here.
    emscripten_set_main_loop(Frame, 0, false);
}
