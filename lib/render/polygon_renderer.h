#pragma once

#include "math/vector3.h"
#include "tosser/fast_list.h"

struct GLUtesselator;

// Turns a polygon of any shape, concave or with holes given as further
// contours, into triangles through GLU's tessellator, and draws them as one
// batch. Usage: BeginPolygon, AddVertex... (NewContour between contours),
// EndPolygon, then Render as often as wanted.
class PolygonRenderer
{
public:
    static constexpr int MaxCoordinates = 10240;
    static constexpr int MaxVertices = MaxCoordinates / 3;

    PolygonRenderer();
    ~PolygonRenderer();
    PolygonRenderer(const PolygonRenderer&) = delete;
    PolygonRenderer& operator=(const PolygonRenderer&) = delete;

    void BeginPolygon(const Vector3& normal, int numVertices);
    void AddVertex(const Vector3& v);
    void NewContour();
    void EndPolygon();

    void Render() const;
    int CountTriangles() const { return m_output.Size() / 3; }
    // Three vertices per triangle, every triangle wound like the first.
    const FastList<Vector3*>& GetTriangleVertices() const { return m_output; }

private:
    static void TessBegin(unsigned int type, void* polygonData);
    static void TessVertex(void* vertexData, void* polygonData);
    static void TessEnd(void* polygonData);
    static void TessError(unsigned int errorCode, void* polygonData);
    static void TessCombine(const double coords[3], void* neighbours[4], const float weights[4], void** outData,
                            void* polygonData);

    void AppendVertex(const double* coords);
    void AppendCopy(int outputIndex);
    void FreeCombinedVertices();

    GLUtesselator* m_tessellator;
    double m_coordinates[MaxCoordinates];
    int m_numCoordinates = 0;
    // A refused polygon leaves the tessellator idle; its vertices and
    // contours must not reach it.
    bool m_polygonOpen = false;

    int m_primitiveType = -1;
    int m_primitiveStart = 0;

    FastList<Vector3*> m_output;
    // Vertices the tessellator asked for where edges cross.
    FastList<double*> m_combinedVertices;
};
