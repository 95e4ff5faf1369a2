#pragma once

#include <cstdint>
#include <string>

class Room;
class World;

// One goal shown to the player: a requirement of one kind, an optional
// target area (a zone of cells, a named object or a named room), the money
// tied to it and whether it is met. The objective system evaluates every
// objective once a world tick; an objective completes when its requirement
// holds (or, inverted, when it does not) and is revoked when that changes.
class Objective
{
public:
    // Requirement kinds. The built-in kinds from ReadCeosLetter on are made
    // only by the objective system and are never met.
    enum Kind
    {
        KindParentObjective,
        KindInsideBuilding,
        KindMaterials,
        KindObjects,
        KindNamedObject,
        KindRoom,
        KindHasFlag,
        KindRoomsAvailable,
        KindPrisonerInCell,
        KindObjectHasPower,
        KindObjectSwitched,
        KindPowerSourceCapacity,
        KindMaterialsAvailable,
        KindSecurityInRoom,
        KindPrisonersUnderControl,
        KindObjectsInRoom,
        KindGangInZone,
        KindResearched,
        KindReadCeosLetter,
        KindFeedAllPrisoners,
        KindPrisonerIntake,
        KindActionRequired,
        KindOutgoing,
        KindVisitors,
        NumKinds
    };

    enum TargetType
    {
        TargetNone,
        TargetZone,
        TargetObject,
        TargetRoom
    };

    // The words that mark the optional flags of kinds 5 and 12.
    static constexpr const char* RequirementsMet = "RequirementsMet";
    static constexpr const char* AcceptOnOrder = "AcceptOnOrder";

    Objective() = default;
    // A script still filling it in through the Objective table forgets it.
    ~Objective();
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    void SetTarget_Zone(int x1, int y1, int x2, int y2);
    void SetTarget_Object(const std::string& name);
    void SetTarget_Room(const std::string& name);

    // Each requirement setter sets the kind and its own fields only, so
    // values an earlier setter left stay.
    void Require_InsideBuilding(bool foundations);
    void Require_Materials(int material, int percent);
    void Require_Objects(int type, int count);
    void Require_NamedObject(const std::string& name);
    void Require_Room(int roomType, bool requirementsMet);
    void Require_Flag(const std::string& flag, bool value, int percent);
    void Set_RoomsAvailable(int roomType, int count);
    void Set_PrisonerInCell(const std::string& prisoner, const std::string& room);
    void Set_ObjectHasPower(const std::string& name);
    void Set_ObjectSwitched(const std::string& name, bool on);
    void Set_PowerSourceCapacity(const std::string& name, int capacity);
    void Set_MaterialsAvailable(const std::string& typeName, int count, bool acceptOnOrder);
    void Set_SecurityInRoom(const std::string& room, int level);
    // Coordinates are truncated toward zero; the zone also becomes the target.
    void Set_PrisonersUnderControl(float x1, float y1, float x2, float y2);
    void Set_ObjectsInRoom(const std::string& room, const std::string& typeName, int count);
    void Set_GangInZone(int gang, int percent, float x1, float y1, float x2, float y2);
    void Set_Researched(const std::string& name);

    // Decides the requirement against the running world, completes or
    // revokes, and returns whether the objective counts as met.
    bool Evaluate();
    // Completes: pays what is still owed, sounds unless hidden, and tells
    // the grant system about a top-level objective.
    void NotifyCompleted();
    void NotifyRevoked();

    bool IsPending() const { return m_active && !m_completed; }

    std::string m_name = "New Objective";
    std::string m_parent;
    int m_type = KindParentObjective;
    int m_targetType = TargetNone;
    std::string m_target;
    int m_value1 = -1;
    int m_value2 = 0;
    int m_x1 = -1;
    int m_y1 = -1;
    int m_x2 = -1;
    int m_y2 = -1;
    std::string m_string1;
    std::string m_string2;
    // Game time of the next intake; -1 when none is requested.
    float m_nextTime = -1.0f;
    int m_grantAdvance = 0;
    int m_payment = 0;
    int m_paid = 0;
    bool m_completed = false;
    float m_progress = 0.0f;
    bool m_active = true;
    bool m_inverted = false;
    bool m_noWorldOverlay = false;
    bool m_hidden = false;

private:
    bool EvaluateKind(World& world);
    bool Evaluate_ParentObjective(World& world);
    bool Evaluate_InsideBuilding(World& world);
    bool Evaluate_Materials(World& world);
    bool Evaluate_Objects(World& world);
    bool Evaluate_NamedObject(World& world);
    bool Evaluate_Room(World& world);
    bool Evaluate_HasFlag(World& world);
    bool Evaluate_RoomsAvailable(World& world);
    bool Evaluate_PrisonerInCell(World& world);
    bool Evaluate_ObjectHasPower(World& world);
    bool Evaluate_ObjectSwitched(World& world);
    bool Evaluate_PowerSourceCapacity(World& world);
    bool Evaluate_MaterialsAvailable(World& world);
    bool Evaluate_SecurityInRoom(World& world);
    bool Evaluate_PrisonersUnderControl(World& world);
    bool Evaluate_ObjectsInRoom(World& world);
    bool Evaluate_GangInZone(World& world);
    bool Evaluate_Researched(World& world);
    float FedRatio(World& world) const;

    // Names a room met by kind 5, and its unnamed objects after it.
    void NameRoomAfterObjective(World& world, Room& room) const;
    // Sets the progress from a count against what is asked; a request of
    // nothing leaves the division as it comes out.
    void SetProgress(int64_t count, int64_t asked);
};
