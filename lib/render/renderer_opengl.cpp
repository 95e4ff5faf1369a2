/*
 * Draws 2D primitives and textured quads with fixed-function, immediate-mode GL calls, sets
 * viewport, projection, clip, blend and depth state, and reads the framebuffer back into a Bitmap.
 * Most primitives set the current colour, and line width where they draw lines, before glBegin.
 * Textured blits go through BindTexture, which turns GL_TEXTURE_2D on, and each blit turns it off
 * again after glEnd. SetClip and PushViewport take a y that counts from the top and flip it using
 * the current viewport height. PushViewport and PopViewport share the GL attribute stack, so every
 * push needs its pop.
 */
#include "render/renderer_opengl.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "debug/debug_utils.h"
#include "gucci/window_manager.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "resource/bitmap.h"
#include "resource/image.h"

namespace
{

void SetColour(const Colour& colour)
{
    // The 8-bit components become the current colour for every vertex that follows, until the next
    // call.
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
}

// The point at index i of numPoints around the circle.
Vector2 RimPoint(float x, float y, float radius, int i, int numPoints)
{
    // Points are spaced evenly from angle 0, e.g. numPoints 4 and i 1 give π/2, which is the point
    // (x, y + radius).
    float angle = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(numPoints);
    return Vector2(x + radius * std::cos(angle), y + radius * std::sin(angle));
}

}  // namespace

bool ReadPixelsToBitmap(int w, int h, Bitmap& bitmap)
{
    // Tightly packed 3 bytes per pixel, e.g. 800 x 600 needs 1,440,000 bytes; the size_t cast
    // keeps the product from overflowing int.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // Rows of 3-byte pixels are not a multiple of 4 bytes for most widths:
    // with the default alignment GL would pad every row and write past the
    // end of the buffer.
    GLint alignment = 4;
    // The caller's pack alignment is saved here and put back right after the read, on both the
    // success and the failure path.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Earlier errors are logged where they are, not blamed on the read.
    RendererOpenGL::CheckOpenGLErrors("ReadPixels");
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // The queue was drained just before the read, so any error found here came from glReadPixels.
    GLenum error = glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (error != GL_NO_ERROR)
    {
        AppDebugOut("Renderer ERROR : Reading %d x %d pixels failed with error 0x%x (%s)\n", w, h, error,
                    reinterpret_cast<const char*>(gluErrorString(error)));
        return false;
    }
    // The bitmap is only touched after a good read, so a failed read leaves it as it was.
    bitmap.Initialise(w, h);
    bitmap.Clear(Colour(0, 0, 0, 255));
    const unsigned char* pixel = rgb.data();
    // With alignment 1 each row starts right after the last pixel of the one before, e.g. for w 3,
    // row 1 starts at byte 9.
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column, pixel += 3)
            bitmap.PutPixel(column, row, Colour(pixel[0], pixel[1], pixel[2], 255));
    return true;
}

void RendererOpenGL::SetClip(int x, int y, int w, int h)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Scaling maps caller units to framebuffer pixels, e.g. scale 2 turns (10, 20, 100, 50) into
    // (20, 40, 200, 100); the casts truncate toward zero.
    if (m_renderScale != 1.0f)
    {
        x = static_cast<int>(static_cast<float>(x) * m_renderScale);
        y = static_cast<int>(static_cast<float>(y) * m_renderScale);
        w = static_cast<int>(static_cast<float>(w) * m_renderScale);
        h = static_cast<int>(static_cast<float>(h) * m_renderScale);
    }
    // GL counts rows from the bottom.
    glScissor(x, viewport[3] - h - y, w, h);
    glEnable(GL_SCISSOR_TEST);
}

void RendererOpenGL::ResetClip()
{
    glDisable(GL_SCISSOR_TEST);
}

bool RendererOpenGL::CopyToBmp(Bitmap& bitmap)
{
    // Aborts when there is no window manager, because the screen size comes from it.
    AppReleaseAssert(g_windowManager != nullptr, "g_windowManager");
    return ReadPixelsToBitmap(g_windowManager->m_screenW, g_windowManager->m_screenH, bitmap);
}

