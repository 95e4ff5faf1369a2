#pragma once

#include <string>

#include "render/render_cache_item.h"

// A recorded sequence of GL drawing calls, played back in one call.
class DisplayList : public RenderCacheItem
{
public:
    void Destroy() override;
    std::string GetTypeName() override;
    std::string GetDetails() override;

    // The drawing calls between these two are recorded, not drawn.
    void StartRecord();
    void StopRecord();
    void Play();

    // -1 when the list holds no GL list.
    int m_listId = -1;
    int m_numPolygons = 0;
};
