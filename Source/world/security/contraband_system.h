#pragma once

#include "tosser/llist.h"

class Directory;
class ObjectId;
struct ContrabandTracker;
class Prisoner;

// Contraband items and where they are hidden.
class ContrabandSystem
{
public:
    ContrabandSystem() = default;
    ~ContrabandSystem() = default;
    ContrabandSystem(const ContrabandSystem&) = delete;
    ContrabandSystem& operator=(const ContrabandSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Resolves the prisoner's hidden items when he is given another cell.
    void HandlePrisonerTransfer(Prisoner* prisoner);
    // The items hidden in or carried by the object, appended to the list.
    void ResolveAllTrackers(const ObjectId& object, LList<ContrabandTracker*>& trackers);
    // An item of the equipment category (1: weapons) the prisoner holds on
    // himself, or null.
    ContrabandTracker* IsCarrying(const ObjectId& prisoner, int category);
    // Forgets the item: it is out in the open.
    void RemoveTracker(ContrabandTracker* tracker);
    // A loose item taken from a prisoner: it counts as found.
    void NotifyFoundContraband(const ObjectId& item);
    // Whether objects of the type can hide contraband.
    static bool IsValidHidingPlace(int objectType);
    // The prisoner hides an item of the equipment type on himself; items
    // are not tracked yet, so it is gone.
    void GivePrisonerContraband(Prisoner* /*prisoner*/, int /*equipment*/) {}
    // The equipment type of an item of those categories he holds, or -1.
    // No items are tracked yet, so he holds none.
    int EquipContraband(const Prisoner* /*prisoner*/, int /*categories*/) const { return -1; }
    // No searches are made yet.
    bool ShakedownUnderway() const { return false; }
    // The player's order to search the whole prison, and its recall; no
    // searches are made yet, so neither changes anything.
    void TriggerShakedown() {}
    void CancelShakedown() {}
};
