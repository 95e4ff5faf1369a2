#pragma once

#include "world/facilities/electrical.h"

class Stack;
class WorkQueueItem;

// A workshop machine (saw, press, ironing board) that a worker operates to
// turn one input item into output items over a timed cycle: slot 0 holds the
// input pile, slot 1 the piece being worked, slot 2 the output pile.
class Processor : public Electrical
{
public:
    static constexpr int InputSlot = 0;
    static constexpr int PieceSlot = 1;
    static constexpr int OutputSlot = 2;
    // Seconds of operation that pull the next piece off the input pile.
    static constexpr float StartUpTime = 1.0f;

    Processor();
    ~Processor() override;

    void Update(float dt) override;

    // This machine's recipe for the input type; false when it has none.
    bool DetermineOutputType(int inputType, int& outputType, int& outputCount, float& duration) const;

    int m_jobId = -1;
    // Seconds of operation in the current phase.
    float m_timer = 0.0f;

private:
    // Operation since the last update: the timer runs and the machine shows it.
    void Operate(float dt, const WorkQueueItem* job);
    // Starts or finishes a cycle as the timer allows; whether there is work.
    bool Process(Stack* input, WorldObject* piece, WorldObject* output);
    void StartCycle(Stack& input);
    void FinishCycle(WorldObject* piece, WorldObject* output, bool inputLeft, int outputType, int count);
    // Keeps the operating job open while busy and gives it up otherwise.
    void UpdateJob(bool busy, WorkQueueItem* job, WorldObject* output);
    // The loaded object of the slot; null when absent or being deleted.
    WorldObject* SlotObject(int slot) const;
};
