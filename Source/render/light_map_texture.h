#pragma once

#include "resource/bitmap.h"
#include "resource/image.h"

// The light map's picture as the lighting shader samples it: one texel a
// cell, clamped at the edges, refreshed after every sweep.
class LightMapTexture
{
public:
    // Black, and already on the graphics card.
    LightMapTexture(int width, int height);
    LightMapTexture(const LightMapTexture&) = delete;
    LightMapTexture& operator=(const LightMapTexture&) = delete;

    // Width x height pixels, row y the world's row y.
    void Upload(const Colour* pixels);
    unsigned int GetTextureId() const { return static_cast<unsigned int>(m_image.m_textureId); }

private:
    Bitmap m_bitmap;
    // Declared after the bitmap it wraps, so it lets its texture go first.
    Image m_image;
};
