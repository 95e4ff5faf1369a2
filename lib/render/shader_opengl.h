#pragma once

#include <string>

#include "render/shader.h"

// A shader program made with the OpenGL 2.0 calls. It becomes valid only
// when both shaders compiled and the program linked: a broken program is
// never made current.
class ShaderOpenGL : public Shader
{
public:
    void Destroy() override;
    std::string GetTypeName() override;

    void AttachVertexShader(const std::string& source) override;
    void AttachFragmentShader(const std::string& source) override;
    void Compile() override;
    void Activate() override;
    void DeActivate() override;

    // -1 until made. Users look up and set uniforms through m_programId.
    int m_vertexShaderId = -1;
    int m_fragmentShaderId = -1;
    int m_programId = -1;

private:
    // Makes one shader object into the slot; ok tells whether it compiled.
    void MakeShaderObject(unsigned int kind, const char* kindName, const std::string& source, int& id, bool& ok);

    bool m_vertexCompiled = false;
    bool m_fragmentCompiled = false;
};
