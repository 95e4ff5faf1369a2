/*
 * Runs an office worker each tick. Without an office he counts down a timer and every few seconds
 * tries to claim the first unheld office, strolling about when none is free. With an office he
 * walks between random standing cells of it and researches his item while inside. A claim is
 * recorded on both sides, his m_office and the room's m_entity, and ReleaseOffice undoes both when
 * he is destroyed. Research moves him to his department's assignment whenever the current item is
 * no longer valid.
 */
#include "world/people/administrator.h"

#include <algorithm>

#include "math/random.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/research_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float StrollSpeed = 0.3f;
}  // namespace

Administrator::Administrator()
{
    m_registry.RegisterCategory("Administrator");
    m_office.RegisterData(m_registry, "Office");
    m_registry.RegisterData("ResearchType", &m_researchType);
    // The research item is tied to the research system's name table instead of being a bare
    // number.
    m_registry.ProvideEnum("ResearchType", ResearchSystem::NumItems, ResearchSystem::s_researchNames);
    m_registry.RegisterData("Timer", &m_timer);
    m_equipment = MaterialLibrary::EquipmentClipboard;
}

Administrator::~Administrator()
{
    ReleaseOffice();
}

void Administrator::Destroy()
{
    Entity::Destroy();
    ReleaseOffice();
}

void Administrator::ReleaseOffice()
{
    World* world = TheWorld();
    // Clearing m_office at the end makes the second call, from Destroy and then the destructor,
    // return here.
    if (!world || !m_office.IsValid())
        return;
    // The room is freed only while it still names him, so a room someone else has since claimed
    // keeps its holder.
    if (Room* room = world->GetRoom(m_office); room && room->m_entity == m_id)
    {
        room->m_entity.SetInvalid();
        world->NotifyRoomScratched();
    }
    m_office.SetInvalid();
}

Room* Administrator::Office() const
{
    Room* room = TheWorld()->GetRoom(m_office);
    // A room with no cells is refused because HangOutInOffice picks a cell by taking a random
    // number modulo the cell count.
    if (!room || room->m_roomType != MaterialLibrary::ZoneOffice || room->m_cells.Size() == 0)
        return nullptr;
    return room;
}

void Administrator::Update(float dt)
{
    Entity::Update(dt);
    // Nobody works at a desk dead, knocked out, carried off or moved by a script.
    if (IsDead() || IsIncapacitated() || IsBeingCarried() || m_aiSetTarget)
        return;
    if (HasOffice())
    {
        if (HangOutInOffice(dt))
            Research(dt);
        return;
    }
    // Example: with OfficeSearchInterval 3, a timer at 0.1 and dt 0.2, the timer reaches -0.1.
    // That triggers a search and resets it to 3, so searches come every three seconds of game
    // time.
    m_timer -= dt;
    if (m_timer <= 0.0f)
    {
        m_timer = OfficeSearchInterval;
        if (!SearchForEmptyOffice())
            SearchForIdleWander();
    }
    WalkTowardsDestination(dt, StrollSpeed, Vector2());
}

bool Administrator::IsBusy() const
{
    return TheWorld()->m_researchSystem->ValidResearchAssignment(m_researchType);
}

void Administrator::Research(float dt)
{
    ResearchSystem& research = *TheWorld()->m_researchSystem;
    if (research.ValidResearchAssignment(m_researchType))
        research.Research(m_researchType, dt);
    else
        m_researchType = std::max(research.GetResearchAssignment(m_type), 0);
}

bool Administrator::SearchForEmptyOffice()
{
    World* world = TheWorld();
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        if (!world->m_rooms.ValidIndex(i))
            continue;
        Room* room = world->m_rooms[i];
        if (room->m_roomType != MaterialLibrary::ZoneOffice || room->m_entity.IsValid())
            continue;
        // The claim is set on both sides and rooms are notified, so the next searcher sees this
        // office as held.
        m_office = room->m_id;
        room->m_entity = m_id;
        world->NotifyRoomScratched();
        return true;
    }
    return false;
}

bool Administrator::HangOutInOffice(float dt)
{
    if (!m_office.IsValid())
        return false;
    World* world = TheWorld();
    Room* office = Office();
    if (!office)
    {
        // The room no longer qualifies, so the claim is dropped and Update treats him as having no
        // office from the next tick.
        m_office.SetInvalid();
        return false;
    }
    if (!HasRoute())
    {
        // The game's generator, not the C library's: Lua's math.random and any
        // linked library draw from that one, so a stroll picked there would not
        // follow the game's seed.
        const WorldPosition& cell = office->m_cells[static_cast<int>(g_random.rand() % office->m_cells.Size())];
        // With 12 cells the index is rand() % 12, from 0 to 11. A cell he cannot stand on leaves
        // him without a route, and the next tick draws again.
        if (IsStandingCell(cell.x, cell.y))
        {
            m_dest.Set(cell.x + 0.5f, cell.y + 0.5f);
            PlotRouteToDestination();
        }
    }
    // His cell comes from truncating his position; outside the office he walks at full speed,
    // inside he strolls.
    WorldCell* here = world->GetCell(static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    const bool inOffice = here->m_room == m_office;
    const bool arrived = WalkTowardsDestination(dt, inOffice ? StrollSpeed : 1.0f, Vector2());
    // Clearing the route on arrival makes the next tick pick a new cell.
    if (arrived)
        ClearRouting();
    // He works while inside an office whose requirements hold, or on the tick he arrives.
    return (inOffice && !office->m_requirementsFailed) || arrived;
}
