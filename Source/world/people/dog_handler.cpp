/*
 * Pairs a guard with a sniffer dog that he spawns and keeps by id, while the dog keeps his id in
 * turn. Without the dog he does nothing. While he has a target, UpdateWithDog keeps him near the
 * dog: he walks back when it strays, stands by when the dog holds the man or the man is in easy
 * reach, and otherwise chases with the guard's routine. With no target, or once the target is
 * down, the guard's routine runs and, every SearchInterval, he looks for the dog route cell left
 * longest unwalked.
 */
#include "world/people/dog_handler.h"

#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/dog.h"
#include "world/security/patrol_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float WalkToDogSpeed = 1.0f;
// A dog route cell walked less than this many game minutes ago counts as
// walked just now.
constexpr float JustVisited = 1.0e-6f;
}  // namespace

DogHandler::DogHandler()
{
    m_equipment = MaterialLibrary::EquipmentDogLeash;
    m_dog.RegisterData(m_registry, "Dog");
}

void DogHandler::Initialise()
{
    Guard::Initialise();
    m_subType = 0;
    // Loading initialises every object again: a handler keeps the dog he
    // was saved with rather than spawning a second one.
    if (Dog* dog = GetDog())
    {
        dog->m_handler = m_id;
        return;
    }
    // The dog is placed one cell east of him, facing east.
    m_dog = MaterialLibrary::ApplyObject(static_cast<int>(m_pos.x) + 1, static_cast<int>(m_pos.y), Vector2(1.0f, 0.0f),
                                         TypeEntityDog, true);
    if (Dog* dog = GetDog())
        dog->m_handler = m_id;
}

Dog* DogHandler::GetDog() const
{
    return dynamic_cast<Dog*>(TheWorld()->GetObject(m_dog));
}

bool DogHandler::RenderLeash() const
{
    return !m_targetObject.IsValid();
}

void DogHandler::Update(float dt)
{
    Dog* dog = GetDog();
    if (!dog)
        return;
    if (!UpdateWithDog(dt, *dog))
        UpdateAsGuard(dt);
}

bool DogHandler::UpdateWithDog(float dt, Dog& dog)
{
    World* world = TheWorld();
    auto* target = dynamic_cast<Entity*>(world->GetObject(m_targetObject));
    // An attacker, a downed dog or no target hands the update to the guard's own behaviour.
    if (m_attacker.IsValid() || dog.IsIncapacitated() || !target)
        return false;
    const bool farFromDog = (dog.m_pos - m_pos).Mag() > DogReach;
    // The man is already down or shackled: he rejoins his dog if it is far, else carries on as a
    // guard.
    if (target->IsIncapacitated() || target->m_shackled)
    {
        if (!farFromDog)
            return false;
        WalkToDog(dt, dog);
        return true;
    }
    if (farFromDog)
    {
        WalkToDog(dt, dog);
        return true;
    }
    const bool canStrike = (target->m_pos - m_pos).Mag() <= StrikeReach &&
                           world->m_navigationSystem->IsDirectWalkable(m_pos, target->m_pos, nullptr);
    // The dog holds him, or is about to: he stands by.
    if (dog.IsCarryingSomething() || canStrike)
        Entity::Update(dt);
    else
        Guard::Update(dt);
    return true;
}

void DogHandler::WalkToDog(float dt, const Dog& dog)
{
    m_dest = dog.m_pos;
    PlotRouteToDestination();
    WalkTowardsDestination(dt, WalkToDogSpeed, Vector2());
    // Entity::Update rather than Guard::Update, so the guard's routine does not move him a second
    // time.
    Entity::Update(dt);
}

// The guard's own routine walks the patrol once he has one, so he is not
// walked twice here.
void DogHandler::UpdateAsGuard(float dt)
{
    Guard::Update(dt);
    World* world = TheWorld();
    // No patrol is sought under a player order or while his target still exists.
    if (m_playerOrderTimer > 0.0f || world->GetObject(m_targetObject))
        return;
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    m_timer = SearchInterval;
    if (!world->m_doorsLockedDown && !m_patrol.IsActive())
        SearchForDogPatrol();
}

bool DogHandler::SearchForDogPatrol()
{
    ProfileObject profile("SearchForPatrol");
    World* world = TheWorld();
    const PatrolSystem& patrols = *world->m_patrolSystem;
    const SectorSystem& sectors = *world->m_sectorSystem;
    const float now = static_cast<float>(world->m_timeIndex);
    float longest = 0.0f;
    WorldPosition start;
    for (int x = 0; x < world->m_numCellsX; ++x)
    {
        for (int y = 0; y < world->m_numCellsY; ++y)
        {
            const PatrolSystemCell* cell = patrols.GetCell(x, y);
            // Only dog route cells outside prisoner-controlled sectors count.
            if (!cell->m_dog || sectors.IsPrisonerControlled(x, y))
                continue;
            const float since = now - cell->m_visit;
            // Strictly longer, so of equal cells the first in the x-then-y scan is kept; cells
            // walked 5 and 12 minutes ago give the latter.
            if (since > longest)
            {
                longest = since;
                start = WorldPosition(x, y);
            }
        }
    }
    // Also false when no dog route cell exists, since longest stays 0.
    if (longest < JustVisited)
        return false;
    m_patrol.AttachToPatrol(start.x, start.y);
    return true;
}
