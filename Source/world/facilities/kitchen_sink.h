#pragma once

#include "world/world_object.h"

class Stack;
class WorkQueueItem;

// Washes dirty food trays one at a time while a worker operates it: slot 0
// holds the dirty trays, slot 1 the tray in the water, slot 2 the clean ones.
class KitchenSink : public WorldObject
{
public:
    static constexpr int InputSlot = 0;
    static constexpr int WaterSlot = 1;
    static constexpr int OutputSlot = 2;
    // Seconds of work to take a tray into the water, and to wash it.
    static constexpr float TakeTime = 1.0f;
    static constexpr float WashTime = 7.0f;

    KitchenSink();
    ~KitchenSink() override;

    void Update(float dt) override;

    int GetJob() const { return m_jobId; }
    int GetCleaningSound() const { return m_cleaningSound; }

    float m_cleanTimer = 0.0f;

private:
    // The washed tray joins the clean pile, or starts one.
    void FinishWashing(Stack* input, Stack* output);
    void TakeTrayIntoWater(Stack* input);
    // Asks for a worker, or keeps the one at work busy for another update.
    void KeepJobAlive(WorkQueueItem* job);
    void StopCleaningSound();

    int m_jobId = -1;
    int m_cleaningSound = -1;
};
