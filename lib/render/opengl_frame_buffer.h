#pragma once

#include <string>

#include "render/offscreen_buffer.h"

// An offscreen buffer on a frame buffer object: one colour texture and a
// depth buffer.
class OpenGLFrameBuffer : public OffscreenBuffer
{
public:
    std::string GetTypeName() override;
    void Destroy() override;
    // Logged and left invalid when too large or incomplete, with nothing
    // left behind on the card.
    void Create(int width, int height) override;
    void BeginRender() override;
    void EndRender() override;
    // Only the requested region of the texture, the right way up.
    void Blit(float x, float y, float w, float h, const Colour& colour) override;
    bool CopyToBmp(Bitmap& bitmap) override;

    int m_frameBufferId = -1;
    int m_depthBufferId = -1;

protected:
    void Resume() override;
    // Makes the texture hold the last frame drawn.
    virtual void Resolve() {}
    // The frame buffer whose colour holds the finished frame.
    virtual int ReadFrameBufferId() const { return m_frameBufferId; }
    // Frees the frame buffer, depth buffer and texture and forgets them.
    void DeleteCardObjects();
    // Logs why the bound frame buffer is incomplete; false when it is.
    bool CheckComplete(const char* kind);
};

// 4-sample colour and depth render buffers, resolved into a plain frame
// buffer at every end of rendering; its texture is the resolved one.
class OpenGLFrameBufferMultiSampled : public OpenGLFrameBuffer
{
public:
    static constexpr int kSamples = 4;

    std::string GetTypeName() override;
    void Destroy() override;
    // Valid only together with its resolve buffer.
    void Create(int width, int height) override;

    int m_colourBufferId = -1;
    OpenGLFrameBuffer m_resolveBuffer;

protected:
    void Resolve() override;
    // A multisampled buffer cannot be read directly: the resolved one is.
    int ReadFrameBufferId() const override { return m_resolveBuffer.m_frameBufferId; }
};
