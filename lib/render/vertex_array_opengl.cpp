/*
 * Draws a vertex array straight from main memory: BeginRender enables GL's vertex client array
 * plus one per stored attribute and points each at its array, RenderRange issues glDrawArrays with
 * the array's primitive mode, and EndRender disables them again. All three do nothing while
 * m_valid is false.
 */
#include "render/vertex_array_opengl.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"

std::string VertexArrayOpenGL::GetTypeName()
{
    return "VertexArray";
}

void VertexArrayOpenGL::DisableClientArrays(const VertexArray& array)
{
    // Disables just the attributes the array stores, matching what BeginRender enabled; being
    // static, the buffer-object class reuses it.
    glDisableClientState(GL_VERTEX_ARRAY);
    if (array.m_normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    if (array.m_texCoords)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (array.m_colours)
        glDisableClientState(GL_COLOR_ARRAY);
}

void VertexArrayOpenGL::BeginRender()
{
    if (!m_valid)
    {
        AppDebugOut("WARNING: Tried to Render a Vertex Array that was not committed\n");
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_positions);
    if (m_normals)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, m_normals);
    }
    if (m_texCoords)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m_texCoords);
    }
    if (m_colours)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colours);
    }
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        AppDebugOut("(VertexArrayOpenGL::BeginRender) GL ERROR 0x%x\n", error);
}

void VertexArrayOpenGL::RenderRange(int first, int count)
{
    if (m_valid)
        glDrawArrays(static_cast<GLenum>(m_renderType), first, count);
}

void VertexArrayOpenGL::EndRender()
{
    if (m_valid)
        DisableClientArrays(*this);
}
