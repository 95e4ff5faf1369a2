#pragma once

#include "world/world_object.h"

// The base of every object that uses or switches electricity.
class Electrical : public WorldObject
{
public:
    Electrical();

    // Sets the switch; an object powered from outside cannot be switched.
    void Switch(bool on);
    // The types the player may switch on and off by hand.
    static bool IsSwitchable(int type);

    // The player's, a script's or a prisoner's switch.
    bool m_switch = true;
    // Powered from outside the network (street lights): needs no cable.
    bool m_externalPower = false;
};
