/*
 * Mirrors a bitmap into a texture: the constructor creates the texture once, then each Upload
 * copies the pixel rows into the bitmap and resends it to that same texture id.
 */
#include "render/light_map_texture.h"

#include <algorithm>

LightMapTexture::LightMapTexture(int width, int height) : m_bitmap(width, height), m_image(&m_bitmap)
{
    m_image.MakeTexture(false, false);
}

void LightMapTexture::Upload(const Colour* pixels)
{
    for (int y = 0; y < m_bitmap.m_height; ++y)
        std::copy_n(pixels + static_cast<long>(y) * m_bitmap.m_width, m_bitmap.m_width, m_bitmap.m_lines[y]);
    m_bitmap.ConvertToTexture(false, m_image.m_textureId);
}
