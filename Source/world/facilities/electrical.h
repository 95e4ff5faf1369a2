#pragma once

#include "world/world_object.h"

// The base of every object that uses or switches electricity: it asks the
// power network for its demand every update and runs when it gets it.
class Electrical : public WorldObject
{
public:
    // Damage above this keeps an object off whatever its switch.
    static constexpr float BrokenPowerDamage = 0.9f;

    Electrical();

    void Initialise() override;
    void Update(float dt) override;

    // Sets the switch; an object powered from outside cannot be switched.
    void Switch(bool on);
    // Appliances that draw only over cable all the way and short out in water.
    static bool RequiresHighPower(int type);
    // The types the player may switch on and off by hand.
    static bool IsSwitchable(int type);
    // The power the type asks for; 0 for the ones that only pass it on.
    static float GetDemand(int type);

    // The player's, a script's or a prisoner's switch.
    bool m_switch = true;
    // Power is available (when switched off: would be).
    bool m_powered = false;
    // Switched on and receiving power: the object runs.
    bool m_on = false;
    float m_demand = 0.0f;
    // Powered from outside the network (street lights): needs no cable.
    bool m_externalPower = false;
    // The sound group of the last switch sound, -1 for none.
    int m_switchSound = -1;

private:
    void UpdatePower();
    // Standing in water, a running appliance may short out and set fires.
    void UpdateShortOut();
    void UpdateSwitchSound(bool wasOn);
    void PlaySwitchSound(const char* event);
};
