/*
 * Keeps each stored attribute in its own GL buffer object. Commit uploads the whole capacity,
 * CommitRange rewrites only a slice unless the capacity changed since the last full upload, and
 * BeginRender binds each buffer before pointing GL at offset 0 within it. Destroy deletes the
 * buffers and forces the next CommitRange into a full upload.
 */
#include "render/vertex_array_opengl_vbo.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"
#include "render/vertex_array_opengl.h"

namespace {

// Bytes per vertex: three floats for positions and normals, two floats for texture coordinates,
// four bytes for a colour.
constexpr int kPositionBytes = 12;
constexpr int kNormalBytes = 12;
constexpr int kTexCoordBytes = 8;
constexpr int kColourBytes = 4;
// An uncommitted array drawn every frame would flood the log.
constexpr int kUncommittedWarningEvery = 100;

}  // namespace

std::string VertexArrayOpenGLVBO::GetTypeName()
{
    return "VertexArray (VBO)";
}

int VertexArrayOpenGLVBO::GetAttributes(Attribute* out)
{
    int count = 0;
    // Positions are always present, so the count is 1 to 4, fitting the four-entry arrays of the
    // callers.
    out[count++] = {&m_vboVertices, m_positions, kPositionBytes};
    if (m_normals)
        out[count++] = {&m_vboNormals, m_normals, kNormalBytes};
    if (m_texCoords)
        out[count++] = {&m_vboTexCoords, m_texCoords, kTexCoordBytes};
    if (m_colours)
        out[count++] = {&m_vboColours, m_colours, kColourBytes};
    return count;
}

void VertexArrayOpenGLVBO::Commit()
{
    Attribute attributes[4];
    int count = GetAttributes(attributes);
    for (int i = 0; i < count; ++i)
    {
        const Attribute& a = attributes[i];
        // A buffer is generated on its first upload only.
        if (*a.buffer == 0)
            glGenBuffersARB(1, a.buffer);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, *a.buffer);
        // Re-specifying with nothing first lets the driver drop the old
        // storage instead of waiting for draws still using it.
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, 0, nullptr, GL_DYNAMIC_DRAW_ARB);
        // The whole capacity is uploaded, not just the vertices added so far, so later sub-data
        // writes anywhere below the capacity land inside the buffer.
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(m_arraySize) * a.bytesPerVertex, a.data,
                        GL_DYNAMIC_DRAW_ARB);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    m_valid = true;
}

void VertexArrayOpenGLVBO::CommitRange(int first, int count)
{
    // Covers the first call, while m_committedSize is -1, as well as growth; the full upload
    // ignores first and count. Commit called directly records no size, so the next CommitRange
    // uploads everything again.
    if (m_committedSize != m_arraySize)
    {
        Commit();
        m_committedSize = m_arraySize;
        return;
    }
    if (count <= 0)
        return;
    Attribute attributes[4];
    int numAttributes = GetAttributes(attributes);
    for (int i = 0; i < numAttributes; ++i)
    {
        const Attribute& a = attributes[i];
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, *a.buffer);
        // Offsets and lengths are in bytes of each attribute: first 10 and count 5 write positions
        // at bytes 120 to 179 and colours at 40 to 59.
        glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLintptrARB>(first) * a.bytesPerVertex,
                           static_cast<GLsizeiptrARB>(count) * a.bytesPerVertex,
                           static_cast<const char*>(a.data) + static_cast<size_t>(first) * a.bytesPerVertex);
    }
}

void VertexArrayOpenGLVBO::BeginRender()
{
    if (!m_valid)
    {
        // Warns on the 1st, 101st, 201st and later attempts, reporting the total so far.
        if (m_uncommittedRenders % kUncommittedWarningEvery == 0)
            AppDebugOut("WARNING: Tried to Render a Vertex Array that was not committed (%d times total)\n",
                        m_uncommittedRenders + 1);
        ++m_uncommittedRenders;
        return;
    }
    // Each pointer is offset 0 into its own buffer, which must be bound
    // when the pointer is given.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_vboVertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (m_normals)
    {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_vboNormals);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    if (m_texCoords)
    {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_vboTexCoords);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    if (m_colours)
    {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_vboColours);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    }
}

void VertexArrayOpenGLVBO::RenderRange(int first, int count)
{
    if (m_valid)
        glDrawArrays(static_cast<GLenum>(m_renderType), first, count);
}

void VertexArrayOpenGLVBO::RenderIndexes(int* indexes, int count)
{
    if (m_valid)
        glDrawElements(static_cast<GLenum>(m_renderType), count, GL_UNSIGNED_INT, indexes);
}

void VertexArrayOpenGLVBO::EndRender()
{
    if (!m_valid)
        return;
    // Unbinds the array buffer, then disables the same client arrays as the client-array class.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    VertexArrayOpenGL::DisableClientArrays(*this);
}

void VertexArrayOpenGLVBO::Destroy()
{
    AppDebugOut("Destroying VBO with %d vertexes...\n", m_arraySize);
    for (unsigned int* buffer : {&m_vboVertices, &m_vboNormals, &m_vboTexCoords, &m_vboColours})
    {
        if (*buffer != 0)
            glDeleteBuffersARB(1, buffer);
        *buffer = 0;
    }
    // The next CommitRange then does a full upload into freshly generated buffers.
    m_committedSize = -1;
    VertexArray::Destroy();
}
