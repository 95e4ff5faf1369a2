#pragma once

#include <string>

#include "math/random.h"
#include "math/vector2.h"
#include "world/people/biography.h"
#include "world/people/entity.h"
#include "world/people/needs_system.h"
#include "world/people/status_effect.h"
#include "world/security/gang_influencer.h"

class Door;
class Room;

// An inmate with a security category, a cell, a sentence, and a misconduct
// state.
class Prisoner : public Entity
{
public:
    enum
    {
        CategoryNone,
        CategoryMinSec,
        CategoryNormal,
        CategoryMaxSec,
        NumCategories
    };

    enum
    {
        MisbehaviorNone,
        MisbehaviorMisbehaving,
        MisbehaviorEscaping,
        MisbehaviorDestroying,
        MisbehaviorSpoiling,
        MisbehaviorFighting,
        MisbehaviorRioting,
        MisbehaviorHostageTaking,
        NumMisbehaviors
    };

    static constexpr float DefaultBoilingPoint = 999.0f;
    // One year of a sentence passes in this many units of elapsed time.
    static constexpr float SentenceYearMinutes = 2160.0f;
    // Idle wandering without a cell plans afresh this often.
    static constexpr float WanderReplanTime = 10.0f;

    static const char* const s_prisonerCategoryNames[NumCategories];
    static const char* const s_misconductNames[NumMisbehaviors];

    Prisoner();
    ~Prisoner() override;

    void Initialise() override;
    void Update(float dt) override;
    void Destroy() override;
    void Read(Directory* directory) override;
    Prisoner* ToPrisoner() override { return this; }
    const Prisoner* ToPrisoner() const override { return this; }
    void Write(Directory* directory) override;
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;
    // Fills his biography for his category; his body follows it.
    void GenerateBio();

    // --- queries ----------------------------------------------------------------
    bool IsReleased() const;
    bool IsSleeping() const;
    bool IsLockedDown() const;
    bool IsMisbehaving() const;
    bool IsFighting() const;
    bool IsArmed() const;
    // Shackled, carried, incapacitated, on a scripted move or locked in place:
    // others decide where he goes.
    bool IsBusy() const;
    // He is about to boil over: the complaining sound plays.
    bool MisconductImminent() const;
    static Colour GetUniformColour(int category);
    // The index of an exact name, or -1.
    static int GetMisconductType(const std::string& name);
    // Empty for a value that is no state.
    static std::string GetMisconductName(int state);
    // The value of the need he complains about; -1 for none.
    float ComplaintValue() const;
    // How his needs stand: false, leaving the counts, while he has none.
    bool CountNeedStates(int& failed, int& severe, int& pressing) const;

    // --- misconduct (prisoner_misconduct.cpp) ---------------------------------------
    // 0 lets his traits choose; 1 to 7 that state.
    void StartMisbehaving(int kind);
    // Calms him: no state, no target, and his equipment dropped.
    void StopMisbehaving();
    // One frame of acting out his misconduct, in place of his needs.
    void Update_Misbehaving(float dt);
    // Picks someone within reach to go for; false when there is nobody.
    bool SearchForFoe(bool includePrisoners);
    // Guards and riot guards, and other prisoners, near him.
    void CountNearbyEntities(int& guards, int& prisoners);
    void AttackedBy(Entity* attacker) override;
    void IntimidatedBy(Entity* intimidator) override;

    // --- routine (prisoner_routine.cpp) -----------------------------------------------
    // Idling by the regime, in his cell or wandering; true when it gave him
    // something to do.
    bool Update_DoNothing(float dt);
    // True once he stands in his own cell; else takes him there.
    bool EnsureInCell(float dt);
    // Offers a loose item; true when he takes up the offer.
    bool NotifyContraband(const ObjectId& item);
    bool GrabContraband(float dt);
    // A lockdown began.
    void NotifyBeginBangup();
    void Unshackle();
    // Where he sits to eat facing a table beside the cell; zero for none.
    Vector2 DetermineTableDirection(const WorldPosition& cell) const;
    // The stagger of a drunk or withdrawing prisoner.
    Vector2 DetermineJitter();
    bool UseRoom(int roomType, float dt);
    // Works a job of the queue as a workman would; false without one.
    bool Update_Working(float dt);
    // Faces the trouble nearby, pressing towards it while standing in the
    // thick of it, and heckles; false when there is no way out of danger.
    bool Update_WatchFight(float dt);
    // The lights of his cell (not of a holding cell).
    void SwitchCellLight(bool on);

