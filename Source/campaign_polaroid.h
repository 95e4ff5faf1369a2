#pragma once

#include <string>

#include "math/vector2.h"

// A photo a chapter pins over the map; it grows or shrinks from its first
// width to its last while fading in, over a third of a game minute.
struct CampaignPolaroid
{
    // Width in cells and opacity from 0 to 1 at the world's time index.
    float WidthAt(double timeIndex) const;
    float AlphaAt(double timeIndex) const;
    // The tilted picture's corners, clockwise from the top left, for the
    // photo at that place of the campaign's list, a picture of that height
    // per width, and the view's bounds in cells.
    void GetCorners(int listPosition, double timeIndex, float aspect, float left, float right, float top,
                    float bottom, Vector2 corners[4]) const;

    // Several photos may share the script's name.
    std::string m_name;
    // As the polaroid system names it, without the "data/" folder.
    std::string m_image;
    Vector2 m_position;
    // The world's time index when shown, in game minutes.
    double m_created = 0.0;
    float m_sizeFrom = 0.0f;
    float m_sizeTo = 0.0f;
};
