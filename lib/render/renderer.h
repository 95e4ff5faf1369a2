#pragma once

#include <string>

#include "math/colour.h"
#include "text/lstring.h"
#include "tosser/llist.h"

class Bitmap;
class FontSet;
class Image;
class Vector2;

// One clip rectangle in window pixels, origin at the top left.
class RendererClipZone
{
public:
    RendererClipZone(int x, int y, int w, int h) : m_x(x), m_y(y), m_w(w), m_h(h) {}

    int m_x;
    int m_y;
    int m_w;
    int m_h;
};

// Blend modes of SetBlendMode.
enum RendererBlendMode
{
    BlendModeOff = 0,
    BlendModeNormal = 1,
    BlendModeAdditive = 2,
    BlendModeSubtractive = 3,
};

// The one drawing interface of the game, reached through g_renderer. The
// primitives are virtual; fonts, text, the clip stack, gradient fills,
// curves and screenshots are built on them once for every implementation.
// 2D callers work in window pixels with y growing downward:
// Set2DProjection(0, width, height, 0).
class Renderer
{
public:
    // Above this a curve gains nothing visible and only costs time; it also
    // keeps a huge or non-finite distance from overflowing the count.
    static constexpr int kMaxCurveSegments = 1000;
    static constexpr int kMinCurveSegments = 5;

    // A new OpenGL renderer; the window and its context must exist. The
    // profiler then drains the pipeline through the current renderer.
    static Renderer* Create();

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual void SetClip(int x, int y, int w, int h) = 0;
    virtual void ResetClip() = 0;
    // The window's pixels, opaque, bottom row first.
    virtual bool CopyToBmp(Bitmap& bitmap);
    virtual ~Renderer();
    virtual void Shutdown() = 0;

    virtual void Set2DProjection(float left, float right, float bottom, float top) = 0;
    virtual void Set3DProjection(float fieldOfView) = 0;
    virtual void PushViewport(int x, int y, int w, int h) = 0;
    virtual void PopViewport() = 0;
    virtual void EnableSmoothLines() = 0;
    virtual void ClearScreen(bool colour, bool depth) = 0;
    // Waits until everything asked for is drawn. Virtual so that a renderer
    // without a window can count them.
    virtual void Finish();
    // Stores the mode; implementations then apply it. Unknown modes change
    // nothing else.
    virtual void SetBlendMode(int mode);
    virtual void SetDepthBuffer(bool enabled, bool clear) = 0;
    // Depth writes alone, the test left as it is, so that pixels written
    // once hold off later fills.
    virtual void SetDepthWrite(bool writes) = 0;

    virtual void Rect(float x, float y, float w, float h, const Colour& colour, float lineWidth) = 0;
    // A bevel: left and top edges in the first colour, right and bottom in
    // the second.
    virtual void Rect(float x, float y, float w, float h, const Colour& topLeft, const Colour& bottomRight,
                      float lineWidth) = 0;
    // Corner colours top left, top right, bottom right, bottom left.
    virtual void RectFill(float x, float y, float w, float h, const Colour& c1, const Colour& c2, const Colour& c3,
                          const Colour& c4) = 0;
    virtual void Circle(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth) = 0;
    virtual void CircleFill(float x, float y, float radius, int numPoints, const Colour& colour) = 0;
    virtual void Line(float x1, float y1, float x2, float y2, const Colour& colour, float lineWidth) = 0;
    // A ring lineWidth wide centred on the radius.
    virtual void Donut(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth) = 0;
    virtual void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, const Colour& colour) = 0;
    // A run of points given by Line(x, y): style 1 a strip, 2 a closed loop,
    // anything else separate segments from pairs.
    virtual void BeginLines(const Colour& colour, float lineWidth, int style) = 0;
    virtual void Line(float x, float y) = 0;
    virtual void EndLines() = 0;

    // The whole image into the box, tinted by the colour; v = 0 is the
    // image's bottom row, so the box shows it the right way up.
    virtual void Blit(Image* image, float x, float y, float w, float h, const Colour& colour) = 0;
    // The texture rectangle (u, v, u + uw, v + vh) into the box turned by
    // angle radians about its centre.
    virtual void Blit(Image* image, float x, float y, float w, float h, const Colour& colour, float angle, float u,
                      float v, float uw, float vh, bool filter, bool repeat) = 0;
    virtual void Blit(Image* image, Vector2* corners, Vector2* texCoords, const Colour& colour, bool filter,
                      bool repeat) = 0;
    // At the image's own pixel size, unfiltered.
    virtual void BlitWithoutFilter(Image* image, float x, float y, const Colour& colour) = 0;

    void SetDefaultFont(const std::string& name);
    // Also sets blend mode 1, which text needs.
    void SetFont(const std::string& name, bool flipped);
    const std::string& GetCurrentFont() const;

    // Virtual so that a renderer without a window can take texts down.
    virtual void TextSimple(float x, float y, const Colour& colour, float size, const LString& text);
    void Text(float x, float y, const Colour& colour, float size, const LString& text);
    void TextRight(float x, float y, const Colour& colour, float size, const LString& text);
    void TextCentre(float x, float y, const Colour& colour, float size, const LString& text);
    // Shrinks the text to the box's width, never grows it, and centres it
    // vertically.
    void TextInBox(float x, float y, float w, float h, const Colour& colour, float size, bool centred,
                   const LString& text);
    // Centred on (x, y) and turned by angle radians.
    virtual void TextAngled(float x, float y, const Colour& colour, float size, float angle, const LString& text);
    // -1 without any font set.
    virtual float TextWidth(const LString& text, float size) const;

    void RectFill(float x, float y, float w, float h, const Colour& colour);
    // Vertical: top c1 to bottom c2; otherwise left c1 to right c2.
    void RectFill(float x, float y, float w, float h, const Colour& c1, const Colour& c2, bool vertical);
    // A cubic Bezier curve; a negative segment count follows the length.
    void Curve(float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2, float y2,
               const Colour& colour, float lineWidth, int numSegments);
    // The number of segments Curve draws for a requested count and the
    // straight distance between its ends.
    static int CurveSegments(int numSegments, float distance);

    // The new rectangle replaces the one below it; clips are not intersected.
    void PushClip(int x, int y, int w, int h);
    void PopClip();

    void Blit(Image* image, float x, float y, const Colour& colour);
    void Blit(Image* image, float x, float y, float w, float h, const Colour& colour, float angle);

    // Into "screenshots/" under the first free name of the day; null reads
    // the window. False, logged, when nothing could be written.
    bool SaveScreenshot(Bitmap* bitmap);
    // The first free "screenshots/screenshot YYYY-MM-DD NN.png" name.
    static std::string NextScreenshotName();

    // The supersampled offscreen buffer draws at this many pixels per window
    // pixel; clip rectangles given in window pixels are scaled by it.
    void SetRenderScale(float scale) { m_renderScale = scale; }
    float GetRenderScale() const { return m_renderScale; }
    int GetBlendMode() const { return m_blendMode; }
    int GetClipDepth() const { return m_clipStack.Size(); }

protected:
    // The current font set, else the default one; null when neither exists.
    FontSet* ChooseFontSet() const;

    std::string m_defaultFontName;
    std::string m_currentFontName;
    bool m_fontFlipped = false;
    // Owned; the top at the front.
    LList<RendererClipZone*> m_clipStack;
    float m_nearPlane = 1.0f;
    float m_farPlane = 10000.0f;
    int m_blendMode = BlendModeOff;
    float m_renderScale = 1.0f;
};

extern Renderer* g_renderer;
