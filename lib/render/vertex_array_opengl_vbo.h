#pragma once

#include <string>

#include "render/vertex_array.h"

// Uploads the arrays into GL buffer objects and draws from those. Its buffers
// live on the card until Destroy.
class VertexArrayOpenGLVBO : public VertexArray
{
public:
    std::string GetTypeName() override;
    void Destroy() override;
    void Commit() override;
    // The whole array after it grew, else sub-data updates of the range.
    void CommitRange(int first, int count) override;
    void BeginRender() override;
    void RenderRange(int first, int count) override;
    void RenderIndexes(int* indexes, int count) override;
    void EndRender() override;

    // 0 (never a buffer GL hands out) until made.
    unsigned int m_vboVertices = 0;
    unsigned int m_vboNormals = 0;
    unsigned int m_vboTexCoords = 0;
    unsigned int m_vboColours = 0;
    // The capacity at the last full upload; -1 for none.
    int m_committedSize = -1;

private:
    // The stored attributes, each with its buffer and bytes per vertex.
    struct Attribute
    {
        unsigned int* buffer;
        const void* data;
        int bytesPerVertex;
    };
    int GetAttributes(Attribute* out);
};
