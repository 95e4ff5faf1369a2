#pragma once

#include <functional>

#include "world/object_id.h"
#include "world/people/administrator.h"
#include "world/people/doctor.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/work/research_system.h"

// The states in which staff are at work with what they hold, for tests of
// when their equipment shows. The research one wants maintenance paid for.
struct EquipmentInUse
{
    using Setter = std::function<void(Entity&)>;

    static Setter AtAnIncident()
    {
        return [](Entity& e) { dynamic_cast<Guard&>(e).m_active = true; };
    }
    static Setter Treating(const ObjectId& patient)
    {
        return [patient](Entity& e) { dynamic_cast<Doctor&>(e).m_patient = patient; };
    }
    static Setter GoingAfter(const ObjectId& man)
    {
        return [man](Entity& e) { dynamic_cast<Guard&>(e).m_targetObject = man; };
    }
    static Setter Researching()
    {
        return [](Entity& e) { dynamic_cast<Administrator&>(e).m_researchType = ResearchSystem::ItemMaintainance; };
    }
};
