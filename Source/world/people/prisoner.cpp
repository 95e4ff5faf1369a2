#include "world/people/prisoner.h"

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "world/people/biography_generator.h"
#include "world/security/gang_system.h"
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

Prisoner::Prisoner() : m_gang(this)
{
    m_gang.m_gang = GangSystem::PrisonerGang;
    m_registry.RegisterCategory("Prisoner");
    m_cell.RegisterData(m_registry, "Cell");
    m_targetObject.RegisterData(m_registry, "TargetObject");
    m_registry.RegisterData("Misbehavior", &m_misbehavior);
    m_registry.RegisterData("Category", &m_category);
    m_registry.RegisterData("Naked", &m_naked);
    m_registry.RegisterData("BoilingPoint", &m_boilingPoint);
    m_registry.ProvideEnum("Misbehavior", NumMisbehaviors, s_misconductNames);
    m_registry.ProvideEnum("Category", NumCategories, s_prisonerCategoryNames);
    m_gang.RegisterData(m_registry, "Gang");
}

void Prisoner::Initialise()
{
    Entity::Initialise();
    if (m_category == CategoryNone)
        m_category = CategoryNormal;
    if (m_bio.m_age == 0.0f)
        GenerateBio();
}

void Prisoner::GenerateBio()
{
    World* world = TheWorld();
    if (!world)
        return;
    world->m_biographyGenerator->Generate(m_bio, m_category);
    m_subType = m_bio.m_bodyType;
}

void Prisoner::Write(Directory* directory)
{
    Entity::Write(directory);
    m_bio.Write(directory->AddDirectory("Bio"));
    m_statusEffects.Write(directory->AddDirectory("StatusEffects"));
}

void Prisoner::Read(Directory* directory)
{
    Entity::Read(directory);
    m_statusEffects.Read(directory->GetDirectory("StatusEffects"));
    // Older saves hold biographies of another form: he gets a new one when
    // he is initialised.
    World* world = TheWorld();
    int version = world ? world->m_bioVersions : 0;
    if (version >= World::BioVersion)
        m_bio.Read(directory->GetDirectory("Bio"));
    else
        AppDebugOut("Re-generating legacy prisoner bio (save file version '%d', latest version '%d')\n", version,
                    World::BioVersion);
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
