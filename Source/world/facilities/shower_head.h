#pragma once

#include <string>

#include "world/facilities/water_spray.h"
#include "world/world_object.h"

// A shower of the shower room: it sprays while someone washes under it and
// its pipe holds water.
class ShowerHead : public WorldObject
{
public:
    // Game minutes a shower keeps running after its last use.
    static constexpr double RunOnMinutes = 1.0;

    void Update(float dt) override;
    // Every update in which someone washes here.
    void NotifyUsedAsNeedProvider(const std::string& need) override;

    // Used within the last game minute and served by the network; places
    // the shower's demand on its cell.
    bool IsActivated();

    // The world clock at the last use; not saved, so a loaded shower idles.
    double m_lastUse = -1.0;
    WaterSpray m_spray;
};
