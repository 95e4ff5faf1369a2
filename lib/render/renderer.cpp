/*
 * Builds the shared part of the renderer on top of the virtual primitives of the OpenGL
 * implementation made in Create. Every text call resolves a font set through ChooseFontSet, trying
 * the current name and then the default, and sets the GL colour; the aligned and boxed variants
 * only shift x or scale the size using TextWidth before calling TextSimple. The clip stack holds
 * owned rectangles with the top at the front, and each push or pop applies the new top through
 * SetClip, or ResetClip once the stack is empty. Curves are sampled into a line strip, and
 * screenshots are written as PNG files under a free dated name.
 */
#include "render/renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system_utils.h"
#include "math/math_utils.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/renderer_opengl.h"
#include "resource/bitmap.h"
#include "resource/font_set.h"
#include "resource/image.h"
#include "resource/resource.h"

Renderer* g_renderer = nullptr;

namespace
{
void FinishDrawing()
{
    // The profiler can drain the pipeline before any renderer exists or after it is gone, so a
    // null renderer is skipped.
    if (g_renderer)
        g_renderer->Finish();
}
}  // namespace

Renderer* Renderer::Create()
{
    Profiler::SetPipelineDrain(FinishDrawing);
    return new RendererOpenGL();
}

void Renderer::Finish()
{
    glFinish();
}

Renderer::~Renderer()
{
    // The clip zones are owned, so any still pushed are deleted here.
    m_clipStack.EmptyAndDelete();
}

bool Renderer::CopyToBmp(Bitmap&)
{
    // The base class cannot read a window, so SaveScreenshot with a null bitmap fails on it.
    return false;
}

void Renderer::SetBlendMode(int mode)
{
    m_blendMode = mode;
}

void Renderer::SetDefaultFont(const std::string& name)
{
    m_defaultFontName = name;
    // Setting the default also makes it the current font.
    m_currentFontName = name;
}

void Renderer::SetFont(const std::string& name, bool flipped)
{
    m_currentFontName = name;
    m_fontFlipped = flipped;
    SetBlendMode(BlendModeNormal);
}

FontSet* Renderer::ChooseFontSet() const
{
    AppReleaseAssert(g_resource != nullptr, "g_resource");
    // When the current font is missing, the default is used; when both are missing, the result is
    // null and text calls draw nothing.
    if (FontSet* font = g_resource->GetFontSet(m_currentFontName))
        return font;
    return g_resource->GetFontSet(m_defaultFontName);
}

const std::string& Renderer::GetCurrentFont() const
{
    AppReleaseAssert(g_resource != nullptr, "g_resource");
    return g_resource->GetFontSet(m_currentFontName) ? m_currentFontName : m_defaultFontName;
}

void Renderer::TextSimple(float x, float y, const Colour& colour, float size, const LString& text)
{
    FontSet* font = ChooseFontSet();
    if (!font)
        return;
    // The colour is made the current GL colour just before the font draws.
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    font->DrawText2D(x, y, size, m_fontFlipped, text);
}

void Renderer::Text(float x, float y, const Colour& colour, float size, const LString& text)
{
    TextSimple(x, y, colour, size, text);
}

void Renderer::TextRight(float x, float y, const Colour& colour, float size, const LString& text)
{
    // The text ends at x.
    TextSimple(x - TextWidth(text, size), y, colour, size, text);
}

void Renderer::TextCentre(float x, float y, const Colour& colour, float size, const LString& text)
{
    TextSimple(x - TextWidth(text, size) / 2, y, colour, size, text);
}

void Renderer::TextInBox(float x, float y, float w, float h, const Colour& colour, float size, bool centred,
                         const LString& text)
{
    float width = TextWidth(text, size);
    // Worked example: with a box width of 100, a text width of 200 and size 20, the size becomes
    // 10.
    if (w < width)
        size = size * w / width;
    // The width is measured again at the new size for centring instead of being assumed to halve.
    float left = centred ? x + w / 2 - TextWidth(text, size) / 2 : x;
    // The size is used as the text height, so with h = 40 and size 10 the text starts at y + 15.
    TextSimple(left, y + h / 2 - size / 2, colour, size, text);
}

void Renderer::TextAngled(float x, float y, const Colour& colour, float size, float angle, const LString& text)
{
    FontSet* font = ChooseFontSet();
    if (!font)
        return;
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    // Up is negative y because 2D callers have y growing downward.
    Vector3 up(0, -1, 0);
    Vector3 right(1, 0, 0);
    up.RotateAroundZ(angle);
    right.RotateAroundZ(angle);
    float width = TextWidth(text, size);
    // The origin moves back half the width and down half the size, so at angle 0 a text 100 wide
    // at size 20 centred on (200, 50) starts at (150, 60).
    Vector3 origin = Vector3(x, y, 0) - right * (width / 2) + up * (size / 2);
    font->DrawText3D(origin, up, right, size, text);
}

float Renderer::TextWidth(const LString& text, float size) const
{
    FontSet* font = ChooseFontSet();
    return font ? font->GetTextWidth(text, size) : -1.0f;
}

