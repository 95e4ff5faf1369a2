/*
 * Keeps vertex data in CPU memory as parallel arrays: positions, normals, texture coordinates (two
 * floats per vertex) and colours. m_arraySize is the capacity, and m_numVertexes the count in use.
 * The normal, texture and colour arrays are only allocated for attributes switched on by
 * SetRenderOptions when storage grows; writes to an attribute that is off or missing are skipped.
 * The base commit and render hooks do little or nothing, and New picks a GL subclass to draw. A
 * manager, if set, is told each time the capacity changes. RayHit picks against triangle or quad
 * data.
 */
#include "render/vertex_array.h"

#include <GL/glew.h>

#include <algorithm>

#include "debug/debug_utils.h"
#include "render/vertex_array_manager.h"
#include "render/vertex_array_opengl.h"
#include "render/vertex_array_opengl_vbo.h"
#include "text/string_utils.h"

namespace {

// The starting best distance, so a hit only replaces it when it is nearer.
constexpr float kNoHitDistance = 9999999.0f;
constexpr float kBytesPerMegabyte = 1048576.0f;

// Grows one attribute array to the new capacity, keeping its contents and
// filling the new slots.
template <class T>
void GrowArray(T*& array, int oldSize, int newSize, int perVertex, const T& fill)
{
    // Counts scale by perVertex, e.g. texture coordinates growing from 4 to 8 vertices allocate 16
    // floats and copy 8; new slots get fill before the old data is copied over them.
    T* grown = new T[static_cast<size_t>(newSize) * perVertex];
    std::fill(grown, grown + static_cast<size_t>(newSize) * perVertex, fill);
    if (array)
        std::copy(array, array + static_cast<size_t>(oldSize) * perVertex, grown);
    delete[] array;
    array = grown;
}

}  // namespace

VertexArray::~VertexArray()
{
    FreeStorage();
}

VertexArray* VertexArray::New(bool useBuffers)
{
    // The buffer-object version is used only when it is asked for and GLEW reports the extension.
    if (useBuffers && GLEW_ARB_vertex_buffer_object)
        return new VertexArrayOpenGLVBO;
    return new VertexArrayOpenGL;
}

void VertexArray::FreeStorage()
{
    delete[] m_positions;
    delete[] m_normals;
    delete[] m_texCoords;
    delete[] m_colours;
    m_positions = nullptr;
    m_normals = nullptr;
    m_texCoords = nullptr;
    m_colours = nullptr;
}

void VertexArray::Destroy()
{
    RenderCacheItem::Destroy();
    FreeStorage();
    // The sizes go with the storage, so nothing indexes the freed arrays.
    m_arraySize = 0;
    m_numVertexes = 0;
    m_lastCommittedIndex = -1;
    if (m_manager)
        m_manager->NotifyResized();
}

void VertexArray::Commit()
{
    // The base commit only marks the array valid; the range is ignored.
    m_valid = true;
}

void VertexArray::CommitRange(int, int)
{
    m_valid = true;
}

void VertexArray::BeginRender() {}
void VertexArray::RenderRange(int, int) {}
void VertexArray::RenderIndexes(int*, int) {}
void VertexArray::EndRender() {}

void VertexArray::SetRenderOptions(int renderType, bool normals, bool texCoords, bool colours)
{
    // Only the flags are recorded. An attribute array is made on the next growth in EnsureSpace,
    // so options must be set before vertices are added, or that attribute stays absent.
    m_renderType = renderType;
    m_useNormals = normals;
    m_useTexCoords = texCoords;
    m_useColours = colours;
}

void VertexArray::EnsureSpace(int n)
{
    if (m_arraySize >= n)
        return;
    // Doubling keeps growth cheap over many appends, e.g. capacity 10 needing 11 becomes 20; an
    // empty array goes 1, 2, 4, 8.
    int size = std::max({n, m_arraySize * 2, 1});
    GrowArray(m_positions, m_arraySize, size, 1, g_zeroVector);
    if (m_useNormals)
        GrowArray(m_normals, m_arraySize, size, 1, g_zeroVector);
    if (m_useTexCoords)
        GrowArray(m_texCoords, m_arraySize, size, 2, 0.0f);
    if (m_useColours)
        GrowArray(m_colours, m_arraySize, size, 1, Colour(0, 0, 0, 255));
    m_arraySize = size;
    if (m_manager)
        m_manager->NotifyResized();
}

void VertexArray::AddVertex(const Vector3& pos, const Vector3& normal, float u, float v, const Colour& colour)
{
    EnsureSpace(m_numVertexes + 1);
    SetVertex(m_numVertexes, pos, normal, u, v, colour);
    ++m_numVertexes;
}