    // Gang ring and the debug view's target and scripted move; drawn by the
    // renderer (render/prisoner_overlays.cpp).
    void RenderEffects() override;
    // His needs panel, while needs are enabled and the "Stats" view is on.
    void RenderStats();

    // --- fields, in registration order where saved ----------------------------------
    ObjectId m_cell;  // his own cell room
    ObjectId m_targetObject;
    // Between sleep marks, and between re-plans of idle wandering.
    float m_timer = 0.0f;
    int m_misbehavior = MisbehaviorNone;
    bool m_watchingFight = false;
    int m_requiredCellType;
    int m_category = CategoryNone;
    bool m_naked = false;
    float m_boilingPoint = DefaultBoilingPoint;
    float m_misconductTimer = 0.0f;  // not saved
    int m_heckleSound = -1;          // not saved
    int m_complainSound = -1;        // not saved
    // The stagger is redrawn once its period has passed; not saved.
    float m_jitterAge = -1.0f;
    Vector2 m_jitter;
    // Saved in his "Bio" directory.
    Biography m_bio;
    GangInfluencer m_gang;  // of the prisoners' gang
    // Saved in his "StatusEffects" directory, whatever the save's version.
    StatusEffectManager m_statusEffects;
    // Saved in his "Needs" directory while needs are enabled.
    NeedsSystem m_needs;

protected:
    void PrefetchSaved(int step) const override;

private:
    // The misconduct handlers; each false when it could not act this frame.
    bool Update_Misbehaving_Escaping(float dt);
    bool Update_Misbehaving_Destroying(float dt);
    bool Update_Misbehaving_Spoiling(float dt);
    bool Update_Misbehaving_Fighting(float dt);
    bool Update_Misbehaving_Rioting(float dt);
    bool Update_Misbehaving_HostageTaking(float dt);
    // The handler of the current state.
    bool UpdateMisconductState(float dt);
    // A hurt man without violence in him gives up and backs out of danger;
    // false while he fights on.
    bool FleeWhenHurt(float dt);
    // The fall-back of a frame no handler could use.
    void WanderWhileMisbehaving(float dt);
    // Picks a new spot to wander to now and then, and whenever he has no
    // route (prisoner_routine.cpp).
    void RefreshIdleWander(float dt);
    bool RiotConditionHolds(int x, int y) const;
    bool StandsInOwnCell() const;
    // Escaping steps: working the key in the chosen door, choosing a door
    // near him to open, and going on towards the map edge past doors ahead.
    void UnlockDoor(Door& door, float dt);
    bool ChooseDoorToUnlock();
    bool HeadForMapEdge(float dt);
    // Destroying steps: sets the target alight, and picks a new target.
    bool SetFireTo(const WorldObject& target);
    bool SearchForSmashable();
    // Rioting steps: someone or some door to fight, and a spot to roam to.
    bool SearchForRiotTarget();
    void Roam();

    // Steps of Update; each false when the update ends there.
    bool UpdateRelease(float dt);
    void UpdateSleeping(float dt);
    bool UpdateTarget(float dt, bool busy);
    bool UpdateSpontaneousMisconduct(float dt, bool busy);
    void UpdateComplaining();
    void UpdateSuppression(float dt);
    // The needs' turn at driving him; false when they did nothing.
    bool UpdateNeeds(float dt, bool busy);
    // The room of the cell he stands in, or null.
    Room* RoomHere() const;
    void StopComplaining();

    // Draws his stagger, apart from the shared generator so that seeded
    // games play out alike.
    FastRandom m_jitterRandom;
};
