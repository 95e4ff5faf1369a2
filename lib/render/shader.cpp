/*
 * Base shader with a factory and virtual stage hooks that do nothing; it reads source files
 * through the global file system and passes the text to the attach hooks, which ShaderOpenGL
 * overrides.
 */
#include "render/shader.h"

#include <memory>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "render/shader_opengl.h"

Shader* Shader::New()
{
    // Always the OpenGL type, as a new heap object that the caller takes over.
    return new ShaderOpenGL;
}

std::string Shader::GetTypeName()
{
    return "Shader";
}

void Shader::AttachVertexShader(const std::string&) {}
void Shader::AttachFragmentShader(const std::string&) {}
void Shader::Compile() {}
void Shader::Activate() {}
void Shader::DeActivate() {}

// Read as bytes: the text reader blanks lines that begin with "#", and GLSL
// needs its "#version" and "#define" lines.
bool Shader::ReadSource(const std::string& path, std::string& source)
{
    // With no file system the result is the same logged failure as a missing file.
    std::unique_ptr<BinaryReader> reader(g_fileSystem ? g_fileSystem->GetBinaryReader(path) : nullptr);
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("Shader ERROR : Failed to read shader source '%s'\n", path.c_str());
        return false;
    }
    char buffer[4096];
    // Reads in 4096-byte chunks until ReadBytes returns 0; the text is appended, so the caller
    // passes an empty string.
    while (unsigned int count = reader->ReadBytes(sizeof(buffer), buffer))
        source.append(buffer, count);
    return true;
}

void Shader::ReadVertexShader(const std::string& path)
{
    std::string source;
    if (ReadSource(path, source))
        AttachVertexShader(source);
}

void Shader::ReadFragmentShader(const std::string& path)
{
    std::string source;
    if (ReadSource(path, source))
        AttachFragmentShader(source);
}
