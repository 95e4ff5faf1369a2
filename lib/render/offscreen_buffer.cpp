/*
 * Picks and sizes card render targets and keeps the stack of active ones. New checks the GL
 * extension string and returns the richest subclass the card allows; the base methods here do
 * nothing until a subclass overrides them. PushRender and PopRender keep s_bufferStack and the
 * renderer's clip in step, with the top at index 0.
 */
#include "render/offscreen_buffer.h"

#include <GL/glew.h>

#include <cstring>

#include "debug/debug_utils.h"
#include "render/opengl_frame_buffer.h"
#include "render/renderer.h"
#include "text/string_utils.h"

LList<OffscreenBuffer*> OffscreenBuffer::s_bufferStack;

bool FindExtension(const char* name, const char* list)
{
    if (!name || !list || name[0] == '\0' || strchr(name, ' '))
        return false;
    size_t length = strlen(name);
    // Each match is checked, and the search goes on from one character later. So the name inside a
    // longer one, followed by '_', is skipped, while a later whole match is still found.
    for (const char* found = strstr(list, name); found; found = strstr(found + 1, name))
    {
        bool startsWord = found == list || found[-1] == ' ';
        bool endsWord = found[length] == ' ' || found[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool IsOpenGLExtensionSupported(const char* name)
{
    return FindExtension(name, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

OffscreenBuffer* OffscreenBuffer::New(bool multisampled)
{
    if (multisampled && IsHWSupported(OffscreenBufferMultiSampled))
        return new OpenGLFrameBufferMultiSampled();
    if (IsHWSupported(OffscreenBufferFrameBuffer))
        return new OpenGLFrameBuffer();
    return nullptr;
}

bool OffscreenBuffer::IsHWSupported(int type)
{
    switch (type)
    {
    case OffscreenBufferFrameBuffer:
        return IsOpenGLExtensionSupported("GL_EXT_framebuffer_object");
    case OffscreenBufferMultiSampled:
        return IsOpenGLExtensionSupported("GL_EXT_framebuffer_object") &&
               IsOpenGLExtensionSupported("GL_EXT_framebuffer_multisample") &&
               IsOpenGLExtensionSupported("GL_EXT_framebuffer_blit");
    default:
        return false;
    }
}

int OffscreenBuffer::MakeSafeSize(int size)
{
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // Below 1 the halving below would never stop.
    if (size < 1 || size > max)
        return -1;
    int safe = max;
    // Halving from the card's maximum stops at the last value not below size: a maximum of 8192
    // and a size of 600 give 1024.
    while (safe / 2 >= size)
        safe /= 2;
    return safe;
}

std::string OffscreenBuffer::GetTypeName()
{
    return "OffscreenBuffer";
}

std::string OffscreenBuffer::GetDetails()
{
    // Four bytes per texel, in whole megabytes, truncated; the product is widened first so that
    // large sides cannot overflow int.
    return ToString("%d x %d, %dMb", m_width, m_height,
                    static_cast<int>(static_cast<long long>(m_width) * m_height * 4 / 1048576));
}

void OffscreenBuffer::Create(int, int) {}

void OffscreenBuffer::BeginRender() {}

void OffscreenBuffer::EndRender() {}

void OffscreenBuffer::Blit(float, float, float, float, const Colour&) {}

bool OffscreenBuffer::CopyToBmp(Bitmap&)
{
    return false;
}

void OffscreenBuffer::PushRender()
{
    s_bufferStack.PutDataAtStart(this);
    BeginRender();
    g_renderer->PushClip(0, 0, m_width, m_height);
}

void OffscreenBuffer::PopRender()
{
    EndRender();
    g_renderer->PopClip();
    AppReleaseAssert(s_bufferStack.Size() > 0, "s_bufferStack.Size() > 0");
    // The front entry is removed whatever it is, so pops must come in reverse order of pushes.
    s_bufferStack.RemoveData(0);
    // The buffer below binds itself again, since EndRender left the window bound.
    if (s_bufferStack.Size() > 0)
        s_bufferStack[0]->Resume();
}
