/*
 * Builds and drives frame-buffer-object render targets. Create rounds the request up to card-safe
 * sides, attaches a colour texture or, for the multisampled kind, a 4-sample colour render buffer,
 * then a depth render buffer, and keeps them only if GL reports the frame buffer complete.
 * BeginRender saves the viewport and binds through Resume; EndRender restores the window
 * projection and viewport, resolves, unbinds and may rebuild mipmaps. The multisampled kind owns a
 * plain buffer made from the same request and blits into it at each end of rendering, so showing
 * and reading back go through that buffer's texture and frame buffer.
 */
#include "render/opengl_frame_buffer.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "gucci/window_manager.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/renderer_opengl.h"

namespace
{

const char* IncompleteReason(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        return "FBO Incomplete Attachment\n";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        return "FBO Incomplete missing attachment\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        return "FBO Incomplete dimensions\n";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        return "FBO Incomplete formats\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        return "FBO Incomplete draw buffer\n";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        return "FBO Incomplete read buffer\n";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        return "FBO Unsupported\n";
    default:
        return "FBO Unknown error\n";
    }
}

int ElapsedMs(double start)
{
    return static_cast<int>((GetHighResTime() - start) * 1000);
}

GLuint GenFrameBuffer()
{
    GLuint id = 0;
    glGenFramebuffersEXT(1, &id);
    // Left bound, so the attachments that follow go to this frame buffer.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    return id;
}

// A render buffer of the bound frame buffer's size, attached to it.
GLuint AttachRenderBuffer(int samples, GLenum format, GLenum attachment, int width, int height)
{
    GLuint id = 0;
    glGenRenderbuffersEXT(1, &id);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, id);
    if (samples > 0)
        glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, format, width, height);
    else
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, id);
    return id;
}

void DeleteRenderBuffer(int& id)
{
    if (id != -1)
    {
        GLuint name = static_cast<GLuint>(id);
        glDeleteRenderbuffersEXT(1, &name);
    }
    // -1 marks no render buffer; it is reset so that a second call does nothing.
    id = -1;
}

void SetTextureSampling()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // Clamped so that linear filtering at the texture's edges does not blend in texels from the
    // opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void RebuildMipmaps(int textureId)
{
    ProfileObject profile("Mipmaps");
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    glGenerateMipmapEXT(GL_TEXTURE_2D);
}

}  // namespace

std::string OpenGLFrameBuffer::GetTypeName()
{
    return "OffscreenBuffer (FBO)";
}

void OpenGLFrameBuffer::DeleteCardObjects()
{
    if (m_frameBufferId != -1)
    {
        GLuint name = static_cast<GLuint>(m_frameBufferId);
        glDeleteFramebuffersEXT(1, &name);
    }
    if (m_textureId != -1)
    {
        GLuint name = static_cast<GLuint>(m_textureId);
        glDeleteTextures(1, &name);
    }
    DeleteRenderBuffer(m_depthBufferId);
    m_frameBufferId = -1;
    m_textureId = -1;
}

void OpenGLFrameBuffer::Destroy()
{
    RenderCacheItem::Destroy();
    AppDebugOut("Destroying FrameBuffer of size %d x %d\n", m_width, m_height);
    DeleteCardObjects();
    // The requested sizes are kept; the type is reset, so IsValid turns false.
    m_bufferType = OffscreenBufferNone;
    m_width = 0;
    m_height = 0;
}

bool OpenGLFrameBuffer::CheckComplete(const char* kind)
{
    // Checks whichever frame buffer is bound, so callers check before unbinding.
    GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return true;
    AppDebugOut("Error creating %s %dx%d (error %d) : ", kind, m_width, m_height, static_cast<int>(status));
    AppDebugOut("%s", IncompleteReason(status));
    return false;
}

void OpenGLFrameBuffer::Create(int width, int height)
{
    double start = GetHighResTime();
    m_requestedWidth = width;
    m_requestedHeight = height;
    // A request of 600 x 300 on a card whose maximum is 4096 becomes 1024 x 512; only the 600 x
    // 300 corner is drawn into and shown.
    m_width = MakeSafeSize(width);
    m_height = MakeSafeSize(height);
    if (m_width == -1 || m_height == -1)
    {
        AppDebugOut("Failed to create Frame Buffer as large as %dx%d\n", width, height);
        return;
    }

    m_frameBufferId = static_cast<int>(GenFrameBuffer());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_textureId = static_cast<int>(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data: storage only, filled by drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    SetTextureSampling();
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    m_depthBufferId =
        static_cast<int>(AttachRenderBuffer(0, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT_EXT, m_width, m_height));

    bool complete = CheckComplete("frame buffer");
    // Back to the window whether or not the buffer is complete, so a failed Create leaves nothing
    // bound.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (!complete)
    {
        DeleteCardObjects();
        return;
    }
    m_bufferType = OffscreenBufferFrameBuffer;
    m_valid = true;
    AppDebugOut("Created FrameBuffer of size %d x %d in %dms\n", m_width, m_height, ElapsedMs(start));
}

void OpenGLFrameBuffer::BeginRender()
{
    ProfileObject profile("BeginRender");
    // The saved viewport is whatever was in force: the window's, or an enclosing buffer's when
    // buffers are nested.
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    Resume();
}

void OpenGLFrameBuffer::Resume()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(m_frameBufferId));
    // Only the requested corner of the card-sized texture is drawn into; GL puts the viewport
    // origin at the bottom left.
    glViewport(0, 0, m_requestedWidth, m_requestedHeight);
    g_renderer->Set2DProjection(0, static_cast<float>(m_requestedWidth), static_cast<float>(m_requestedHeight), 0);
}

