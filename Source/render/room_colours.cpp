/*
 * Maps a room's zone type to its fill colour: cells, holding cells and solitary share one colour,
 * canteen and kitchen another, showers a third, and storage, deliveries, garbage and security a
 * fourth.
 */
#include "math/colour.h"
#include "render/world_renderer.h"
#include "world/material_library.h"

Colour WorldRenderer::GetRoomColour(int roomType)
{
    switch (roomType)
    {
    case MaterialLibrary::ZoneCell:
    case MaterialLibrary::ZoneHoldingCell:
    case MaterialLibrary::ZoneSolitary:
        return Colour(101, 45, 21, 255);
    case MaterialLibrary::ZoneCanteen:
    case MaterialLibrary::ZoneKitchen:
        return Colour(60, 112, 63, 255);
    case MaterialLibrary::ZoneShower:
        return Colour(71, 117, 137, 255);
    case MaterialLibrary::ZoneStorage:
    case MaterialLibrary::ZoneDeliveries:
    case MaterialLibrary::ZoneGarbage:
    case MaterialLibrary::ZoneSecurity:
        return Colour(161, 138, 37, 255);
    default:
        // Alpha 0, so every other room type draws nothing.
        return Colour(0, 0, 0, 0);
    }
}
