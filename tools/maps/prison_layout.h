#pragma once

// What the campaign's map tools lay out alike: walls by their corners, and
// the perimeter with its gate beside the road and the deliveries zone just
// inside.
#include "world/material_library.h"
#include "world/world.h"

namespace PrisonLayout
{

// The gate opens in the perimeter's east side beside the road's row.
constexpr int kGateTop = World::RoadY - 1;
constexpr int kGateBottom = World::RoadY + 1;

// A walled zone from corner to corner; -1 leaves the material, floor or
// zone as it was.
inline void Wall(int left, int top, int right, int bottom, int material, int floor, int zone)
{
    CreateZone(left, top, right - left, bottom - top, floor, material, zone);
}

struct Perimeter
{
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    // The deliveries zone's top-left corner and side.
    int m_deliveriesLeft;
    int m_deliveriesTop;
    int m_deliveriesSize;
};

inline void LayPerimeter(const Perimeter& p)
{
    Wall(p.m_left, p.m_top, p.m_right, p.m_bottom, MaterialLibrary::MaterialPerimeterWall, -1, -1);
    for (int y = kGateTop; y <= kGateBottom; ++y)
        MaterialLibrary::ApplyMaterial(p.m_right, y, MaterialLibrary::MaterialConcreteTiles, false);
    Wall(p.m_deliveriesLeft, p.m_deliveriesTop, p.m_deliveriesLeft + p.m_deliveriesSize,
         p.m_deliveriesTop + p.m_deliveriesSize, -1, MaterialLibrary::MaterialConcreteTiles,
         MaterialLibrary::ZoneDeliveries);
}

}  // namespace PrisonLayout
