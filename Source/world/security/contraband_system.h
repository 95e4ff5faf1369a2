#pragma once

#include <memory>
#include <vector>

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "world/material_library.h"
#include "world/object_id.h"

class Colour;
class ContrabandTracker;
class Directory;
class Prisoner;
class Room;
class Vector2;

// What the model remembers of one prisoner between his updates: the room he
// stood in and what he would take from it.
struct PrisonerTracker
{
    PrisonerTracker();
    PrisonerTracker(const PrisonerTracker&) = delete;
    PrisonerTracker& operator=(const PrisonerTracker&) = delete;

    // Back to a fresh record of this prisoner.
    void Reset(const ObjectId& prisoner);

    DataRegistry m_registry;
    ObjectId m_prisonerId;
    ObjectId m_roomId;
    float m_timeIndex = 0.0f;
    int m_theftItem = 0;
    float m_maxChance = 0.0f;
};

// Contraband as chances: who may carry each item and where it may be
// hidden. Theft builds up while a prisoner lingers where he can steal;
// searches, attacks, digging and transfers settle where an item really is.
// Also runs shakedowns, searches of every prisoner and cell at once.
class ContrabandSystem
{
public:
    // The four categories an equipment's properties start with.
    static constexpr int NumCategories = 4;
    // Seconds between the model's ticks.
    static constexpr float TickInterval = 1.0f;
    // Saved lists longer than these are damaged.
    static constexpr int MaxSavedPrisonerSlots = 1 << 20;
    static constexpr int MaxSavedTrackers = 1 << 20;

    ContrabandSystem();
    ~ContrabandSystem();
    ContrabandSystem(const ContrabandSystem&) = delete;
    ContrabandSystem& operator=(const ContrabandSystem&) = delete;

    void Initialise() {}
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // --- shakedowns ------------------------------------------------------------------------
    void TriggerShakedown();
    void CancelShakedown();
    bool ShakedownUnderway() const { return m_shakedown; }
    // The share of the shakedown's searches done, 0 to 1.
    float GetShakedownCompletion() const;

    // --- items entering and leaving ---------------------------------------------------------
    // He has it for certain (a delivery, a loose item picked up).
    void GivePrisonerContraband(Prisoner* prisoner, int equipmentType);
    // A dropped item: counted and kept as found.
    void NotifyFoundContraband(const ObjectId& item);
    // One more of the type found by the running shakedown.
    void CountFound(int equipmentType);
    // He surfaced from his tunnel: his next update starts over in a new room.
    void NotifyPrisonerJustFinishedTunneling(const ObjectId& prisoner);
    // He has been given a new cell: what he keeps goes with him.
    void HandlePrisonerTransfer(Prisoner* prisoner);

    // --- questions -------------------------------------------------------------------------
    // An item with any of the category bits that turns out to be on him, or null.
    ContrabandTracker* IsCarrying(Prisoner* prisoner, int categories);
    // The equipment type of such an item, or -1; in his own cell he reaches
    // his hiding place.
    int EquipContraband(Prisoner* prisoner, int categories);
    // The chance, 0 to 1, that he carries an item with all the bits.
    float ProbabilityOfCarrying(const Prisoner* prisoner, int properties) const;
    // The type of an item he carries for certain, or -1.
    int IsDefinatelyCarrying(const Prisoner* prisoner) const;
    // Appends the items of the prisoner or object (all the bits; 0 any)
    // that turn out to be there.
    void ResolveAllTrackers(const ObjectId& id, FastList<ContrabandTracker*>& out, int properties);
    // Appends the items whose owner or hiding place is id, of the state (-1 any).
    void ListAllContraband(const ObjectId& id, FastList<ContrabandTracker*>& out, int state) const;
    // Shrinks the chance that the prisoner or object holds such items.
    void DiminishProbabilities(const ObjectId& id, int properties, float factor);
    static bool IsValidHidingPlace(int objectType);

    float DetermineDesire(Prisoner* prisoner, int category) const;
    float DetermineValueToUs(Prisoner* prisoner, int equipmentType) const;
    float DetermineValueToMarket(int equipmentType) const;
    // What he would take from a room of the type, and its value, or 0.
    int DetermineWhatToSteal(Prisoner* prisoner, int roomType, float& value) const;

    // --- the model, step by step -----------------------------------------------------------
    void UpdatePrisoner(Prisoner* prisoner);
    void RecordPotentialTheft(Prisoner* prisoner, Room* room, int equipmentType, float amount, float cap);
    void ResolveStolenItems(Prisoner* prisoner);
    void ResolvePrisonerInCell(Prisoner* prisoner);
    void EnsureValidHidingPlace(Prisoner* prisoner, ContrabandTracker& tracker);
    void Tick();

    // --- drawing, defined with the renderer (render/contraband_overlay.cpp) ---------------
    // The interface's Contraband mode: likely items per room and recent finds.
    void RenderDebug();
    // Every owned item at its owner or hiding place.
    void RenderAllContrabandDebug();
    // The shakedown's progress across the top of the screen, in pixels.
    void RenderDebug2DOverlay();
    // One item icon with its top-left corner at (x, y); true while the mouse
    // lies within size of that corner.
    bool RenderContrabandIcon(float x, float y, float size, const Colour& colour, float alpha, int equipmentType);
    // The owner marker and the logged trail of the item.
    void RenderContrabandKnownHistory(const ContrabandTracker* tracker);
    // Fills the shared tooltip with the item's description at (x, y).
    void UpdatePopup(const ContrabandTracker* tracker, float screenX, float screenY);
    // The selected item, or null when the selection names none; a stale
    // selection is cleared.
    ContrabandTracker* GetSelectedTracker();

    int NumTrackers() const { return m_trackers.Size(); }
    ContrabandTracker* GetTracker(int index) const { return m_trackers.ValidIndex(index) ? m_trackers[index] : nullptr; }
    // The record of the prisoner's slot when it is his, else null.
    PrisonerTracker* GetPrisonerTracker(const ObjectId& prisoner) const;

    DataRegistry m_registry;
    bool m_shakedown = false;
    int m_searchJobsMax = 0;
    float m_timer = 0.0f;
    int m_objectIndex = -1;
    bool m_shakedownAborted = false;
    int m_searchJobsLeft = 0;
    int m_searchJobsInProgress = 0;
    int m_searchJobsPrevious = 0;
    // The item chosen in the contraband view, by index; not saved. Removing
    // a tracker before it shifts it, removing it clears it.
    int m_selectedTracker = -1;
    int m_numFound[MaterialLibrary::NumEquipment] = {};
    float m_stolen[NumCategories] = {};
    float m_supply[NumCategories] = {};
    float m_demand[NumCategories] = {};

private:
    ContrabandTracker* NewTracker(Prisoner* prisoner, int equipmentType, int state);
    // Deletes the tracker at the index and keeps the selection on its item.
    void RemoveTracker(int index);
    // The next prisoner after the last one updated, within one lap of the slots.
    Prisoner* NextPrisoner();
    void UpdateShakedown();
    void ReadPrisoners(Directory* prisoners);
    void ReadTrackers(Directory* trackers);

    FastList<ContrabandTracker*> m_trackers;
    // By object slot; null for slots no prisoner has used.
    std::vector<std::unique_ptr<PrisonerTracker>> m_prisoners;
};
