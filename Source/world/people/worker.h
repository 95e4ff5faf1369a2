#pragma once

#include <string>

#include "world/people/entity.h"

// Workmen, cooks, gardeners and janitors: they look for jobs on their own,
// idle in the service rooms between them and obey the player's move orders.
class Worker : public Entity
{
public:
    // dt between job searches while idle.
    static constexpr float JobSearchInterval = 5.0f;
    // dt between checks of a workman's hauling sound.
    static constexpr float SoundCheckInterval = 1.0f;
    // The hauling sound's event.
    static constexpr const char* HaulingState = "StateHauling";

    Worker();
    // Silences the hauling sound at once.
    ~Worker() override;

    void Update(float dt) override;
    // Names the designated room over his head (render/worker_overlays.cpp).
    void RenderEffects() override;
    // The player's move order: work and load are given up for the walk.
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;

    // Idles in the designated room; true once he stands in it.
    bool HangOutInDesignatedRoom(float dt);
    // Starts, keeps or stops the hauling sound to match what he carries.
    void UpdateSound();
    // The room type an idle worker of this type and slot hangs out in.
    int IdleZone() const;
    // The event name a sound of this worker's state is known by, or empty
    // when he has no state to sound.
    std::string SoundState() const;

    float m_timer = 0.0f;         // countdown to the next job search
    float m_soundTimer = 0.0f;    // not saved
    int m_soundHandle = -1;       // the playing hauling sound; not saved
    ObjectId m_room;              // a designated room

private:
    void UpdateIdle(float dt);
    bool CarriesHaul() const;
    void StopSound(bool immediate);
};
