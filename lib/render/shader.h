#pragma once

#include <string>

#include "render/render_cache_item.h"

// A GLSL program of one vertex and one fragment shader. Make it, name it,
// read both sources, Compile, then Activate and DeActivate around each use.
// The base does nothing; ShaderOpenGL does the work.
class Shader : public RenderCacheItem
{
public:
    static Shader* New();

    std::string GetTypeName() override;

    virtual void AttachVertexShader(const std::string& source);
    virtual void AttachFragmentShader(const std::string& source);
    virtual void Compile();
    virtual void Activate();
    virtual void DeActivate();

    // Reads the whole source through the file system (loose file or archive
    // entry). A missing file is logged and attaches nothing, so the shader
    // never becomes valid.
    void ReadVertexShader(const std::string& path);
    void ReadFragmentShader(const std::string& path);

private:
    static bool ReadSource(const std::string& path, std::string& source);
};
