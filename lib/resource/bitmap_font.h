#pragma once

#include "math/vector3.h"
#include "text/lstring.h"

class Bitmap;
class VertexArray;

// A font cut from one picture of 256 glyph cells in a 16 x 16 grid, indexed
// by the 8-bit character code (row 0 at the top). Each glyph's inked box is
// measured once; text is laid out as textured triangles. The caller sets the
// colour and blending before drawing. Codes of 128 and above draw as "?".
class BitmapFont
{
public:
    static constexpr int kGlyphs = 256;

    // Measures the glyphs. The bitmap stays its owner's and must outlive the
    // font: its texture is made from it on the first draw.
    BitmapFont(Bitmap* bitmap, int size);

    void SetSpacing(float spacing) { m_spacing = spacing; }
    void SetFixedWidth(bool fixedWidth) { m_fixedWidth = fixedWidth; }

    // A line whose top-left corner is (x, y), y growing downward; commits
    // the array.
    void PrepareText2D(VertexArray* array, float x, float y, float size, bool flipped, const LString& text);
    // The same in space from pos (the top of the first cell) along right,
    // with up as the upward direction.
    void PrepareText3D(VertexArray* array, const Vector3& pos, const Vector3& up, const Vector3& right, float size,
                       const LString& text);
    void RenderText3D(VertexArray* array, bool filtered);
    // Text at the font's own size is drawn unfiltered, scaled text filtered.
    void RenderText2D(float size, VertexArray* array) { RenderText3D(array, size != m_size); }

    void DrawText2D(float x, float y, float size, bool flipped, const LString& text);
    void DrawText3D(const Vector3& pos, const Vector3& up, const Vector3& right, float size, const LString& text);

    // How far the pen moves over the text, spacing after the last glyph
    // included.
    float GetTextWidth(const LString& text, float size) const;

    float GetTexCoordX(int code) const;
    float GetTexCoordY(int code) const;
    float GetTexWidth(int code) const;
    // Negative: the v step from the glyph's top to its bottom.
    float GetTexHeight(int code) const;
    float GetVertOffset(int code) const;

    // The vertex array every font's DrawText shares; it keeps its storage.
    static VertexArray* GetTextVertexArray();

    int m_size = 0;
    // 0 until the first draw.
    unsigned int m_textureId = 0;
    float m_scale = 1.0f;
    float m_spacing = 0.0f;
    bool m_fixedWidth = false;
    float m_glyphLeft[kGlyphs];
    float m_glyphRight[kGlyphs];
    float m_glyphTop[kGlyphs];
    float m_glyphBottom[kGlyphs];

private:
    // The box of one glyph in texture units, and its advance at a size.
    struct GlyphBox
    {
        float u0;
        float width;
        float vTop;
        float vBottom;
    };
    GlyphBox GetGlyphBox(int code) const;
    float GetAdvance(const GlyphBox& box, float size) const;
    void MeasureGlyphs();
    void MakeTexture();

    Bitmap* m_bitmap;
};
