#pragma once

#include "world/world_object.h"

class Room;

// Every door of the prison: jail, large jail, staff, solitary and plain doors.
// A sliding panel that opens for those its type, mode and the prison's rules
// let through, stays open while asked or blocked, and closes by itself.
class Door : public WorldObject
{
public:
    enum
    {
        ModeNormal,
        ModeLockedShut,
        ModeLockedOpen,
        NumModes
    };

    // The panel's movement ("Changing").
    enum
    {
        StateClosing = -1,
        StateIdle = 0,
        StateOpening = 1
    };

    static const char* const s_doorModeNames[NumModes];

    // People pass once the panel is this far open.
    static constexpr float OpenFraction = 0.75f;
    // Seconds a fully open door waits before it closes.
    static constexpr float HoldOpenSeconds = 3.0f;
    // A blocker turns a closing door back only once the panel is this far shut.
    static constexpr float BlockedTurnBackFraction = 0.5f;
    static constexpr float CellIdPeriod = 60.0f;
    static constexpr float SectorPeriod = 2.0f;
    // New and loaded doors look up within this many seconds, not all at once.
    static constexpr float FirstLookUpSpread = 5.0f;
    // In a lockdown the close timer counts this period down, and the player's
    // choice is applied once it has fallen to LockdownDriveSeconds.
    static constexpr float LockdownStepSeconds = 2.0f;
    static constexpr float LockdownDriveSeconds = 1.0f;
    // Damage beyond this holds the panel open by the damage less this much.
    static constexpr float DamageHoldSlack = 0.2f;
    // Keys turned in the lock: at least this damaged, hence broken.
    static constexpr float KeyForcedDamage = 0.75f;

    Door();
    ~Door() override;
    void Initialise() override;
    void Update(float dt) override;
    // The mode icon riding on the panel; drawn by the renderer (render/door_overlay.cpp).
    void RenderEffects() override;

    bool IsOpen() const { return m_open >= OpenFraction; }
    bool IsClosed() const { return !IsOpen(); }
    bool IsOpening() const { return m_changing == StateOpening; }
    bool IsForcedOpen() const { return IsBroken(); }
    // Asks the door to open for the entity (null: for nobody in particular,
    // the door itself, a job or the player); refused requests change nothing.
    void RequestOpen(Entity* entity);
    // Opened with a key against its lock, for good.
    void ForceOpenWithKey();
    // The first object in the doorway that keeps the door from shutting, or
    // an invalid id.
    ObjectId ObjectBlockingDoor();
    // The cell or solitary room the door leads into, if any.
    void DetermineCellId();
    void DetermineOpenDirection();

    // State, in save order.
    int m_changing = StateIdle;
    float m_closeTimer = 0.0f;
    float m_cellIdTimer = 0.0f;
    float m_sectorTimer = 0.0f;
    // The cell offset the panel slides to when fully open.
    int m_openDirX = -1;
    int m_openDirY = -1;
    // Valid only for the door of a cell room; such doors split no sector.
    ObjectId m_cellId;
    float m_open = 0.0f;
    // The player's choice for this door while the prison is locked down.
    bool m_playerOpened = false;
    // Not saved: rebuilt within a sector period.
    bool m_openedBySector = false;
    int m_mode = ModeNormal;

private:
    // Whether the type, mode, the prison's switches and the regime let the
    // asker through.
    bool Admits(Entity* entity) const;
    // The player's choice applied during a lockdown.
    void UpdateLockdown(float dt, bool quiet);
    void UpdateSector(float dt);
    // Cell doors follow the regime of the prisoner behind them.
    void UpdateCellRule();
    bool IsCellHeld(Room* room) const;
    void UpdateOpening(float dt, bool quiet);
    void UpdateClosing(float dt, bool quiet);
    // The renderer redraws the door's cell: its walls and floor join the door.
    void NotifyCellChanged();
    void PlaySound(const char* event) const;
};
