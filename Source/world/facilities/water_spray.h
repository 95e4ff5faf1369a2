#pragma once

class WorldObject;

// The water a shower or sprinkler throws onto its own floor, with its
// looping spray sound.
class WaterSpray
{
public:
    // What one update of spraying puts on the floor.
    static constexpr float FloorLeak = 0.4f;

    WaterSpray() = default;
    ~WaterSpray();
    WaterSpray(const WaterSpray&) = delete;
    WaterSpray& operator=(const WaterSpray&) = delete;

    // Wets the owner's cell and keeps the sound playing on the owner. A
    // sound that found no channel is asked for again at the next spray.
    void Spray(const WorldObject& owner);
    // The water stopped: so does the sound.
    void Stop();

    // -1 while no sound plays.
    int GetSoundGroup() const { return m_soundGroup; }

private:
    int m_soundGroup = -1;
};
