#include "render/offscreen_buffer.h"

OffscreenBuffer* OffscreenBuffer::New(bool)
{
    return nullptr;
}

std::string OffscreenBuffer::GetTypeName()
{
    return "OffscreenBuffer";
}
