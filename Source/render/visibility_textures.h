#pragma once

#include <memory>

#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"

struct VisibilityObserver;

// The fog of war as the renderer's shaders sample it: the pictures of the
// last two passes, one texel a cell, cross-faded from back to front, and the
// view cones drawn into a buffer of their own.
class VisibilityTextures
{
public:
    // The cone buffer's side in pixels, whatever the grid's size.
    static constexpr int ConeBufferSize = 512;

    // Both textures clear and on the graphics card; with cones, also the
    // cone buffer, when the card can make one.
    VisibilityTextures(int width, int height, bool withCones);
    VisibilityTextures(const VisibilityTextures&) = delete;
    VisibilityTextures& operator=(const VisibilityTextures&) = delete;

    // Width x height pixels, row y the world's row y, into the front texture.
    void Upload(const Colour* pixels);
    // The front texture becomes the back one; the pixels go into the other.
    void Flip(const Colour* pixels);
    // Opaque black over the grid of width x height cells, then each cone
    // added on top.
    void RenderCones(int width, int height, const VisibilityObserver* observers, int count);

    int GetFrontTextureId() const { return m_front.m_textureId; }
    int GetBackTextureId() const { return m_back.m_textureId; }
    // Null in safe mode, or when the card has no offscreen buffers.
    OffscreenBuffer* GetConeBuffer() const { return m_cones.get(); }

private:
    Bitmap m_bitmap;
    // Declared after the bitmap they wrap, so they let their textures go first.
    Image m_front;
    Image m_back;
    std::unique_ptr<OffscreenBuffer, OffscreenBufferDeleter> m_cones;
};
