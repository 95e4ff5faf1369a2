#pragma once

#include "world/facilities/electrical.h"
#include "world/object_id.h"
#include "world/recent_objects.h"

// A walk-through detector that finds metal on prisoners. While it runs it
// scans every prisoner in its cell, each at most once per ScanInterval; a
// find (or a false alarm) sounds the alarm and calls a search of him.
class MetalDetector : public Electrical
{
public:
    // Game minutes before a prisoner still in the cell is scanned again.
    static constexpr float ScanInterval = 30.0f;
    // How long the alarm sounds, counted in dt; nobody is scanned meanwhile.
    static constexpr float AlarmDuration = 3.0f;
    // The glow a scan lights, counting down by dt.
    static constexpr float ScanGlowDuration = 1.0f;
    // The chance that a scan of a prisoner with no metal still sounds.
    static constexpr float FalseAlarmChance = 0.02f;
    // What a scan leaves of his chance of carrying each metal item.
    static constexpr float ScanDiminishFactor = 0.2f;

    MetalDetector();

    void Update(float dt) override;
    void RenderEffects() override;

    // Scans the object when it is a prisoner; anything else is ignored.
    void ScanEntity(const ObjectId& id);
    bool ScannedRecently(const ObjectId& id) const;

    float m_scanGlowTimer = 0.0f;
    float m_alarmTimer = 0.0f;

private:
    void ScanCell();
    void PlaySound(const char* event) const;

    // The prisoners scanned, oldest first.
    RecentObjects m_history;
};
