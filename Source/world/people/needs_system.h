#pragma once

#include <cstdint>
#include <string>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "math/vector2.h"
#include "text/lstring.h"
#include "world/object_id.h"
#include "world/people/entity_needs_library.h"

class Directory;
class Entity;
class Prisoner;
class Room;
class WorldObject;
struct NeedProvider;
struct NeedProviderTemplate;

// One need of one prisoner: a value from 0 to 100 that rises over time.
class EntityNeed
{
public:
    // Four fifths of the way from the action point to 100: worth a complaint.
    static constexpr float UrgentShare = 0.8f;

    // From here on the need wants action.
    float ActionPoint() const { return m_actionPoint; }
    float UrgentPoint() const;

    // Saved through one registry for every need, as cells are: a registry in
    // each need made it two hundred times larger.
    void Write(Directory* directory) const;
    void Read(Directory* directory);
    void Bind(DataRegistry& registry);
    static void CopySavedFields(const EntityNeed& from, EntityNeed& to);

    ObjectId m_id;  // index = the slot in the owner's array
    int m_type = 0;
    float m_actionPoint = 0.0f;
    // Time the standard growth takes from 0 to the action point, and from
    // there to 100; negative times make the value fall.
    float m_timeToAction = 0.0f;
    float m_timeToFailure = 0.0f;
    float m_charge = 0.0f;
    float m_previousCharge = 0.0f;  // at the start of the last tick; not saved
};

// A prisoner's needs, held in his own memory rather than one allocation
// each: the thermometer and the needs tick read every need of every prisoner
// each update. Slots mean what they mean in saves and need ids: a need keeps
// its slot, the lowest free slot is reused first, and the slot count grows
// one at a time (or is set from a save) and never shrinks by itself.
class NeedSlots
{
public:
    // At most one need of each type.
    static constexpr int Capacity = EntityNeedsLibrary::NumNeeds;

    // The used slots' needs in slot order.
    template <class Need>
    class Iterator
    {
    public:
        Iterator(Need* slots, uint32_t left) : m_slots(slots), m_left(left) {}
        Need& operator*() const { return m_slots[__builtin_ctz(m_left)]; }
        Iterator& operator++()
        {
            m_left &= m_left - 1;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_left != other.m_left; }

    private:
        Need* m_slots;
        uint32_t m_left;
    };

    int Size() const { return m_size; }
    bool ValidIndex(int slot) const { return slot >= 0 && slot < m_size && (m_used >> slot & 1u) != 0; }
    int NumUsed() const { return __builtin_popcount(m_used); }
    EntityNeed& operator[](int slot)
    {
        AppAssert(ValidIndex(slot));
        return m_slots[slot];
    }
    const EntityNeed& operator[](int slot) const { return (*const_cast<NeedSlots*>(this))[slot]; }
    Iterator<EntityNeed> begin() { return {m_slots, m_used}; }
    Iterator<EntityNeed> end() { return {m_slots, 0}; }
    Iterator<const EntityNeed> begin() const { return {m_slots, m_used}; }
    Iterator<const EntityNeed> end() const { return {m_slots, 0}; }

    // A fresh need in the lowest free slot, with an id naming that slot.
    EntityNeed& Add();
    // Stores the need in the slot, which must lie below Capacity.
    void Put(int slot, const EntityNeed& need);
    void Remove(int slot);
    // Every slot free; there are `size` of them.
    void Reset(int size);
    // Asks for the memory of the used slots ahead of a pass that reads them.
    void Prefetch() const;

private:
    uint32_t m_used = 0;  // a bit per slot
    int m_size = 0;
    EntityNeed m_slots[Capacity];
};

// A prisoner's needs and the one action he performs to meet the most urgent
// of them. The prisoner's update drives it while needs are enabled.
class NeedsSystem
{
public:
    enum
    {
        ActionNothing,
        ActionUse,
        ActionConsume,
        ActionSleep,
        ActionUrinate,
        ActionSoilSuit,
        ActionEat,
        ActionExercise,
        ActionComplain,
        ActionRegime,
        ActionWork,
        ActionVisitation,
        NumActions
    };

    // Failures are never interrupted.
    static constexpr int FailurePriority = 10;
    static constexpr float TickInterval = 5.0f;
    static constexpr int ComplaintTicks = 3;
    static constexpr float MaxCharge = 100.0f;
    // Changes smaller than this leave a need where it is: it has been met.
    static constexpr float Negligible = 1e-6f;
    // The sound handle after a start sound that did not play.
    static constexpr int FailedSoundHandle = -2;

