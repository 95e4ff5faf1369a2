/*
 * Keeps the owned, ordered list of objectives, with each child placed right after its parent's
 * block, and drives it once a tick. Update evaluates every objective, then outside a campaign
 * drops finished ones whose children are gone and whose parent is no longer pending, then
 * refreshes the built-in objectives that follow daily prison state. Initialise must run first to
 * add the built-ins. RegisterObjective takes ownership, and objectives are freed only by
 * DeleteObjective, ClearCompletedObjectives and the destructor. The remaining queries read the
 * list for the interface: completion by name, toolbar highlighting and the to-do counter.
 */
#include "world/objective_system.h"

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "text/language_table.h"
#include "world/objective.h"
#include "world/people/intake_system.h"
#include "world/people/visitation_system.h"
#include "world/security/misconduct_system.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Names of the built-in objectives, matched by name in UpdateDailys and SelectObjective; the
// prefix forms the campaign script function tried when an objective is selected.
constexpr char kReadCeosLetter[] = "ReadCeosLetter";
constexpr char kFeedAllPrisoners[] = "FeedAllPrisoners";
constexpr char kActionRequired[] = "ActionRequired";
constexpr char kPrisonerIntake[] = "PrisonerIntake";
constexpr char kOutgoing[] = "Outgoing";
constexpr char kVisitors[] = "Visitors";
constexpr char kRunObjectivePrefix[] = "RunObjective_";

// An objective is in a parent's block if it is the parent itself or one of its direct children.
bool BelongsToBlock(const Objective& objective, const std::string& parent)
{
    return objective.m_name == parent || objective.m_parent == parent;
}

// Whether a pending objective needs that entry of the build toolbar.
bool NeedsToolbarItem(const Objective& objective, int mode, int item)
{
    // A Powered flag requirement points at the utilities toolbar and at electrical cable.
    bool needsPower = objective.m_type == Objective::KindHasFlag && objective.m_string1 == "Powered";
    switch (mode)
    {
    // At the top level the item is a toolbar category; in the sub-modes it is a material, room
    // type or object type compared with m_value1.
    case ObjectiveSystem::ToolbarTopLevel:
        switch (objective.m_type)
        {
        case Objective::KindInsideBuilding:
            return item == ObjectiveSystem::ToolbarFoundations;
        case Objective::KindMaterials:
            return item == ObjectiveSystem::ToolbarMaterials;
        case Objective::KindObjects:
            return item == (WorldObject::IsUtility(objective.m_value1) ? ObjectiveSystem::ToolbarUtilities
                                                                       : ObjectiveSystem::ToolbarObjects);
        case Objective::KindRoom:
            return item == ObjectiveSystem::ToolbarRooms;
        default:
            return needsPower && item == ObjectiveSystem::ToolbarUtilities;
        }
    case ObjectiveSystem::ToolbarFoundations:
        return objective.m_type == Objective::KindInsideBuilding && item == ObjectiveSystem::ToolbarFoundations;
    case ObjectiveSystem::ToolbarMaterials:
        return objective.m_type == Objective::KindMaterials && item == objective.m_value1;
    case ObjectiveSystem::ToolbarRooms:
        return objective.m_type == Objective::KindRoom && item == objective.m_value1;
    case ObjectiveSystem::ToolbarObjects:
        return objective.m_type == Objective::KindObjects && item == objective.m_value1;
    case ObjectiveSystem::ToolbarUtilities:
        return (objective.m_type == Objective::KindObjects && item == objective.m_value1) ||
               (needsPower && item == WorldObject::TypeElectricalCable);
    default:
        return false;
    }
}
}  // namespace

// The list owns its objectives, so every one still held is freed here.
ObjectiveSystem::~ObjectiveSystem()
{
    m_objectives.EmptyAndDelete();
}

void ObjectiveSystem::Initialise()
{
    // A campaign gets only ActionRequired; a free game gets the CEO letter, action, intake,
    // outgoing and visitors entries, in that order.
    bool campaign = IsCampaignRunning();
    if (!campaign)
        RegisterBuiltIn(kReadCeosLetter, Objective::KindReadCeosLetter);
    RegisterBuiltIn(kActionRequired, Objective::KindActionRequired);
    if (campaign)
        return;
    RegisterBuiltIn(kPrisonerIntake, Objective::KindPrisonerIntake);
    RegisterBuiltIn(kOutgoing, Objective::KindOutgoing);
    RegisterBuiltIn(kVisitors, Objective::KindVisitors);
}