void VertexArray::SetVertex(int i, const Vector3& pos, const Vector3& normal, float u, float v,
                            const Colour& colour)
{
    // No bounds check: i must be below m_arraySize.
    m_positions[i] = pos;
    if (m_useNormals && m_normals)
        m_normals[i] = normal;
    SetTexCoords(i, u, v);
    SetColour(i, colour);
}

void VertexArray::SetTexCoords(int i, float u, float v)
{
    if (m_useTexCoords && m_texCoords)
    {
        m_texCoords[i * 2] = u;
        m_texCoords[i * 2 + 1] = v;
    }
}

void VertexArray::SetColour(int i, const Colour& colour)
{
    if (m_useColours && m_colours)
        m_colours[i] = colour;
}

void VertexArray::ClearVertex(int i)
{
    // A zero position marks the slot empty, and RayHit skips primitives whose first position is
    // zero.
    SetVertex(i, g_zeroVector, g_zeroVector, 0.0f, 0.0f, NoColour);
}

void VertexArray::Clear()
{
    if (m_manager)
        AppDebugOut("VertexArray WARNING : Called Clear on a VertexArray that is under control of a "
                    "VertexArrayManager.\nThis Clear command will not be reflected in the Manager.\n");
    // Only the count resets; storage, capacity and old data stay.
    m_numVertexes = 0;
}

void VertexArray::GetVertex(int index, Vector3* pos, Vector3* normal, float* u, float* v, Colour* colour) const
{
    // The check is against capacity, not count, so slots past m_numVertexes return stale or fill
    // values. u and v are written only when both are given.
    AppReleaseAssert(index >= 0 && index < m_arraySize, "index >= 0 && index < m_arraySize");
    if (pos)
        *pos = m_positions[index];
    if (normal && m_normals)
        *normal = m_normals[index];
    if (u && v && m_texCoords)
    {
        *u = m_texCoords[index * 2];
        *v = m_texCoords[index * 2 + 1];
    }
    if (colour && m_colours)
        *colour = m_colours[index];
}

void VertexArray::GetData(Vector3** pos, Vector3** normals, float** texCoords, Colour** colours)
{
    *pos = m_positions;
    if (normals)
        *normals = m_normals;
    if (texCoords)
        *texCoords = m_texCoords;
    if (colours)
        *colours = m_colours;
}

void VertexArray::WipeRange(int firstIndex, int numItems)
{
    AppReleaseAssert(firstIndex >= 0, "firstIndex >= 0");
    AppReleaseAssert(firstIndex + numItems <= m_arraySize, "firstIndex+numItems <= m_arraySize");
    // Only positions are zeroed, which marks the range empty for RayHit.
    std::fill(m_positions + firstIndex, m_positions + firstIndex + numItems, g_zeroVector);
}

void VertexArray::CopyRange(VertexArray* source, int firstIndex)
{
    if (!source || source->m_numVertexes == 0)
        return;
    AppReleaseAssert(firstIndex >= 0 && firstIndex < m_arraySize, "firstIndex >= 0 && firstIndex < m_arraySize");
    int count = source->m_numVertexes;
    if (firstIndex + count < 0 || firstIndex + count > m_arraySize)
    {
        AppDebugOut("VertexArray::CopyRange: firstIndex=%d, numVertexes=%d, arraySize=%d\n", firstIndex, count,
                    m_arraySize);
        AppReleaseAssert(false, "VertexArray::CopyRange error");
    }
    // Copies the source's used vertices to firstIndex; each attribute is copied only when both
    // sides have it.
    std::copy(source->m_positions, source->m_positions + count, m_positions + firstIndex);
    if (m_normals && source->m_normals)
        std::copy(source->m_normals, source->m_normals + count, m_normals + firstIndex);
    if (m_texCoords && source->m_texCoords)
        std::copy(source->m_texCoords, source->m_texCoords + count * 2, m_texCoords + firstIndex * 2);
    if (m_colours && source->m_colours)
        std::copy(source->m_colours, source->m_colours + count, m_colours + firstIndex);
    // Example: with 5 in use, copying 4 to index 3 makes the count 7.
    m_numVertexes = std::max(m_numVertexes, firstIndex + count);
}

void VertexArray::Copy(VertexArray* source)
{
    if (!source || source->m_arraySize == 0)
        return;
    // Grows to the source's capacity, but only the attributes switched on here get arrays.
    EnsureSpace(source->m_arraySize);
    CopyRange(source, 0);
}