void Renderer::RectFill(float x, float y, float w, float h, const Colour& colour)
{
    RectFill(x, y, w, h, colour, colour, colour, colour);
}

void Renderer::RectFill(float x, float y, float w, float h, const Colour& c1, const Colour& c2, bool vertical)
{
    // In the vertical case the top corners take c1 and the bottom corners c2; otherwise the left
    // corners take c1 and the right corners c2.
    if (vertical)
        RectFill(x, y, w, h, c1, c1, c2, c2);
    else
        RectFill(x, y, w, h, c1, c2, c2, c1);
}

int Renderer::CurveSegments(int numSegments, float distance)
{
    if (numSegments < 0)
    {
        // Compared as floats: a huge or non-finite distance must not reach
        // the integer conversion.
        float byLength = 0.1f * distance;
        // One segment per 10 pixels: a distance of 300 gives 30. A NaN distance fails the
        // comparison and gets the maximum.
        numSegments = byLength < kMaxCurveSegments ? static_cast<int>(byLength) : kMaxCurveSegments;
    }
    // Explicit counts are clamped too, so 2 becomes 5 and 5000 becomes 1000.
    if (numSegments < kMinCurveSegments)
        return kMinCurveSegments;
    return numSegments > kMaxCurveSegments ? kMaxCurveSegments : numSegments;
}

void Renderer::Curve(float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2, float y2,
                     const Colour& colour, float lineWidth, int numSegments)
{
    numSegments = CurveSegments(numSegments, std::hypot(x2 - x1, y2 - y1));
    Vector3 start(x1, y1, 0), control1(cx1, cy1, 0), control2(cx2, cy2, 0), end(x2, y2, 0);
    BeginLines(colour, lineWidth, 1);
    // The loop runs to numSegments inclusive, so t goes from 0 to 1 and both end points are drawn.
    for (int i = 0; i <= numSegments; ++i)
    {
        Vector3 point = BezierCurve(static_cast<float>(i) / numSegments, start, control1, control2, end);
        Line(point.x, point.y);
    }
    EndLines();
}

void Renderer::PushClip(int x, int y, int w, int h)
{
    // Pushing at the front makes the new zone the top, and SetClip replaces the previous clip
    // rather than narrowing it.
    m_clipStack.PutDataAtStart(new RendererClipZone(x, y, w, h));
    SetClip(x, y, w, h);
}

void Renderer::PopClip()
{
    // An unbalanced pop is logged and leaves everything unchanged.
    if (m_clipStack.Size() == 0)
    {
        AppDebugOut("Renderer ERROR : PopClip called, but clip stack is empty\n");
        return;
    }
    delete m_clipStack[0];
    m_clipStack.RemoveData(0);
    if (m_clipStack.Size() == 0)
    {
        // Popping the last zone removes clipping altogether.
        ResetClip();
        return;
    }
    const RendererClipZone* top = m_clipStack[0];
    SetClip(top->m_x, top->m_y, top->m_w, top->m_h);
}

void Renderer::Blit(Image* image, float x, float y, const Colour& colour)
{
    Blit(image, x, y, static_cast<float>(image->Width()), static_cast<float>(image->Height()), colour);
}

void Renderer::Blit(Image* image, float x, float y, float w, float h, const Colour& colour, float angle)
{
    // The whole texture, from (0, 0) to (1, 1), filtered and repeating.
    Blit(image, x, y, w, h, colour, angle, 0.0f, 0.0f, 1.0f, 1.0f, true, true);
}

std::string Renderer::NextScreenshotName()
{
    char name[256];
    // The counter rises until a name is free, so the tenth file of a day ends in " 10.png".
    for (int n = 1;; ++n)
    {
        // The date is read for each try, so a run over midnight moves on to
        // the new day's numbers.
        time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        snprintf(name, sizeof(name), "screenshots/screenshot %02d-%02d-%02d %02d.png", local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, n);
        if (!DoesFileExist(name))
            return name;
    }
}

bool Renderer::SaveScreenshot(Bitmap* bitmap)
{
    // The result is ignored; if the folder cannot be made, fopen fails below and the failure is
    // logged.
    CreateDirectory("screenshots");
    double start = GetHighResTime();
    Bitmap window;
    if (!bitmap)
    {
        if (!CopyToBmp(window))
        {
            AppDebugOut("Renderer ERROR : Could not read the screen for a screenshot\n");
            return false;
        }
        // window lives until the function returns, so the pointer stays valid while the file is
        // written.
        bitmap = &window;
    }
    std::string name = NextScreenshotName();
    bool written = false;
    if (FILE* file = fopen(name.c_str(), "wb"))
    {
        written = bitmap->WritePng(file, true);
        // A full disk shows up only when the last buffer is flushed.
        written = fclose(file) == 0 && written;
        if (!written)
            DeleteThisFile(name);
    }
    if (!written)
    {
        AppDebugOut("Renderer ERROR : Failed to write screenshot '%s'\n", name.c_str());
        return false;
    }
    // The time includes reading the window as well as writing the file.
    AppDebugOut("Screenshot saved in %dms\n", static_cast<int>((GetHighResTime() - start) * 1000));
    return true;
}
