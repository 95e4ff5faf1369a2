#include "world/people/prisoner.h"

#include "world/world.h"
#include "world/world_access.h"

const char* const Prisoner::s_prisonerCategoryNames[] = {"None", "MinSec", "Normal", "MaxSec"};
static_assert(sizeof(Prisoner::s_prisonerCategoryNames) / sizeof(Prisoner::s_prisonerCategoryNames[0]) ==
                  Prisoner::NumCategories,
              "one name per prisoner category");

const char* const Prisoner::s_misconductNames[] = {"None",     "Misbehaving", "Escaping", "Destroying",
                                                   "Spoiling", "Fighting",    "Rioting",  "HostageTaking"};
static_assert(sizeof(Prisoner::s_misconductNames) / sizeof(Prisoner::s_misconductNames[0]) ==
                  Prisoner::NumMisbehaviors,
              "one name per misconduct state");

Prisoner::Prisoner()
{
    m_registry.RegisterCategory("Prisoner");
    m_cell.RegisterData(m_registry, "Cell");
    m_targetObject.RegisterData(m_registry, "TargetObject");
    m_registry.RegisterData("Misbehavior", &m_misbehavior);
    m_registry.RegisterData("Category", &m_category);
    m_registry.RegisterData("Naked", &m_naked);
    m_registry.RegisterData("BoilingPoint", &m_boilingPoint);
    m_registry.ProvideEnum("Misbehavior", NumMisbehaviors, s_misconductNames);
    m_registry.ProvideEnum("Category", NumCategories, s_prisonerCategoryNames);
}

void Prisoner::Initialise()
{
    Entity::Initialise();
    if (m_category == CategoryNone)
        m_category = CategoryNormal;
}

bool Prisoner::IsMisbehaving() const
{
    World* world = TheWorld();
    return world && world->m_enabledMisconduct && !IsDead() && !IsIncapacitated() && !m_shackled &&
           !IsBeingCarried() && !IsLockedDown() && !IsSleeping() && m_misbehavior != MisbehaviorNone;
}

bool Prisoner::IsSleeping() const
{
    // Sleep is a need, and a prisoner has no needs yet.
    return false;
}

bool Prisoner::IsLockedDown() const
{
    // Punishments come from the misconduct system, which punishes nobody yet.
    return false;
}

bool Prisoner::NotifyContraband(const ObjectId& /*item*/)
{
    // Going after loose items is prisoner behaviour, which he has none of yet.
    return false;
}