void RendererOpenGL::Set2DProjection(float left, float right, float bottom, float top)
{
    // The modelview is reset as well, so transforms left from earlier drawing do not move 2D
    // output.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // GL_PROJECTION stays the current matrix mode, so later matrix calls change the projection
    // until the mode is switched.
    gluOrtho2D(left, right, bottom, top);
}

void RendererOpenGL::Set3DProjection(float fieldOfView)
{
    AppReleaseAssert(g_windowManager != nullptr, "g_windowManager");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is screen width over height, e.g. 1280 x 720 gives about 1.78.
    gluPerspective(fieldOfView,
                   static_cast<double>(g_windowManager->m_screenW) / static_cast<double>(g_windowManager->m_screenH),
                   m_nearPlane, m_farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // An eye at the origin looking down -Z with +Y up, which equals the identity view.
    gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

void RendererOpenGL::PushViewport(int x, int y, int w, int h)
{
    // The viewport is saved before any change, so PopViewport restores it even when glViewport
    // below is skipped.
    glPushAttrib(GL_VIEWPORT_BIT);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The y passed in counts from the top, e.g. viewport height 600, y 100 and h 200 give a GL
    // bottom of 300.
    int bottom = viewport[3] - y - h;
    // All four values count: a viewport moved only up or down is a change.
    if (x != viewport[0] || bottom != viewport[1] || w != viewport[2] || h != viewport[3])
        glViewport(x, bottom, w, h);
}

void RendererOpenGL::PopViewport()
{
    glPopAttrib();
}

void RendererOpenGL::EnableSmoothLines()
{
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    // The polygon hint is set, but polygon smoothing is left off, so filled shapes are drawn
    // without it.
    glDisable(GL_POLYGON_SMOOTH);
}

void RendererOpenGL::ClearScreen(bool colour, bool depth)
{
    // When both are false nothing is cleared.
    if (colour)
        glClear(GL_COLOR_BUFFER_BIT);
    if (depth)
        glClear(GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::SetBlendMode(int mode)
{
    // The base class gets every mode, even ones this switch does not know.
    Renderer::SetBlendMode(mode);
    switch (mode)
    {
    // Only Off changes whether blending is enabled; the other modes change just the blend
    // function.
    case BlendModeOff:
        glDisable(GL_BLEND);
        break;
    case BlendModeNormal:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendModeAdditive:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case BlendModeSubtractive:
        // The result is source times its alpha plus destination times one minus the source colour.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
        break;
    default:
        break;
    }
}

void RendererOpenGL::SetDepthBuffer(bool enabled, bool clear)
{
    // The clear honours the depth mask, so it runs before writes are turned off.
    if (clear)
    {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (enabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Depth writes follow the test, so turning the test off also stops writes; SetDepthWrite can
    // set them apart afterwards.
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void RendererOpenGL::SetDepthWrite(bool writes)
{
    glDepthMask(writes ? GL_TRUE : GL_FALSE);
}

void RendererOpenGL::Rect(float x, float y, float w, float h, const Colour& colour, float lineWidth)
{
    glLineWidth(lineWidth);
    SetColour(colour);
    // The loop closes back to (x, y), so four vertices draw all four edges.
    glBegin(GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
}

void RendererOpenGL::Rect(float x, float y, float w, float h, const Colour& topLeft, const Colour& bottomRight,
                          float lineWidth)
{
    glLineWidth(lineWidth);
    glBegin(GL_LINE_STRIP);
    SetColour(topLeft);
    // The strip goes up the x edge and along the y edge in the first colour. The corner (x + w, y)
    // is sent twice, so the colour changes over a zero-length segment and does not blend along an
    // edge.
    glVertex2f(x, y + h);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    SetColour(bottomRight);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    // The strip ends where it began, which closes the outline.
    glVertex2f(x, y + h);
    glEnd();
}

void RendererOpenGL::RectFill(float x, float y, float w, float h, const Colour& c1, const Colour& c2,
                              const Colour& c3, const Colour& c4)
{
    // One colour per corner in the order (x, y), (x + w, y), (x + w, y + h), (x, y + h); GL blends
    // between them across the face.
    glBegin(GL_QUADS);
    SetColour(c1);
    glVertex2f(x, y);
    SetColour(c2);
    glVertex2f(x + w, y);
    SetColour(c3);
    glVertex2f(x + w, y + h);
    SetColour(c4);
    glVertex2f(x, y + h);
    glEnd();
}

void RendererOpenGL::Circle(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth)
{
    glLineWidth(lineWidth);
    SetColour(colour);
    glBegin(GL_LINE_LOOP);
    // The loop closes the outline, so numPoints 3 draws a triangle.
    for (int i = 0; i < numPoints; ++i)
    {
        Vector2 point = RimPoint(x, y, radius, i, numPoints);
        glVertex2f(point.x, point.y);
    }
    glEnd();
}

void RendererOpenGL::CircleFill(float x, float y, float radius, int numPoints, const Colour& colour)
{
    SetColour(colour);
    glBegin(GL_TRIANGLE_FAN);
    // The fan starts at the centre and each pair of rim points forms a wedge.
    glVertex2f(x, y);
    for (int i = 0; i < numPoints; ++i)
    {
        Vector2 point = RimPoint(x, y, radius, i, numPoints);
        glVertex2f(point.x, point.y);
    }
    // This repeats rim point 0 and closes the last wedge; without it there is a gap between the
    // last point and the first.
    glVertex2f(x + radius, y);
    glEnd();
}

void RendererOpenGL::Line(float x1, float y1, float x2, float y2, const Colour& colour, float lineWidth)
{
    glLineWidth(lineWidth);
    SetColour(colour);
    glBegin(GL_LINES);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
}

void RendererOpenGL::Donut(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth)
{
    // lineWidth here is the ring's thickness in drawing units, centred on radius, e.g. radius 10
    // and width 4 give inner 8 and outer 12.
    float inner = radius - lineWidth / 2;
    float outer = inner + lineWidth;
    SetColour(colour);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < numPoints; ++i)
    {
        Vector2 innerPoint = RimPoint(x, y, inner, i, numPoints);
        Vector2 outerPoint = RimPoint(x, y, outer, i, numPoints);
        glVertex2f(innerPoint.x, innerPoint.y);
        glVertex2f(outerPoint.x, outerPoint.y);
    }
    // Repeats the pair for point 0 so the strip closes the ring.
    glVertex2f(x + inner, y);
    glVertex2f(x + outer, y);
    glEnd();
}

void RendererOpenGL::Triangle(float x1, float y1, float x2, float y2, float x3, float y3, const Colour& colour)
{
    SetColour(colour);
    glBegin(GL_TRIANGLES);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glVertex2f(x3, y3);
    glEnd();
}

void RendererOpenGL::BeginLines(const Colour& colour, float lineWidth, int style)
{
    // Colour and width are set before glBegin because glLineWidth is not allowed inside a
    // Begin/End pair.
    SetColour(colour);
    glLineWidth(lineWidth);
    // Style 1 is a strip, 2 a closed loop, and anything else separate pairs. The pair stays open,
    // so only Line(x, y) may be called until EndLines.
    glBegin(style == 1 ? GL_LINE_STRIP : style == 2 ? GL_LINE_LOOP : GL_LINES);
}

void RendererOpenGL::Line(float x, float y)
{
    glVertex2f(x, y);
}

void RendererOpenGL::EndLines()
{
    glEnd();
}

bool RendererOpenGL::BindTexture(Image* image, bool filter, bool repeat)
{
    // A negative id means no texture was made; the return comes before texturing is enabled, so
    // there is nothing to undo.
    if (!image || image->m_textureId < 0)
        return false;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->m_textureId));
    // Filtering between mipmap levels that were never built samples an
    // incomplete texture, which GL draws as nothing.
    GLint minFilter = filter ? (image->m_mipmapping ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
    // These parameters are stored on the texture object, so they stay with it until the next bind
    // changes them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
    // Repeat tiles coordinates outside 0 to 1, while clamping stretches the edge texels.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return true;
}

void RendererOpenGL::Blit(Image* image, float x, float y, float w, float h, const Colour& colour)
{
    if (!BindTexture(image, true, false))
        return;
    SetColour(colour);
    // Inset by a whole texel, so linear filtering at the edges never reaches
    // past the picture.
    float texelU = 1.0f / static_cast<float>(image->Width());
    // Example: a 64-wide image gives texelU 1/64, so u runs from 0.015625 to 0.984375; v runs from
    // near 1 at y to near 0 at y + h.
    float texelV = 1.0f / static_cast<float>(image->Height());
    glBegin(GL_QUADS);
    glTexCoord2f(texelU, 1 - texelV);
    glVertex2f(x, y);
    glTexCoord2f(1 - texelU, 1 - texelV);
    glVertex2f(x + w, y);
    glTexCoord2f(1 - texelU, texelV);
    glVertex2f(x + w, y + h);
    glTexCoord2f(texelU, texelV);
    glVertex2f(x, y + h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void RendererOpenGL::Blit(Image* image, float x, float y, float w, float h, const Colour& colour, float angle,
                          float u, float v, float uw, float vh, bool filter, bool repeat)
{
    // The quad is built as offsets around its centre, so the rotation turns it in place.
    Vector3 centre(x + w / 2, y + h / 2, 0);
    // Corner 0 is (x, y + h) and is paired with (u, v); corner 3 is (x, y) and gets (u, v + vh),
    // the same v direction as the simple Blit.
    Vector3 offsets[4] = {Vector3(-w / 2, h / 2, 0), Vector3(w / 2, h / 2, 0), Vector3(w / 2, -h / 2, 0),
                          Vector3(-w / 2, -h / 2, 0)};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i)
    {
        // Angles this small are not rotated, so unrotated corners stay exact.
        if (std::fabs(angle) >= 1e-6f)
            offsets[i].RotateAroundZ(angle);
        corners[i] = Vector2(centre + offsets[i]);
    }
    Vector2 texCoords[4] = {Vector2(u, v), Vector2(u + uw, v), Vector2(u + uw, v + vh), Vector2(u, v + vh)};
    Blit(image, corners, texCoords, colour, filter, repeat);
}

void RendererOpenGL::Blit(Image* image, Vector2* corners, Vector2* texCoords, const Colour& colour, bool filter,
                          bool repeat)
{
    // corners and texCoords must each hold at least four entries, used in order as one quad.
    if (!BindTexture(image, filter, repeat))
        return;
    SetColour(colour);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        glTexCoord2f(texCoords[i].x, texCoords[i].y);
        glVertex2f(corners[i].x, corners[i].y);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void RendererOpenGL::BlitWithoutFilter(Image* image, float x, float y, const Colour& colour)
{
    if (!BindTexture(image, false, false))
        return;
    // Drawn at the image's own pixel size over the whole 0 to 1 range; nearest sampling has no
    // neighbouring texels to bleed, so there is no inset.
    float w = static_cast<float>(image->Width());
    float h = static_cast<float>(image->Height());
    SetColour(colour);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 0);
    glVertex2f(x, y + h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

int RendererOpenGL::CheckOpenGLErrors(const std::string& location)
{
    int count = 0;
    // The loop ends at the first GL_NO_ERROR or once kMaxErrorsReported errors are logged, so 0
    // means the queue was empty.
    for (GLenum error = glGetError(); error != GL_NO_ERROR && count < kMaxErrorsReported; error = glGetError())
    {
        ++count;
        AppDebugOut("==OPENGL==> [location '%s'] error code 0x%x (%s)\n", location.c_str(), error,
                    reinterpret_cast<const char*>(gluErrorString(error)));
    }
    return count;
}
