/*
 * Turns a pair of GLSL sources into a linked GL program and sets its uniforms by name. The
 * constructor compiles both stages, links them and throws on failure after releasing the GL
 * objects it made. Uniform locations are looked up once and then served from a map. The setters
 * write to the program that is current in GL, so Use() has to come before them.
 */
#include "engine/render/gl/Shader.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace engine::gl {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an object without a log gives an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error("shader " + name +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
    }
    return shader;
}

}  // namespace

Shader::Shader(const char* name, const char* vertexSource, const char* fragmentSource) : name_(name) {
    const GLuint vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The fragment stage can throw while the vertex shader already exists; no destructor runs for
    // a half-built Shader, so it is deleted here.
    try {
        fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(program_, true);
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error("shader " + name_ + " (link): " + log);
    }
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

GLint Shader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_, name);
    // A name GL does not know is stored as -1 too; GL ignores writes to location -1, so setting a
    // uniform the linker dropped has no effect.
    uniforms_.emplace(name, location);
    return location;
}

void Shader::Set(const char* name, const Matrix4& value) {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}
void Shader::Set(const char* name, const Vector3& value) {
    glUniform3fv(Uniform(name), 1, glm::value_ptr(value));
}
void Shader::Set(const char* name, const Vector4& value) {
    glUniform4fv(Uniform(name), 1, glm::value_ptr(value));
}
void Shader::Set(const char* name, float value) {
    glUniform1f(Uniform(name), value);
}
void Shader::Set(const char* name, int value) {
    glUniform1i(Uniform(name), value);
}

}  // namespace engine::gl