    static const char* const s_actionNames[NumActions];

    explicit NeedsSystem(Entity* parent);
    NeedsSystem(const NeedsSystem&) = delete;
    NeedsSystem& operator=(const NeedsSystem&) = delete;

    void Generate();
    void Write(Directory* directory);
    void Read(Directory* directory);
    int NumNeeds() const;

    // False when the prisoner should idle this frame.
    bool Update(float elapsed, bool held);
    void Tick(float elapsed, bool held);

    EntityNeed* GetNeed(int type) const;
    EntityNeed* GetNeed(const ObjectId& id) const;
    // The new value, or -1 when he has no such need.
    float ChangeNeed(int type, float delta);

    bool FindNewAction(int& action, ObjectId& provider, int& priority, bool held);
    // Whether this prisoner may use the provider now.
    bool IsValidProvider(NeedProvider* provider);
    bool HasFailedNeed() const;
    bool DesiresEscape(float& strength) const;
    int DetermineCurrentActionNeed(int& secondary) const;

    void Complain(const ObjectId& need);
    EntityNeed* GetComplaint() const;
    void ClearComplaint();
    bool IsShouting() const;

    static std::string GetActionName(int action);
    LString GetActionCaption() const;
    int TriggerSound(bool start);

    // The panel of his needs and action beside him; drawn by the renderer
    // (render/needs_overlay.cpp).
    void RenderDebug();

    // --- actions (needs_system_actions.cpp) ------------------------------------
    void PerformAction(float elapsed);
    bool PerformAction_UseProvider(float elapsed);
    void PerformAction_ConsumeProvider(float elapsed);
    void PerformAction_Sleep(float elapsed);
    void PerformAction_UrinateOnWall(float elapsed);
    void PerformAction_SoilSuit(float elapsed);
    void PerformAction_Eat(float elapsed);
    void PerformAction_Exercise(float elapsed);
    void PerformAction_Complain(float elapsed);
    void PerformAction_Regime(float elapsed);
    void PerformAction_Work(float elapsed);
    void PerformAction_Visitation(float elapsed);
    void ClearAction();
    bool ProgressEscapeTunnels(float elapsed);

    NeedSlots m_needs;
    float m_actionTimer;
    float m_tickTimer;
    float m_sleep = 0.0f;  // above 0 while he sleeps
    int m_complaintTimer = 0;
    ObjectId m_complaintNeed;
    int m_action = ActionNothing;
    ObjectId m_provider;
    int m_priority = 0;
    int m_soundHandle = -1;
    Entity* m_parent;
    double m_lastStartSound = 0.0;

private:
    Prisoner* Owner() const;
    void AddNeed(int type, float timeToAction, float timeToFailure);
    // A new action point, 33 to 65: set when a need is made and when it is met.
    static float RollActionPoint();
    void ApplyNeedRule(EntityNeed& need, float elapsed);
    void ApplyTestNeed(float elapsed);
    bool ShouldMisbehave(bool held) const;
    void ChooseAction(bool held);
    // Scans for failures and the need to complain about; true when a
    // failure action was proposed.
    bool ScanNeeds(int& action, int& priority, bool held);
    bool FindWork(int& action, int& priority) const;
    void FindProvider(int& action, ObjectId& provider, int& priority) const;
    bool IsRoomAllowed(const NeedProvider& provider, const Prisoner& prisoner) const;

    // Walks towards p; false while on the way (or when no route, see failed).
    bool WalkTo(const Vector2& pos, float speed, float elapsed, bool* failed);
    bool IsLoadedInto(const ObjectId& object) const;
    void SitDown(WorldObject* object, const NeedProviderTemplate& providerTemplate);
    void RelieveOnFloor(int need, float elapsed);
    void FetchMeal(float elapsed);
    bool FindSeat();
    void EatMeal(WorldObject& meal, float elapsed);
    void ExerciseInYard(float elapsed, Room& room);
    // Rolls a met need's action point again and ends the action.
    void NeedMet(int type);
};

inline float EntityNeed::UrgentPoint() const
{
    return m_actionPoint + UrgentShare * (NeedsSystem::MaxCharge - m_actionPoint);
}