void ObjectiveSystem::RegisterBuiltIn(const char* name, int kind)
{
    // Built-ins keep the default empty parent and zero grant advance, so they are appended at the
    // end and RegisterObjective returns before any payment.
    auto* objective = new Objective;
    objective->m_name = name;
    objective->m_type = kind;
    RegisterObjective(objective, true);
}

void ObjectiveSystem::Update(float /*elapsed*/)
{
    ProfileObject profile("ObjectiveSystem");
    // Completed objectives are evaluated too, so one whose requirement stops holding is revoked
    // before clearing can remove it.
    for (int i = 0; i < m_objectives.Size(); ++i)
        m_objectives[i]->Evaluate();
    // In a campaign, completed objectives wait for a trigger or the script.
    if (!IsCampaignRunning())
        ClearCompletedObjectives();
    UpdateDailys();
}

Objective* ObjectiveSystem::GetObjective(const std::string& name) const
{
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        if (m_objectives[i]->m_name == name)
            return m_objectives[i];
    }
    return nullptr;
}

// Returns the first of the kind in list order; later objectives of the same kind are never found
// here.
Objective* ObjectiveSystem::GetObjective(int kind) const
{
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        if (m_objectives[i]->m_type == kind)
            return m_objectives[i];
    }
    return nullptr;
}

bool ObjectiveSystem::HasChildren(const std::string& name) const
{
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        if (m_objectives[i]->m_parent == name)
            return true;
    }
    return false;
}

// True only if at least one objective matched and every match is completed, so an unknown name
// gives false; with includeChildren the direct children of the name must be completed too.
bool ObjectiveSystem::ObjectiveCompleted(const std::string& name, bool includeChildren) const
{
    bool matched = false;
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        const Objective& objective = *m_objectives[i];
        if (objective.m_name != name && !(includeChildren && objective.m_parent == name))
            continue;
        if (!objective.m_completed)
            return false;
        matched = true;
    }
    return matched;
}

// Completed, inactive and inverted objectives never highlight a toolbar entry.
bool ObjectiveSystem::IsUsedForObjective(int toolbarMode, int item) const
{
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        const Objective& objective = *m_objectives[i];
        if (objective.IsPending() && !objective.m_inverted && NeedsToolbarItem(objective, toolbarMode, item))
            return true;
    }
    return false;
}

// Returns the index just after the first contiguous run of the parent and its children, Size when
// that run ends the list, or -1 when nothing belongs to it. With [A, A1, B] and parent A, indices
// 0 and 1 are in the block and B at 2 ends it, so a new child goes to index 2.
int ObjectiveSystem::ChildInsertIndex(const std::string& parent) const
{
    bool inBlock = false;
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        bool member = BelongsToBlock(*m_objectives[i], parent);
        if (inBlock && !member)
            return i;
        inBlock = inBlock || member;
    }
    return inBlock ? m_objectives.Size() : -1;
}

void ObjectiveSystem::RegisterObjective(Objective* objective, bool payAdvance)
{
    int index = m_objectives.Size();
    if (!objective->m_parent.empty())
    {
        index = ChildInsertIndex(objective->m_parent);
        // A missing parent does not stop registration; the objective goes to the end after a
        // warning.
        if (index < 0)
        {
            AppDebugOut("ObjectiveSystem Warning : Failed to find parent objective '%s'\n",
                        objective->m_parent.c_str());
            index = m_objectives.Size();
        }
    }
    m_objectives.PutDataAtIndex(objective, index);

    // The advance is added to m_paid even when payAdvance is false or there is no world; only the
    // IncurCost call depends on them.
    if (objective->m_grantAdvance == 0)
        return;
    objective->m_paid += objective->m_grantAdvance;
    World* world = TheWorld();
    if (payAdvance && world)
        world->m_financeSystem->IncurCost(objective->m_grantAdvance, "Grant Advance");
}

