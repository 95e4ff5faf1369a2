#include "world/security/gang_influencer.h"

#include <cmath>
#include <vector>

#include "data_registry.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/room.h"
#include "world/security/flood_box.h"
#include "world/security/gang_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Strength a push at the owner's feet adds to his gang's own cell.
constexpr float kStaffGain = 0.4f;
constexpr float kMemberGain = 0.2f;
// Strength a push at the owner's feet takes from another gang's cell.
constexpr float kStaffLoss = 0.2f;
constexpr float kMemberLoss = 0.1f;
// A cell grows only up to 1 - kGrowthFalloff * distance factor.
constexpr float kGrowthFalloff = 0.66f;
// A neighbour this strong lets the gang take a cell next to it.
constexpr float kFootholdStrength = 0.25f;
// Cells beyond the radius are still looked at once, one ring out and
// one cell for the owner's place within his cell.
constexpr int kFloodMargin = 2;

// Whether the gang may take the cell where it has just emptied it.
bool CanTake(World* world, int x, int y, const Entity& owner, int gang)
{
    int type = owner.m_type;
    if (Room* room = world->GetCell(x, y)->GetRoom())
    {
        if ((type == WorldObject::TypeEntityGuard || type == WorldObject::TypeEntityRiotGuard) &&
            room->m_roomType == MaterialLibrary::ZoneSecurity)
            return true;
        if (type == WorldObject::TypeEntityPrisoner && MaterialLibrary::GetZone(room->m_roomType).m_capturable)
            return true;
    }
    GangSystem* gangs = world->m_gangSystem.get();
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            if (dx == 0 && dy == 0)
                continue;
            const GangSystemCell* neighbour = gangs->GetCell(x + dx, y + dy);
            if (neighbour->m_gang == gang && neighbour->m_strength >= kFootholdStrength)
                return true;
        }
    }
    return false;
}
}  // namespace

GangInfluencer::GangInfluencer(Entity* owner)
    : m_owner(owner), m_timer(g_random.frand(PushInterval)), m_gang(GangSystem::NoGang)
{
}

void GangInfluencer::RegisterData(DataRegistry& registry, const std::string& prefix)
{
    registry.RegisterData(prefix + ".id", &m_gang);
    registry.RegisterData(prefix + ".timer", &m_timer);
}

void GangInfluencer::Update(float dt)
{
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    if (m_owner->m_vel.Mag() < StillSpeed)
        PushGangInfluence();
    m_timer = PushInterval;
}

void GangInfluencer::PushGangInfluence()
{
    ProfileObject profile("PushGangInfluence");
    // Nobody is in the gang of no gang.
    if (m_gang == GangSystem::NoGang)
        return;
    World* world = TheWorld();
    GangSystem* gangs = world->m_gangSystem.get();
    const int radius = m_owner->m_type == WorldObject::TypeEntityGuard ? GuardRadius : MemberRadius;
    const bool staffGang = m_gang == GangSystem::StaffGang;
    const float gain = staffGang ? kStaffGain : kMemberGain;
    const float loss = staffGang ? kStaffLoss : kMemberLoss;
    const float ownerX = m_owner->m_pos.x;
    const float ownerY = m_owner->m_pos.y;
    const int startX = static_cast<int>(ownerX);
    const int startY = static_cast<int>(ownerY);

    // Breadth first, ring by ring; the box keeps the flood on the grid.
    FloodBox visited(startX, startY, radius + kFloodMargin, world->m_numCellsX, world->m_numCellsY);
    std::vector<WorldPosition> ring;
    std::vector<WorldPosition> nextRing;
    if (visited.Visit(startX, startY))
        ring.emplace_back(startX, startY);
    while (!ring.empty())
    {
        for (const WorldPosition& pos : ring)
        {
            WorldCell* worldCell = world->GetCell(pos.x, pos.y);
            float d = std::hypot(pos.x + 0.5f - ownerX, pos.y + 0.5f - ownerY) / static_cast<float>(radius);
            // Gangs hold no ground outdoors, nor in walls.
            if (!worldCell->m_indoor || worldCell->GetMaterial()->m_blockMovement || !(d >= 0.0f && d <= 1.0f))
                continue;
            GangSystemCell* cell = gangs->GetCell(pos.x, pos.y);
            if (cell->m_gang == m_gang)
            {
                if (cell->m_strength < 1.0f - kGrowthFalloff * d)
                    cell->m_strength += (1.0f - d) * gain;
            }
            else
            {
                cell->m_strength -= (1.0f - d) * loss;
                if (cell->m_strength <= 0.0f)
                {
                    cell->m_gang = CanTake(world, pos.x, pos.y, *m_owner, m_gang) ? m_gang : GangSystem::NoGang;
                }
            }
            cell->m_strength = std::fmin(std::fmax(cell->m_strength, 0.0f), 1.0f);

            const WorldPosition neighbours[] = {WorldPosition(pos.x - 1, pos.y), WorldPosition(pos.x, pos.y - 1),
                                                WorldPosition(pos.x, pos.y + 1), WorldPosition(pos.x + 1, pos.y)};
            for (const WorldPosition& next : neighbours)
            {
                if (visited.Visit(next.x, next.y))
                    nextRing.push_back(next);
            }
        }
        ring.swap(nextRing);
        nextRing.clear();
    }
}
