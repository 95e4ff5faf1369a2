#pragma once

#include <string>

#include "render/vertex_array.h"

// Draws straight from the arrays in main memory, read by GL at draw time.
class VertexArrayOpenGL : public VertexArray
{
public:
    std::string GetTypeName() override;
    void BeginRender() override;
    void RenderRange(int first, int count) override;
    void EndRender() override;

    // Turns off the client arrays of the attributes the array stores.
    static void DisableClientArrays(const VertexArray& array);
};
