#pragma once

#include <string>

#include "render/renderer.h"

// The renderer on the fixed-function OpenGL 2.0 pipeline in immediate mode.
// Each primitive sets its own colour, line width and texture parameters and
// leaves texturing off; blending is switched on once by start-up, this class
// only chooses the blend function.
class RendererOpenGL : public Renderer
{
public:
    // Draining the error queue stops here: without a context some drivers
    // report an error for every call, including the one asking for errors.
    static constexpr int kMaxErrorsReported = 32;

    void SetClip(int x, int y, int w, int h) override;
    void ResetClip() override;
    bool CopyToBmp(Bitmap& bitmap) override;
    void Shutdown() override {}

    void Set2DProjection(float left, float right, float bottom, float top) override;
    void Set3DProjection(float fieldOfView) override;
    void PushViewport(int x, int y, int w, int h) override;
    void PopViewport() override;
    void EnableSmoothLines() override;
    void ClearScreen(bool colour, bool depth) override;
    void SetBlendMode(int mode) override;
    void SetDepthBuffer(bool enabled, bool clear) override;
    void SetDepthWrite(bool writes) override;

    void Rect(float x, float y, float w, float h, const Colour& colour, float lineWidth) override;
    void Rect(float x, float y, float w, float h, const Colour& topLeft, const Colour& bottomRight,
              float lineWidth) override;
    using Renderer::RectFill;
    void RectFill(float x, float y, float w, float h, const Colour& c1, const Colour& c2, const Colour& c3,
                  const Colour& c4) override;
    void Circle(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth) override;
    void CircleFill(float x, float y, float radius, int numPoints, const Colour& colour) override;
    void Line(float x1, float y1, float x2, float y2, const Colour& colour, float lineWidth) override;
    void Donut(float x, float y, float radius, int numPoints, const Colour& colour, float lineWidth) override;
    void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, const Colour& colour) override;
    void BeginLines(const Colour& colour, float lineWidth, int style) override;
    void Line(float x, float y) override;
    void EndLines() override;

    using Renderer::Blit;
    void Blit(Image* image, float x, float y, float w, float h, const Colour& colour) override;
    void Blit(Image* image, float x, float y, float w, float h, const Colour& colour, float angle, float u, float v,
              float uw, float vh, bool filter, bool repeat) override;
    void Blit(Image* image, Vector2* corners, Vector2* texCoords, const Colour& colour, bool filter,
              bool repeat) override;
    void BlitWithoutFilter(Image* image, float x, float y, const Colour& colour) override;

    // Logs every error waiting in the GL queue; returns how many there were.
    static int CheckOpenGLErrors(const std::string& location);

private:
    // Texturing on with the image's texture bound, filtered and wrapped as
    // asked; false, drawing nothing, for an image without a texture.
    static bool BindTexture(Image* image, bool filter, bool repeat);
};

// Reads w x h opaque RGB pixels from (0, 0) of the bound read buffer into
// the bitmap, bottom row first. False, logged, when GL reports an error.
bool ReadPixelsToBitmap(int w, int h, Bitmap& bitmap);
