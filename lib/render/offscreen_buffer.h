#pragma once

#include <string>

#include "render/render_cache_item.h"

// A frame drawn off screen and read back. Frame buffers are not made yet:
// New answers null, as it does on a card without support.
class OffscreenBuffer : public RenderCacheItem
{
public:
    static OffscreenBuffer* New(bool multisampled);

    std::string GetTypeName() override;
};
