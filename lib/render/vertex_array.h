#pragma once

#include <string>

#include "math/colour.h"
#include "math/intersect.h"
#include "math/vector3.h"
#include "render/render_cache_item.h"

class VertexArrayManager;

// A growable list of vertices of one primitive type, filled on the CPU and
// drawn by a GL back end. Every vertex has a position; normals, texture
// coordinates and colours are stored only when the render options ask for
// them. The options are set before the first vertex is added.
class VertexArray : public RenderCacheItem
{
public:
    // OpenGL primitive modes.
    static constexpr int kPoints = 0;
    static constexpr int kLines = 1;
    static constexpr int kTriangles = 4;
    static constexpr int kQuads = 7;

    VertexArray() = default;
    ~VertexArray() override;
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    // Buffer objects when asked for and the card has them, else client
    // arrays. The caller owns the result.
    static VertexArray* New(bool useBuffers);

    void Destroy() override;
    std::string GetDetails() override;

    // Commit makes the contents drawable.
    virtual void Commit();
    virtual void CommitRange(int first, int count);
    virtual void BeginRender();
    virtual void RenderRange(int first, int count);
    virtual void RenderIndexes(int* indexes, int count);
    virtual void EndRender();

    void SetRenderOptions(int renderType, bool normals, bool texCoords, bool colours);
    // Capacity grows to at least n, doubling.
    void EnsureSpace(int n);
    void AddVertex(const Vector3& pos, const Vector3& normal, float u, float v, const Colour& colour);
    // No bounds check: i lies below the capacity.
    void SetVertex(int i, const Vector3& pos, const Vector3& normal, float u, float v, const Colour& colour);
    void SetPosition(int i, const Vector3& pos) { m_positions[i] = pos; }
    void SetTexCoords(int i, float u, float v);
    void SetColour(int i, const Colour& colour);
    void ClearVertex(int i);
    // Empties the array for refilling; the storage stays.
    void Clear();

    int GetNumVertexes() const { return m_numVertexes; }
    int GetTotalSize() const { return m_arraySize; }
    void GetVertex(int index, Vector3* pos, Vector3* normal, float* u, float* v, Colour* colour) const;
    // The raw arrays; an attribute not stored gives null.
    void GetData(Vector3** pos, Vector3** normals, float** texCoords, Colour** colours);

    // Zero positions: such primitives are skipped by RayHit (and drawn
    // degenerate).
    void WipeRange(int firstIndex, int numItems);
    void CopyRange(VertexArray* source, int firstIndex);
    void Copy(VertexArray* source);

    // A square of side size centred on pos, as two triangles.
    void AddSprite(const Vector3& pos, const Vector3& right, const Vector3& up, float size, float u, float v,
                   float w, float h, const Colour& colour);
    // The nearest hit among the whole primitives of the range; -1 means from
    // the start, and to the capacity.
    RayHitInfo RayHit(const Vector3& rayStart, const Vector3& rayDir, float rayLen, int firstIndex, int numVertexes,
                      bool ignoreBackFaces) const;

    // Commits the vertices added since the last call.
    void CommitChanges();
    void RenderAll();
    int CalculateMemorySize() const;

    Vector3* m_positions = nullptr;
    Vector3* m_normals = nullptr;
    float* m_texCoords = nullptr;
    Colour* m_colours = nullptr;
    int m_arraySize = 0;
    int m_numVertexes = 0;
    int m_uncommittedRenders = 0;
    int m_renderType = -1;
    bool m_useNormals = true;
    bool m_useTexCoords = true;
    bool m_useColours = true;
    int m_lastCommittedIndex = -1;
    // The block allocator sharing this array, told when it grows; not owned.
    VertexArrayManager* m_manager = nullptr;

protected:
    void FreeStorage();
};
