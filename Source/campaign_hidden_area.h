#pragma once

#include <string>

#include "math/vector2.h"

// A rectangle of the world a chapter keeps blacked out, corners inclusive in
// cells, smaller corner first.
struct CampaignHiddenArea
{
    std::string m_name;
    Vector2 m_min;
    Vector2 m_max;
};
