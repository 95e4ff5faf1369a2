#pragma once

#include <string>

// The kinds of graphics-card resource a render cache holds.
enum RenderCacheItemType
{
    TypeNoItem = 0,
    TypeDisplayList = 1,
    TypeVertexArray = 2,
    TypeOffscreenBuffer = 3,
    TypeShader = 4,
    NumRenderCacheItemTypes
};

// The base of everything that owns a resource on the graphics card. Card
// resources die with the GL context and are not released by the destructor:
// Destroy() comes first, as the render cache does for its items.
class RenderCacheItem
{
public:
    virtual ~RenderCacheItem() = default;

    // Releases the card resource.
    virtual void Destroy();
    virtual std::string GetTypeName();
    virtual std::string GetDetails();

    void SetName(const std::string& name) { m_name = name; }

    int m_type = TypeNoItem;
    std::string m_name = "unnamed";
    // The resource exists on the card and may be used.
    bool m_valid = false;
};