void ObjectiveSystem::DeleteObjective(const std::string& name)
{
    // Walks backwards so a removal does not shift entries still to be visited; every objective
    // with the name is deleted, not only the first.
    for (int i = m_objectives.Size() - 1; i >= 0; --i)
    {
        if (m_objectives[i]->m_name != name)
            continue;
        delete m_objectives[i];
        m_objectives.RemoveData(i);
    }
}

bool ObjectiveSystem::HasPendingParent(const Objective& objective) const
{
    if (objective.m_parent.empty())
        return false;
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        if (m_objectives[i]->m_name == objective.m_parent && !m_objectives[i]->m_completed)
            return true;
    }
    return false;
}

void ObjectiveSystem::ClearCompletedObjectives()
{
    int i = 0;
    // The index only advances when nothing was removed. Any child, finished or not, keeps its
    // parent, and a finished child waits while its parent is pending. Children sit after their
    // parent, so a finished block clears over two calls: the children in one, the parent in the
    // next once HasChildren finds none.
    while (i < m_objectives.Size())
    {
        Objective* objective = m_objectives[i];
        if (objective->m_completed && !HasChildren(objective->m_name) && !HasPendingParent(*objective))
        {
            delete objective;
            m_objectives.RemoveData(i);
            continue;
        }
        ++i;
    }
}

void ObjectiveSystem::SelectObjective(const std::string& name)
{
    // The campaign script function RunObjective_ plus the name comes first; the CEO letter toggle
    // is only reached when that call returns false.
    if (CallCampaignScriptFunction(kRunObjectivePrefix + name))
        return;
    if (name == kReadCeosLetter)
        ToggleInterfaceCeosLetter();
}

void ObjectiveSystem::UpdateDailys()
{
    World* world = TheWorld();
    if (!world)
        return;
    bool campaign = IsCampaignRunning();
    bool asleep = world->m_regime->m_currentActivity == Regime::ActivitySleep;

    // The feeding objective is deleted once the regime reaches sleep, and outside a campaign it is
    // added again once the regime leaves sleep with prisoners on site, so it comes back each day.
    bool fed = GetObjective(kFeedAllPrisoners) != nullptr;
    if (fed && asleep)
        DeleteObjective(kFeedAllPrisoners);
    else if (!fed && !asleep && !campaign && world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] > 0)
        RegisterBuiltIn(kFeedAllPrisoners, Objective::KindFeedAllPrisoners);

    if (Objective* action = GetObjective(Objective::KindActionRequired))
    {
        const MisconductSystem& misconduct = *world->m_misconductSystem;
        // Hidden when lockdowns, solitary counts and prisoners needing medical attention are all
        // zero or less, and always hidden in a campaign.
        bool nothingToDo = misconduct.m_numLockdown <= 0 && misconduct.m_numInSolitary <= 0 &&
                           misconduct.m_numSolitary <= 0 && world->m_numNeedMedicalAttention == 0;
        action->m_hidden = campaign || nothingToDo;
    }
    if (Objective* intake = GetObjective(Objective::KindPrisonerIntake))
        intake->m_nextTime = world->m_intakeSystem->PrisonersRequested() ? world->m_intakeSystem->m_nextIntake : -1.0f;
    if (Objective* outgoing = GetObjective(Objective::KindOutgoing))
        outgoing->m_hidden = world->m_intakeSystem->m_releasedSoon.Size() == 0;
    if (Objective* visitors = GetObjective(Objective::KindVisitors))
    {
        const VisitationSystem& visitation = *world->m_visitationSystem;
        visitors->m_hidden = visitation.m_waiting <= 0 && visitation.CountVisitors() == 0;
    }
}

LString ObjectiveSystem::GetTodoString() const
{
    // Hidden objectives count in neither number: with five objectives, one hidden and two of the
    // other four completed, the suffix reads " 2/4".
    int completed = 0;
    int shown = 0;
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        if (m_objectives[i]->m_hidden)
            continue;
        ++shown;
        completed += m_objectives[i]->m_completed ? 1 : 0;
    }
    return LookupGlobalPhrase("interfacetopbar_todo") + ToLString(" %d/%d", completed, shown);
}
