#pragma once

#include <string>

#include "math/colour.h"
#include "render/render_cache_item.h"
#include "tosser/llist.h"

class Bitmap;

// Whether name is a whole word of the space-separated list.
bool FindExtension(const char* name, const char* list);
// False without a GL context.
bool IsOpenGLExtensionSupported(const char* name);

enum OffscreenBufferType
{
    OffscreenBufferNone = 0,
    OffscreenBufferFrameBuffer = 1,
    OffscreenBufferMultiSampled = 2,
};

// A render target on the card that drawing can be redirected into, then
// drawn to the screen as a texture or read back. Targets nest: pushing one
// redirects drawing into it, popping it resumes the one below, or the
// window. The card texture is enlarged to a power of two; only the requested
// region is drawn into and shown.
class OffscreenBuffer : public RenderCacheItem
{
public:
    // Null when the card has no frame buffer objects; the caller then draws
    // straight to the window. Create must follow.
    static OffscreenBuffer* New(bool multisampled);
    // 1: frame buffer objects; 2: also multisampling and blits.
    static bool IsHWSupported(int type);
    // The smallest power of two not below size that the card takes as a
    // texture side; -1 when size is above the largest or below 1.
    static int MakeSafeSize(int size);

    std::string GetTypeName() override;
    std::string GetDetails() override;
    virtual void Create(int width, int height);
    virtual void BeginRender();
    virtual void EndRender();
    virtual void Blit(float x, float y, float w, float h, const Colour& colour);

    bool IsValid() const { return m_bufferType != OffscreenBufferNone; }
    int GetType() const { return m_bufferType; }

    // Makes this buffer the target; every push needs its pop.
    void PushRender();
    // Back to the target below, or the window, with exactly the viewport
    // that was in force at the push.
    void PopRender();
    // The requested region, opaque, bottom row first; false, logged, when
    // the card could not give it.
    virtual bool CopyToBmp(Bitmap& bitmap);

    int m_bufferType = OffscreenBufferNone;
    int m_textureId = -1;
    int m_width = 0;
    int m_height = 0;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    // Every end of rendering rebuilds the texture's mipmaps.
    bool m_generateMipmaps = false;

    // The current target at the front.
    static LList<OffscreenBuffer*> s_bufferStack;

protected:
    // Binds the buffer and sets its viewport and projection, as on resuming
    // it after a nested buffer was popped.
    virtual void Resume() {}

    // The window viewport (x, y, w, h) in force when rendering began.
    int m_savedViewport[4] = {0, 0, 0, 0};
};
