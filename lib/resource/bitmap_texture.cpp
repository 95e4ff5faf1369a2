// Uploading a bitmap as an OpenGL texture; the only part of Bitmap that
// needs a window.

#include <GL/glew.h>
#include <GL/glu.h>

#include "debug/debug_utils.h"
#include "resource/bitmap.h"

unsigned int Bitmap::ConvertToTexture(bool mipmaps, int textureId) const
{
    AppReleaseAssert(!IsEmpty(), "Bitmap::ConvertToTexture : empty bitmap");
    glEnable(GL_TEXTURE_2D);
    GLuint texture = static_cast<GLuint>(textureId);
    if (textureId == -1)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Users drawing without mipmaps set their own minification filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows are whole Colours, never padded.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmaps)
    {
        int result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE,
                                       m_pixels);
        AppReleaseAssert(result == 0, "result == 0");
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels);
    }
    glDisable(GL_TEXTURE_2D);
    return texture;
}
