#pragma once

#include <string>

#include "world/ambience_tracker.h"
#include "world/world_object.h"

// A fire burning on one cell. It burns the fuel its cell gives and what
// stands there feeds it, grows slowly, wears the cell down to burnt ground,
// spreads to its neighbours and goes out in floor water. While any fire
// burns the prison's fire alarm sounds.
class Fire : public WorldObject
{
public:
    enum
    {
        SoundBurnSmall,
        SoundBurnLarge,
        NumSounds
    };
    static const std::string s_soundNames[NumSounds];

    // Seconds of burning a cell gives, indoors and out.
    static constexpr float IndoorFuel = 70.0f;
    static constexpr float OutdoorFuel = 25.0f;
    // What burns in the cell feeds the fire this many seconds an item.
    static constexpr float FuelPerItem = 2.0f;
    static constexpr float MinIntensity = 0.1f;
    static constexpr float MaxIntensity = 1.0f;
    // Intensity gained a second, and the most each second of fuel allows.
    static constexpr float GrowthRate = 0.1f;
    static constexpr float IntensityPerFuel = 0.2f;
    // Intensity floor water of depth 1 takes away a second.
    static constexpr float QuenchRate = 4.0f;
    // More fires than this in the 3 x 3 cells around make the large roar.
    static constexpr int LargeFireCount = 4;

    Fire();
    // The last fire to go silences the alarm.
    ~Fire() override;

    // Draws the fuel and the burn timer from the cell; run again after loading.
    void Initialise() override;
    void Update(float dt) override;
    // The flickering glow, drawn by the renderer (render/fire_overlay.cpp).
    void RenderEffects() override;

    static int s_globalFireCount;
    // The sound group of the running alarm; -1 while none runs.
    static int s_globalFireSoundTracker;

    float m_timer = 0.0f;  // to the next burn step, scaled by intensity
    float m_fuel = 0.0f;   // seconds of burning left
    float m_intensity = 0.0f;
    int m_nearbyFires = 0;        // not saved
    float m_recountTimer = 0.0f;  // not saved; once run out, fires are counted every update

private:
    // Burns what stands in the cell, then the cell itself, and may spread.
    void BurnStep();
    void BurnObjects(int x, int y);
    // Wears the cell down; true when the fire may now spread.
    bool BurnCell(int x, int y);
    // A new fire on a neighbour, or on the cell beyond an open neighbour.
    void Spread(int x, int y);

    AmbienceTracker m_ambience;
};
