/*
 * Defaults for card-resource items: Destroy only clears m_valid, and both descriptions are empty.
 */
#include "render/render_cache_item.h"

void RenderCacheItem::Destroy()
{
    m_valid = false;
}

std::string RenderCacheItem::GetTypeName()
{
    return std::string();
}

std::string RenderCacheItem::GetDetails()
{
    return std::string();
}
