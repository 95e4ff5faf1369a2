// The campaign's side of objectives: registering the ones its scripts make,
// and the triggers that wait for them and call the chapter back.
#include "campaign.h"
#include "campaign_command.h"
#include "campaign_trigger.h"
#include "debug/debug_utils.h"
#include "script/script_system.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Registers the objective the command carries, which the objective system
// then owns; without a map it has nowhere to go and is freed.
void RegisterCarriedObjective(CampaignCommand& command, World* world)
{
    auto* objective = static_cast<Objective*>(command.m_object);
    command.m_object = nullptr;
    if (world)
    {
        world->m_objectiveSystem->RegisterObjective(objective, true);
        return;
    }
    AppDebugOut("Campaign : no map is open for objective '%s', dropping it\n", objective->m_name.c_str());
    delete objective;
}

ObjectiveSystem* Objectives()
{
    World* world = TheWorld();
    return world ? world->m_objectiveSystem.get() : nullptr;
}
}  // namespace

// A script makes a parent and its children one after the other; were they
// registered a frame apart, the world would tick with a childless parent,
// which counts as met at once and pays out.
void Campaign::Run_CreateObjectives(CampaignCommand* first)
{
    World* world = TheWorld();
    RegisterCarriedObjective(*first, world);
    while (m_queue.Size() > 0 && m_queue[0]->m_type == CampaignCommand::TypeCreateObjective)
    {
        CampaignCommand* next = m_queue[0];
        m_queue.RemoveData(0);
        RegisterCarriedObjective(*next, world);
        delete next;
    }
}

// A fired trigger is removed before the next one is looked at, so a trigger
// that deletes its objectives leaves the next one waiting on nothing.
void Campaign::UpdateTriggers()
{
    for (int i = 0; i < m_triggers.Size();)
    {
        CampaignTrigger* trigger = m_triggers[i];
        if (UpdateTrigger(trigger))
        {
            m_triggers.RemoveData(i);
            delete trigger;
        }
        else
        {
            ++i;
        }
    }
}

bool Campaign::UpdateTrigger(CampaignTrigger* trigger)
{
    ObjectiveSystem* objectives = Objectives();
    for (int i = 0; i < trigger->m_conditions.Size(); ++i)
    {
        if (!objectives || !objectives->ObjectiveCompleted(trigger->m_conditions[i], false))
        {
            trigger->m_fireTime = -1.0f;
            return false;
        }
    }
    const double now = m_clock();
    if (trigger->m_fireTime < 0.0f)
    {
        trigger->m_fireTime = static_cast<float>(now + TriggerDelaySeconds);
        return false;
    }
    if (now < trigger->m_fireTime)
        return false;

    for (int i = 0; objectives && i < trigger->m_conditions.Size(); ++i)
    {
        const std::string& name = trigger->m_conditions[i];
        if (trigger->m_deleteObjectives)
            objectives->DeleteObjective(name);
        else if (Objective* objective = objectives->GetObjective(name))
            objective->m_type = Objective::KindParentObjective;
    }
    // Triggers come only from chapter scripts, so a chapter runs; should one
    // be missing all the same, the trigger is dropped with a line, not the game.
    if (m_scriptSystem)
        m_scriptSystem->CallFunction(trigger->m_name);
    else
        AppDebugOut("Campaign ERROR : trigger '%s' fired with no chapter to call\n", trigger->m_name.c_str());
    return true;
}
