/*
 * Feeds a polygon's contours to GLU's tessellator and collects the triangles, fans and strips it
 * reports into one flat list of triangles. GLU's _DATA callbacks are registered, and BeginPolygon
 * passes this as polygon data, so each static callback reaches the object. All callbacks run
 * inside gluTessEndPolygon; the crossing vertices made by the combine callback are freed right
 * after.
 */
#include "render/polygon_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "debug/debug_utils.h"

namespace
{
// GLU takes every callback through one plain function pointer type.
template <class F>
_GLUfuncptr AsGluCallback(F* function)
{
    return reinterpret_cast<_GLUfuncptr>(reinterpret_cast<void (*)()>(function));
}
} // namespace

PolygonRenderer::PolygonRenderer() : m_tessellator(gluNewTess())
{
    AppReleaseAssert(m_tessellator != nullptr, "PolygonRenderer: failed to create the GLU tessellator");
    gluTessCallback(m_tessellator, GLU_TESS_BEGIN_DATA, AsGluCallback(&TessBegin));
    gluTessCallback(m_tessellator, GLU_TESS_VERTEX_DATA, AsGluCallback(&TessVertex));
    gluTessCallback(m_tessellator, GLU_TESS_END_DATA, AsGluCallback(&TessEnd));
    gluTessCallback(m_tessellator, GLU_TESS_ERROR_DATA, AsGluCallback(&TessError));
    gluTessCallback(m_tessellator, GLU_TESS_COMBINE_DATA, AsGluCallback(&TessCombine));
}

PolygonRenderer::~PolygonRenderer()
{
    if (m_polygonOpen)
        EndPolygon();
    gluDeleteTess(m_tessellator);
    m_output.EmptyAndDelete();
    FreeCombinedVertices();
}

void PolygonRenderer::BeginPolygon(const Vector3& normal, int numVertices)
{
    // The triangles of a polygon still open are built here, then dropped when the output is reset
    // below.
    if (m_polygonOpen)
        EndPolygon();
    // numVertices serves only this check. A refused polygon leaves m_polygonOpen false, so its
    // vertices and contours are ignored.
    if (numVertices < 3)
    {
        AppDebugOut("Polygon Renderer warning: asked to draw a polygon with < 3 vertexes\n");
        return;
    }
    m_output.EmptyAndDelete();
    m_numCoordinates = 0;
    gluTessNormal(m_tessellator, normal.x, normal.y, normal.z);
    gluTessBeginPolygon(m_tessellator, this);
    gluTessBeginContour(m_tessellator);
    m_polygonOpen = true;
}

void PolygonRenderer::AddVertex(const Vector3& v)
{
    if (!m_polygonOpen)
        return;
    // GLU keeps the pointer to each vertex until gluTessEndPolygon, so vertices sit in a fixed
    // array that never moves. It holds 3413 vertices; extra ones are dropped with a warning while
    // the polygon goes on.
    if (m_numCoordinates + 3 > MaxCoordinates)
    {
        AppDebugOut("Polygon Renderer warning: Too many vertexes in one polygon!\n");
        return;
    }
    double* place = &m_coordinates[m_numCoordinates];
    place[0] = v.x;
    place[1] = v.y;
    place[2] = v.z;
    m_numCoordinates += 3;
    gluTessVertex(m_tessellator, place, place);
}

void PolygonRenderer::NewContour()
{
    if (!m_polygonOpen)
        return;
    gluTessEndContour(m_tessellator);
    gluTessBeginContour(m_tessellator);
}

void PolygonRenderer::EndPolygon()
{
    if (!m_polygonOpen)
        return;
    m_polygonOpen = false;
    gluTessEndContour(m_tessellator);
    gluTessEndPolygon(m_tessellator);
    // The output holds copies, so the crossing vertices are done with.
    FreeCombinedVertices();
}

void PolygonRenderer::Render() const
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m_output.Size(); ++i)
        glVertex3fv(m_output[i]->GetDataConst());
    glEnd();
}

void PolygonRenderer::AppendVertex(const double* coords)
{
    m_output.PutData(new Vector3(static_cast<float>(coords[0]), static_cast<float>(coords[1]),
                                 static_cast<float>(coords[2])));
}

void PolygonRenderer::AppendCopy(int outputIndex)
{
    // A fresh copy, so each triangle owns its three pointers and EmptyAndDelete frees each exactly
    // once.
    m_output.PutData(new Vector3(*m_output[outputIndex]));
}

void PolygonRenderer::FreeCombinedVertices()
{
    for (int i = 0; i < m_combinedVertices.Size(); ++i)
        delete[] m_combinedVertices[i];
    m_combinedVertices.Empty();
}

void PolygonRenderer::TessBegin(unsigned int type, void* polygonData)
{
    auto* self = static_cast<PolygonRenderer*>(polygonData);
    self->m_primitiveType = static_cast<int>(type);
    self->m_primitiveStart = self->m_output.Size();
}

void PolygonRenderer::TessVertex(void* vertexData, void* polygonData)
{
    auto* self = static_cast<PolygonRenderer*>(polygonData);
    const auto* coords = static_cast<const double*>(vertexData);
    int last = self->m_output.Size() - 1;
    // n counts the outputs of this primitive so far, copies included; its first three vertices
    // form a triangle as they are.
    int n = self->m_output.Size() - self->m_primitiveStart;
    switch (self->m_primitiveType)
    {
    case GL_TRIANGLES:
        break;
    case GL_TRIANGLE_FAN:
        // For the fan v0 v1 v2 v3, n is 3 at v3, so v0 and the last output, v2, are copied before
        // v3, giving v0 v2 v3.
        if (n > 2)
        {
            self->AppendCopy(self->m_primitiveStart);
            self->AppendCopy(last);
        }
        break;
    case GL_TRIANGLE_STRIP:
        // Alternate the order of the carried-over pair so that every strip
        // triangle keeps the first one's winding.
        if (n > 2 && (n / 3) % 2 == 1)
        {
            self->AppendCopy(last);
            self->AppendCopy(last - 1);
        }
        else if (n > 2)
        {
            self->AppendCopy(last - 2);
            self->AppendCopy(last);
        }
        break;
    default:
        // Any other type, including -1 between primitives, adds nothing.
        return;
    }
    self->AppendVertex(coords);
}

void PolygonRenderer::TessEnd(void* polygonData)
{
    static_cast<PolygonRenderer*>(polygonData)->m_primitiveType = -1;
}

void PolygonRenderer::TessError(unsigned int errorCode, void*)
{
    AppDebugOut("PolygonRenderer error with tess : '%s'\n", reinterpret_cast<const char*>(gluErrorString(errorCode)));
}

void PolygonRenderer::TessCombine(const double coords[3], void*[4], const float[4], void** outData, void* polygonData)
{
    auto* self = static_cast<PolygonRenderer*>(polygonData);
    // Only the position is kept, so neighbours and weights go unused. The copy is handed back as
    // vertex data for TessVertex and lives until EndPolygon.
    auto* vertex = new double[3]{coords[0], coords[1], coords[2]};
    self->m_combinedVertices.PutData(vertex);
    *outData = vertex;
}
