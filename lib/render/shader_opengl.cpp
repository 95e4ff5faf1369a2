/*
 * Builds a GL program from one vertex and one fragment shader object. Each attach compiles a stage
 * into its id slot and records whether it compiled. Compile creates the program once, attaches the
 * stages that exist and links; it sets m_valid only when the link succeeded and both stages
 * compiled. Activate refuses a program that is not valid. An id of -1 means no object exists, and
 * Destroy deletes whatever exists and returns the ids to that state.
 */
#include "render/shader_opengl.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"

namespace {

constexpr int kInfoLogLength = 1024;

// The shader is detached from the program, if there is one, before it is deleted. id becomes -1,
// so a second call does nothing.
void DeleteShaderObject(int programId, int& id)
{
    if (id < 0)
        return;
    if (programId >= 0)
        glDetachShader(static_cast<GLuint>(programId), static_cast<GLuint>(id));
    glDeleteShader(static_cast<GLuint>(id));
    id = -1;
}

}  // namespace

std::string ShaderOpenGL::GetTypeName()
{
    return "ShaderOpenGL";
}

void ShaderOpenGL::MakeShaderObject(unsigned int kind, const char* kindName, const std::string& source, int& id,
                                    bool& ok)
{
    if (id >= 0)
    {
        AppDebugOut("ShaderOpenGL WARNING : Attaching a %s Shader when one already exists\n", kindName);
        // The older object is replaced, so it is released rather than leaked.
        DeleteShaderObject(m_programId, id);
    }
    // Cleared before creation, so a failed create reports the stage as not compiled.
    ok = false;
    // GL names no object 0: that is its answer for failure.
    GLuint shader = glCreateShader(kind);
    if (shader == 0)
    {
        AppDebugOut("ShaderOpenGL ERROR : Failed to create Shader\n");
        return;
    }
    // The id is kept even when compiling fails, so the object is still attached at link time and
    // deleted later.
    id = static_cast<int>(shader);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    ok = status == GL_TRUE;
    if (!ok)
    {
        // The zeroed buffer keeps the text terminated if the driver writes nothing; logs longer
        // than 1024 characters are cut.
        char log[kInfoLogLength] = {};
        glGetShaderInfoLog(shader, kInfoLogLength, nullptr, log);
        AppDebugOut("Shader compile failed:\n%s\n", log);
    }
}

void ShaderOpenGL::AttachVertexShader(const std::string& source)
{
    MakeShaderObject(GL_VERTEX_SHADER, "Vertex", source, m_vertexShaderId, m_vertexCompiled);
}

void ShaderOpenGL::AttachFragmentShader(const std::string& source)
{
    MakeShaderObject(GL_FRAGMENT_SHADER, "Fragment", source, m_fragmentShaderId, m_fragmentCompiled);
}

void ShaderOpenGL::Compile()
{
    // Cleared first, so every early return below leaves the shader invalid.
    m_valid = false;
    if (m_programId < 0)
    {
        GLuint program = glCreateProgram();
        if (program == 0)
        {
            AppDebugOut("ShaderOpenGL ERROR : Failed to create Shader Program\n");
            return;
        }
        m_programId = static_cast<int>(program);
    }
    GLuint program = static_cast<GLuint>(m_programId);
    if (m_vertexShaderId >= 0)
        glAttachShader(program, static_cast<GLuint>(m_vertexShaderId));
    if (m_fragmentShaderId >= 0)
        glAttachShader(program, static_cast<GLuint>(m_fragmentShaderId));
    glLinkProgram(program);

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[kInfoLogLength] = {};
        glGetProgramInfoLog(program, kInfoLogLength, nullptr, log);
        AppDebugOut("Shader Program Link failed:\n%s\n", log);
        return;
    }
    // A program that lacks a stage links against the fixed pipeline; it is
    // not the program that was asked for.
    if (!m_vertexCompiled || !m_fragmentCompiled)
    {
        AppDebugOut("ShaderOpenGL ERROR : '%s' lacks a compiled vertex or fragment shader\n", m_name.c_str());
        return;
    }
    m_valid = true;
    AppDebugOut("ShaderOpenGL successfully compiled : %s\n", m_name.c_str());
}

void ShaderOpenGL::Activate()
{
    if (!m_valid)
    {
        AppDebugOut("ShaderOpenGL WARNING : Tried to activate a Shader that isn't properly set up\n");
        return;
    }
    glUseProgram(static_cast<GLuint>(m_programId));
}

void ShaderOpenGL::DeActivate()
{
    // Unbinds whatever program is current, not only this one.
    glUseProgram(0);
}

void ShaderOpenGL::Destroy()
{
    RenderCacheItem::Destroy();
    if (m_programId < 0 && m_vertexShaderId < 0 && m_fragmentShaderId < 0)
        return;
    // Returns early when nothing was made. Otherwise it unbinds first, so a program in use is not
    // left current while it is deleted.
    DeActivate();
    DeleteShaderObject(m_programId, m_vertexShaderId);
    DeleteShaderObject(m_programId, m_fragmentShaderId);
    if (m_programId >= 0)
        glDeleteProgram(static_cast<GLuint>(m_programId));
    m_programId = -1;
    m_vertexCompiled = false;
    m_fragmentCompiled = false;
}
