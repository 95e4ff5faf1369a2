#pragma once

#include "world/facilities/electrical.h"

// Cooks for the next meal: its hotplates are its load slots, each holding a
// pot (a stack of cooking ingredients) that cooks bring ingredients to.
class Cooker : public Electrical
{
public:
    static constexpr int MaxHotplates = MaxLoadSlots;
    // Seconds between two hotplate visits.
    static constexpr float VisitInterval = 2.0f;
    // The least food worth cooking for, however few prisoners there are.
    static constexpr int MinimumFoodNeeded = 10;

    Cooker();
    ~Cooker() override;

    void Initialise() override;
    void Update(float dt) override;
    // Cooks put one ingredient at a time onto a hotplate.
    void LoadObjectInto(const ObjectId& id, int slot) override;
    void NotifyObjectUnloaded(const ObjectId& id) override;

    // One hotplate's decisions: finish, dump, or ask for more ingredients.
    void UpdateHotplate(int slot);

    int NumHotplates() const;
    int GetJob(int slot) const { return m_jobs[slot]; }
    int GetCookingSound(int slot) const { return m_cookingSounds[slot]; }

    // Picks the hotplate to visit; not saved.
    float m_cookTimer = 0.0f;

private:
    // The cell a hotplate's pot sits in.
    void GetHotplateCell(int slot, int& x, int& y);
    void CancelLoadJob(int slot);
    void CancelOperateJob(int slot);
    void StopCookingSound(int slot);
    void AddSteam();
    // Whether the cooking, and the cooked food not yet served, covers the prison.
    static bool EnoughFoodCooking();

    // The sound group of each hotplate's cooking loop, or -1.
    int m_cookingSounds[MaxHotplates];
    // Each hotplate's OperateEquipment job, or -1.
    int m_jobs[MaxHotplates];
};
