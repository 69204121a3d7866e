#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Math.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// A linked GLSL ES 3.00 program. Construction compiles and links; a failure throws
// std::runtime_error with the compiler's log and the program's name.
class Shader {
  public:
    Shader(const char* name, const char* vertexSource, const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name);
    void Set(const char* name, const Matrix4& value);
    void Set(const char* name, const Vector3& value);
    void Set(const char* name, const Vector4& value);
    void Set(const char* name, float value);
    void Set(const char* name, int value);

  private:
    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::gl
