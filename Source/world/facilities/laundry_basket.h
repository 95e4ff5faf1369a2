#pragma once

#include "world/world_object.h"

class Sector;
class Stack;
struct WorldPosition;

// Pushed between the laundry and the cell blocks: every 10 to 20 seconds it
// decides what should happen next and asks the work queue for it, gathering
// dirty uniforms for the machines and taking clean ones out to the beds.
class LaundryBasket : public WorldObject
{
public:
    // A pile of clean uniforms this small is topped up before delivery.
    static constexpr int RefillQuantity = 9;
    static constexpr float MinDecisionDelay = 10.0f;
    static constexpr float DecisionDelayRange = 10.0f;
    // How soon the basket tries again after a search found nothing.
    static constexpr float RetryDelay = 1.0f;
    // The chance per decision that a basket with nothing to collect goes home.
    static constexpr float ReturnChance = 0.2f;

    LaundryBasket() = default;

    void Update(float dt) override;
    // Reconsiders a second after something was put in.
    void LoadObjectInto(const ObjectId& id, int slot) override;
    // Decides at its next update after being put down.
    void NotifyDropped() override;

    // Baskets in the sector and on their way to it.
    static int CountSectorLaundryBaskets(int sectorId);
    bool SearchForWashingMachineInLaundry(const ObjectId& laundry);
    bool SearchForDirtyUniformsToCollect();
    bool SearchForCellsNeedingUniform();
    bool SearchForCleanUniformsInLaundry(const ObjectId& laundry);
    bool ReturnToLaundrette();
    static bool SearchForBasketPosition(Sector* sector, WorldPosition& cell);
    bool SearchForCellBlockToCollect();
    bool SearchForCellBlockToUnload();

    // The sector-table cursors of collecting and delivering, shared by every
    // basket and never saved.
    static int s_nextLoadCellblock;
    static int s_nextUnloadCellblock;

    float m_decisionTimer = 0.0f;

private:
    void UpdatePushSound();
    void Decide();
    void Refill(const ObjectId& laundry);
    void Collect();
    // A move of this basket to the cell.
    void RequestMove(int x, int y);
    // A job ends on the basket's cell: something is being put into it.
    bool BeingFilled() const;
    // Steps the cursor to the next sector slot; null for an empty one.
    static Sector* NextSector(int& cursor);
    // Moves the basket to a free spot of the sector.
    bool MoveToSector(Sector* sector);
    int CellX() const;
    int CellY() const;

    int m_pushSound = -1;
};
