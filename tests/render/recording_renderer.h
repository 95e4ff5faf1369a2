#pragma once

#include <string>
#include <vector>

#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "text/lstring.h"

// A renderer without a window that takes down the lines, circles and
// filled and outlined rectangles it is asked for, so that overlays and
// skins can be checked shape by shape.
struct Shape
{
    enum Kind
    {
        KindLine,
        KindCircle,
        KindRectFill,
        KindRect,
    };
    Kind kind;
    Vector2 from;
    Vector2 to;  // a line's end; a circle's radius in x; a rectangle's size
    Colour colour;
    float width;  // of lines and outlines
};

// A picture's box as it was asked for, with its turn in radians.
struct RecordedBlit
{
    Vector2 at;
    Vector2 size;
    float angle;
};

// A text as it was asked for, as narrow text, at its left edge (centred ones at
// their centre, with the angle).
struct RecordedText
{
    std::string text;
    Vector2 at;
    Colour colour;
    float size;
    float angle;
};

class RecordingRenderer : public Renderer
{
public:
    // Texts are measured as m_glyphWidth times the size per character; at 0,
    // as without a font, they measure -1 and are still recorded.
    void TextSimple(float x, float y, const Colour& colour, float size, const LString& text) override
    {
        m_texts.push_back({LStringToString(text), Vector2(x, y), colour, size, 0.0f});
    }
    void TextAngled(float x, float y, const Colour& colour, float size, float angle, const LString& text) override
    {
        m_texts.push_back({LStringToString(text), Vector2(x, y), colour, size, angle});
    }
    float TextWidth(const LString& text, float size) const override
    {
        return m_glyphWidth > 0.0f ? m_glyphWidth * size * float(text.size()) : -1.0f;
    }
    // The first recorded text containing the fragment, or null.
    const RecordedText* FindText(const std::string& fragment) const
    {
        for (const RecordedText& t : m_texts)
            if (t.text.find(fragment) != std::string::npos)
                return &t;
        return nullptr;
    }

    void Circle(float x, float y, float radius, int, const Colour& colour, float lineWidth) override
    {
        m_shapes.push_back({Shape::KindCircle, Vector2(x, y), Vector2(radius, 0.0f), colour, lineWidth});
    }
    void Line(float x1, float y1, float x2, float y2, const Colour& colour, float lineWidth) override
    {
        m_shapes.push_back({Shape::KindLine, Vector2(x1, y1), Vector2(x2, y2), colour, lineWidth});
    }

    void SetClip(int, int, int, int) override {}
    void ResetClip() override {}
    void Shutdown() override {}
    void Set2DProjection(float, float, float, float) override {}
    void Set3DProjection(float) override {}
    void PushViewport(int, int, int, int) override {}
    void PopViewport() override {}
    void EnableSmoothLines() override {}
    void ClearScreen(bool, bool) override {}
    void Finish() override { ++m_finishes; }
    void SetDepthBuffer(bool, bool) override {}
    void SetDepthWrite(bool) override {}
    void Rect(float x, float y, float w, float h, const Colour& colour, float lineWidth) override
    {
        m_shapes.push_back({Shape::KindRect, Vector2(x, y), Vector2(w, h), colour, lineWidth});
    }
    void Rect(float, float, float, float, const Colour&, const Colour&, float) override {}
    void RectFill(float x, float y, float w, float h, const Colour& colour, const Colour&, const Colour&,
                  const Colour&) override
    {
        m_shapes.push_back({Shape::KindRectFill, Vector2(x, y), Vector2(w, h), colour, 0.0f});
    }
    using Renderer::RectFill;
    void CircleFill(float, float, float, int, const Colour&) override {}
    void Donut(float, float, float, int, const Colour&, float) override {}
    void Triangle(float, float, float, float, float, float, const Colour&) override {}
    void BeginLines(const Colour&, float, int) override {}
    void Line(float, float) override {}
    void EndLines() override {}
    void Blit(Image*, float, float, float, float, const Colour&) override {}
    void Blit(Image*, float x, float y, float w, float h, const Colour&, float angle, float, float, float, float,
              bool, bool) override
    {
        m_blits.push_back({Vector2(x, y), Vector2(w, h), angle});
    }
    void Blit(Image*, Vector2*, Vector2*, const Colour&, bool, bool) override {}
    void BlitWithoutFilter(Image*, float, float, const Colour&) override {}

    std::vector<Shape> m_shapes;
    std::vector<RecordedText> m_texts;
    // Pictures drawn through a texture rectangle.
    std::vector<RecordedBlit> m_blits;
    float m_glyphWidth = 0.0f;
    int m_finishes = 0;
};

