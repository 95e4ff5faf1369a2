#pragma once

#include <GL/glew.h>

#include <vector>

#include "math/colour.h"

// Tests that draw get one OpenGL window per test process, opened before the
// first test with the extension loader ready, and read the frame back.
namespace GlTestWindow
{
constexpr int kWidth = 256;
constexpr int kHeight = 128;

// 2D drawing in window pixels, origin at the top left, cleared to black.
void StartPixelFrame();
// The pixel at (x, y) counted from the top left.
Colour ReadPixel(int x, int y);
// The whole frame, row 0 at the top.
std::vector<Colour> ReadFrame();
}  // namespace GlTestWindow