void VertexArray::AddSprite(const Vector3& pos, const Vector3& right, const Vector3& up, float size, float u,
                            float v, float w, float h, const Colour& colour)
{
    if (m_renderType != kTriangles)
    {
        AppDebugOut("VertexArray::AddSprite Warning : Only works on vertex-arrays of triangles\n");
        return;
    }
    float half = size * 0.5f;
    Vector3 bottomLeft = pos - right * half - up * half;
    Vector3 bottomRight = pos + right * half - up * half;
    Vector3 topRight = pos + right * half + up * half;
    Vector3 topLeft = pos - right * half + up * half;
    // Two triangles with six vertices, sharing the bottom-left and top-right corners; every normal
    // is g_upVector, and bottom-left gets (u, v).
    AddVertex(bottomLeft, g_upVector, u, v, colour);
    AddVertex(bottomRight, g_upVector, u + w, v, colour);
    AddVertex(topRight, g_upVector, u + w, v + h, colour);
    AddVertex(topRight, g_upVector, u + w, v + h, colour);
    AddVertex(topLeft, g_upVector, u, v + h, colour);
    AddVertex(bottomLeft, g_upVector, u, v, colour);
}

RayHitInfo VertexArray::RayHit(const Vector3& rayStart, const Vector3& rayDir, float rayLen, int firstIndex,
                               int numVertexes, bool ignoreBackFaces) const
{
    RayHitInfo best;
    best.distance = kNoHitDistance;
    int corners = m_renderType == kQuads ? 4 : m_renderType == kTriangles ? 3 : 0;
    if (corners == 0)
    {
        AppDebugOut("VertexArray Warning : RayHit only supported for triangles and quads\n");
        return best;
    }
    // -1 asks for the default in each case; a count of -1 covers the whole capacity, whose unused
    // slots hold zero positions and are skipped.
    if (firstIndex == -1)
        firstIndex = 0;
    if (numVertexes == -1)
        numVertexes = m_arraySize;
    // Only primitives lying wholly inside both the range and the storage: a
    // range ending part-way through one must not read past the arrays.
    int end = std::min(firstIndex + numVertexes, m_arraySize);
    // Example: range 0 to 10 with triangles tests starts 0, 3 and 6; 9 + 3 passes 10, so the loop
    // stops.
    for (int first = std::max(firstIndex, 0); first + corners <= end; first += corners)
    {
        const Vector3* p = m_positions + first;
        if (p[0] == g_zeroVector)
            continue;
        // Vector3 * Vector3 is a scalar here; a positive value for the first vertex's normal
        // against the ray direction skips the face.
        if (ignoreBackFaces && m_normals && m_normals[first] * rayDir > 0.0f)
            continue;
        RayHitInfo hit = corners == 3 ? RayTriIntersection(rayStart, rayDir, rayLen, p[0], p[1], p[2])
                                      : RayQuadIntersection(rayStart, rayDir, rayLen, p[0], p[1], p[2], p[3]);
        if (hit.hit && hit.distance < best.distance)
        {
            best.hit = true;
            best.position = hit.position;
            best.distance = hit.distance;
            // The hit normal is the first vertex's stored normal, not one worked out from the
            // face.
            best.normal = m_normals ? m_normals[first] : g_zeroVector;
        }
    }
    return best;
}

void VertexArray::CommitChanges()
{
    // Commits only the vertices added since the last commit, e.g. from -1 with 10 vertices it
    // commits (0, 10) and records 9; 5 more then commit (10, 5).
    CommitRange(m_lastCommittedIndex + 1, m_numVertexes - (m_lastCommittedIndex + 1));
    m_lastCommittedIndex = m_numVertexes - 1;
}

void VertexArray::RenderAll()
{
    BeginRender();
    // Only the vertices in use are drawn, not the whole capacity.
    RenderRange(0, m_numVertexes);
    EndRender();
}

int VertexArray::CalculateMemorySize() const
{
    // Bytes per vertex for each array that exists, e.g. all four give 36, so a capacity of 1000
    // gives 36000.
    int perVertex = 12 + (m_normals ? 12 : 0) + (m_texCoords ? 8 : 0) + (m_colours ? 4 : 0);
    return m_arraySize * perVertex;
}

std::string VertexArray::GetDetails()
{
    std::string details;
    switch (m_renderType)
    {
    case kPoints:
        // Counts come from capacity, e.g. capacity 300 of triangles reports "100 triangles".
        details = ToString("%d points", m_arraySize);
        break;
    case kLines:
        details = ToString("%d lines", m_arraySize / 2);
        break;
    case kTriangles:
        details = ToString("%d triangles", m_arraySize / 3);
        break;
    case kQuads:
        details = ToString("%d quads", m_arraySize / 4);
        break;
    default:
        details = ToString("%d ???", m_arraySize);
        break;
    }
    details += " (vex";
    if (m_normals)
        details += ",nrm";
    if (m_texCoords)
        details += ",tex";
    if (m_colours)
        details += ",col";
    details += ")";
    details += ToString(", %2.1f MBytes", static_cast<float>(CalculateMemorySize()) / kBytesPerMegabyte);
    return details;
}