void OpenGLFrameBuffer::EndRender()
{
    ProfileObject profile("EndRender");
    AppReleaseAssert(g_windowManager != nullptr, "g_windowManager");
    g_renderer->Set2DProjection(0, static_cast<float>(g_windowManager->m_screenW),
                                static_cast<float>(g_windowManager->m_screenH), 0);
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    // This comes before the mipmaps. For the multisampled kind, Resolve copies the frame into the
    // resolve buffer and only then sets m_textureId to that buffer's texture, which a buffer that
    // has never ended a render does not yet have.
    Resolve();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (m_generateMipmaps && m_textureId != -1)
        RebuildMipmaps(m_textureId);
}

void OpenGLFrameBuffer::Blit(float x, float y, float w, float h, const Colour& colour)
{
    if (m_textureId < 0)
    {
        AppDebugOut("OpenGLFrameBuffer ERROR : Tried to blit but textureID is invalid\n");
        return;
    }
    // Texture coordinates stop at the requested share of the card texture: 600 of 1024 texels
    // gives a umax of about 0.586.
    float umax = static_cast<float>(m_requestedWidth) / static_cast<float>(m_width);
    float vmax = static_cast<float>(m_requestedHeight) / static_cast<float>(m_height);
    // Vertex y + h pairs with v = 0, the texture's first row, and y pairs with vmax; this flip
    // shows the frame the right way up.
    const float vertices[] = {x, y + h, x + w, y + h, x + w, y, x, y};
    const float texCoords[] = {0, 0, umax, 0, umax, vmax, 0, vmax};

    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_textureId));
    SetTextureSampling();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

bool OpenGLFrameBuffer::CopyToBmp(Bitmap& bitmap)
{
    if (!IsValid())
    {
        AppDebugOut("OpenGLFrameBuffer ERROR : Tried to read back a buffer that was not created\n");
        return false;
    }
    GLint previous = 0;
    // The binding in force is restored after the read, so a read-back in the middle of rendering
    // into another buffer leaves that buffer bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    // For the multisampled kind this is the resolve buffer, which holds the frame of the last
    // EndRender.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(ReadFrameBufferId()));
    bool read = ReadPixelsToBitmap(m_requestedWidth, m_requestedHeight, bitmap);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    return read;
}

std::string OpenGLFrameBufferMultiSampled::GetTypeName()
{
    return "OffscreenBuffer(AA)";
}

void OpenGLFrameBufferMultiSampled::Destroy()
{
    // The texture is the resolve buffer's, freed with it.
    m_textureId = -1;
    DeleteRenderBuffer(m_colourBufferId);
    OpenGLFrameBuffer::Destroy();
    m_resolveBuffer.Destroy();
}

void OpenGLFrameBufferMultiSampled::Create(int width, int height)
{
    double start = GetHighResTime();
    // Given the same request, the resolve buffer gets the same card sizes through MakeSafeSize,
    // and the full-size blit in Resolve relies on that.
    m_resolveBuffer.Create(width, height);
    m_requestedWidth = width;
    m_requestedHeight = height;
    m_width = MakeSafeSize(width);
    m_height = MakeSafeSize(height);
    // Without its resolve buffer the frame could be drawn but never shown
    // or read.
    if (!m_resolveBuffer.IsValid() || m_width == -1 || m_height == -1)
    {
        AppDebugOut("Failed to create MultiSampled Frame Buffer as large as %dx%d\n", width, height);
        return;
    }

    // No texture is made here: m_textureId stays -1 until the first Resolve, so a Blit before any
    // EndRender is logged and skipped.
    m_frameBufferId = static_cast<int>(GenFrameBuffer());
    m_colourBufferId =
        static_cast<int>(AttachRenderBuffer(kSamples, GL_RGB8, GL_COLOR_ATTACHMENT0_EXT, m_width, m_height));
    m_depthBufferId = static_cast<int>(
        AttachRenderBuffer(kSamples, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT_EXT, m_width, m_height));

    bool complete = CheckComplete("multisampled frame buffer");
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (!complete)
    {
        // The colour render buffer is freed here, as DeleteCardObjects frees only the frame
        // buffer, the texture and the depth buffer.
        DeleteRenderBuffer(m_colourBufferId);
        DeleteCardObjects();
        m_resolveBuffer.Destroy();
        return;
    }
    m_bufferType = OffscreenBufferMultiSampled;
    m_valid = true;
    AppDebugOut("Created Multisampled FrameBuffer of size %d x %d in %dms\n", m_width, m_height, ElapsedMs(start));
}

void OpenGLFrameBufferMultiSampled::Resolve()
{
    ProfileObject profile("DownSample");
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(m_frameBufferId));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(m_resolveBuffer.m_frameBufferId));
    // Colour only, between equal sizes, so nothing is scaled.
    glBlitFramebufferEXT(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_textureId = m_resolveBuffer.m_textureId;
}
