// The sectors as the deployment mode shows them, every sector's control in
// the world view, the regions nobody can reach and the developer's view of
// regions and stations. Declared by the sector system, drawn here so that
// the simulation needs no drawing header.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "app.h"
#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "resource/resource.h"
#include "text/lstring.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{
const Colour kBlack(0, 0, 0, 255);

// Deployment: the base of indoor sectors, the outside and other outdoor ground.
const Colour kIndoorFill(255, 255, 255, 100);
const Colour kOutsideFill(255, 255, 255, 150);
const Colour kOutdoorFill(0, 0, 0, 30);
constexpr int kZoneFillAlpha = 160;
constexpr int kWallLighten = 70;
constexpr int kWallAlphaRaise = 100;
const Colour kJobsFill(0, 255, 0, 255);
const Colour kHatchTint(0, 0, 40, 100);
// The hatching of the sector under the mouse drifts this many texture
// repeats per game minute.
constexpr float kHatchDrift = 0.3f;
const Colour kSectorBorder(0, 0, 0, 255);
constexpr float kSectorBorderWidth = 1.0f;
const Colour kRoomBorder(0, 0, 0, 50);
constexpr float kRoomBorderWidth = 0.5f;

// Post icons of the interface bank, in a row through the sector's centre.
constexpr int kGuardStationIcon = 19;
constexpr int kJobOpeningIcon = 20;
constexpr float kPostIconSide = 2.5f;
// A vacant post shows the icon's neighbour on the sheet.
constexpr float kVacantIconShift = 0.125f;
const Colour kGuardHolderLine(0, 0, 255, 55);
const Colour kJobHolderLine(0, 255, 0, 55);
constexpr float kHolderLineWidth = 1.0f;
constexpr float kMaxJobsTextSize = 1.0f;

// Control: staff-held ground is lightened, prisoner-held ground reddened.
const Colour kStaffControl(255, 255, 255, 255);
const Colour kPrisonerControl(180, 0, 0, 255);
const Colour kControlBorder(250, 0, 0, 255);
constexpr float kControlBorderWidth = 2.0f;
constexpr float kControlBorderAlphaPerPoint = 2.5f;
constexpr float kNoControl = 1.0e-6f;

const Colour kNoAccessOn(255, 155, 40, 255);
const Colour kNoAccessOff(0, 0, 0, 255);
constexpr float kNoAccessTextSize = 1.5f;

constexpr int kRegionFillAlpha = 150;
constexpr float kCentreRingRadius = 0.4f;
constexpr float kCentreRingWidth = 2.0f;
constexpr float kStationDotRadius = 0.3f;
const Colour kStationGreen(0, 255, 0, 255);
constexpr float kStationLineWidth = 1.0f;
constexpr int kCircleSegments = 20;

unsigned char ClampByte(int value)
{
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

Colour WithAlpha(Colour colour, float alpha)
{
    colour.m_a = ClampByte(static_cast<int>(alpha));
    return colour;
}

// The visible cells, walked row by row.
template <class Visit>
void ForEachVisibleCell(Visit visit)
{
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
            visit(x, y);
    }
}

// The side of the cell that faces its neighbour (x + dx, y + dy).
void EdgeLine(int x, int y, int dx, int dy, const Colour& colour, float width)
{
    const float left = static_cast<float>(dx == 1 ? x + 1 : x);
    const float top = static_cast<float>(dy == 1 ? y + 1 : y);
    const float right = dx == 0 ? left + 1.0f : left;
    const float bottom = dy == 0 ? top + 1.0f : top;
    g_renderer->Line(left, top, right, bottom, colour, width);
}

// Draws the sides where the cell's orthogonal neighbours differ from it by
// the key: the right and lower ones only when each side is to be drawn once
// between two visible cells, all four when the cell draws its own outline.
template <class Key>
void Borders(int x, int y, Key key, bool allSides, const Colour& colour, float width)
{
    static const int kSides[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto here = key(x, y);
    for (int side = 0; side < (allSides ? 4 : 2); ++side)
    {
        const int dx = kSides[side][0];
        const int dy = kSides[side][1];
        if (key(x + dx, y + dy) != here)
            EdgeLine(x, y, dx, dy, colour, width);
    }
}

void Hatch(Image* stripes, int x, int y, const Colour& colour, float shift)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    g_renderer->Blit(stripes, fx, fy, 1.0f, 1.0f, colour, 0.0f, fx + shift, fy, 1.0f, 1.0f, true, true);
}

Image* Stripes()
{
    return g_resource ? g_resource->GetImage("stripes.png") : nullptr;
}

bool CanDraw()
{
    return g_renderer && g_app && TheWorld();
}

// Whether a sector's room allows job slots, asked once per sector a frame.
class JobRooms
{
public:
    explicit JobRooms(const SectorSystem& sectors) : m_sectors(sectors) {}
    bool Allowed(int id)
    {
        auto found = m_allowed.find(id);
        if (found != m_allowed.end())
            return found->second;
        const Sector* sector = m_sectors.GetSector(id);
        const bool allowed = sector && sector->GetMaxPrisonerJobs() > 0;
        m_allowed.emplace(id, allowed);
        return allowed;
    }

private:
    const SectorSystem& m_sectors;
    std::unordered_map<int, bool> m_allowed;
};

// The deployment fill of one cell; alpha 0 leaves it undrawn.
Colour DeploymentFill(const Sector& sector, int tool, bool wall, JobRooms& jobRooms)
{
    const bool jobs = tool == BuildModes::DeploymentJobs;
    if (jobs && sector.m_zone != Sector::ZoneStaffOnly)
        return jobRooms.Allowed(sector.m_id) ? kJobsFill : NoColour;
    Colour fill = sector.m_id == 0 ? kOutsideFill : (sector.m_indoor ? kIndoorFill : kOutdoorFill);
    if (sector.m_zone > Sector::ZoneNone && tool != BuildModes::DeploymentPatrols && !jobs)
        fill = WithAlpha(SectorSystem::GetZoneColour(sector.m_zone), kZoneFillAlpha);
    if (wall)
    {
        fill = Colour(ClampByte(fill.m_r + kWallLighten), ClampByte(fill.m_g + kWallLighten),
                      ClampByte(fill.m_b + kWallLighten), ClampByte(fill.m_a + kWallAlphaRaise));
    }
    return fill;
}

// A row of post icons through the sector's centre, each held one with a
// line to its holder.
void RenderPosts(const Sector& sector, const DArray<SectorStation>& posts, int icon, const Colour& holderLine)
{
    const SpriteBank& bank = g_app->m_interface.m_spriteBank;
    Image* atlas = bank.Loaded() ? bank.GetImage() : nullptr;
    float u, v, uw, vh;
    if (!atlas || !bank.GetTexCoords(bank.GetSprite(icon), u, v, uw, vh))
        return;
    World* world = TheWorld();
    const int count = posts.Size();
    for (int j = 0; j < count; ++j)
    {
        const float x = sector.m_centre.x + kPostIconSide * (j + 0.5f - count * 0.5f);
        const float y = sector.m_centre.y;
        const bool held = posts.ValidIndex(j) && posts[j].m_entity.IsValid();
        g_renderer->Blit(atlas, x - kPostIconSide * 0.5f, y - kPostIconSide * 0.5f, kPostIconSide, kPostIconSide,
                         White, 0.0f, held ? u : u + kVacantIconShift, v, uw, vh, true, false);
        if (const WorldObject* holder = held ? world->GetObject(posts[j].m_entity) : nullptr)
            g_renderer->Line(x, y, holder->m_pos.x, holder->m_pos.y, holderLine, kHolderLineWidth);
    }
}

// The colour of a region number: three bits of it on each channel.
Colour RegionColour(int region)
{
    const auto bit = [region](int n) { return (static_cast<unsigned>(region) >> n) & 1u; };
    const auto channel = [&bit](int first) {
        return static_cast<unsigned char>(128 * bit(first) + 64 * bit(first + 3) + 32 * bit(first + 6));
    };
    return Colour(channel(0), channel(1), channel(2), kRegionFillAlpha);
}
}  // namespace

void SectorSystem::RenderDeploymentDebug() const
{
    ProfileObject profile("SectorDeployment");
    if (!CanDraw())
        return;
    World* world = TheWorld();
    const Interface& ui = g_app->m_interface;
    const int tool = ui.m_tool;
    const bool jobs = tool == BuildModes::DeploymentJobs;
    const bool patrols = tool == BuildModes::DeploymentPatrols || tool == BuildModes::DeploymentDogPatrols;
    JobRooms jobRooms(*this);

    ForEachVisibleCell([&](int x, int y) {
        const Sector* sector = GetSector(x, y);
        if (!sector)
            return;
        const Colour fill = DeploymentFill(*sector, tool, world->GetCell(x, y)->GetMaterial()->m_blockMovement, jobRooms);
        if (fill.m_a > 0)
            g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, fill);
    });

    const Sector* hovered = GetSector(static_cast<int>(ui.m_mousePos.x), static_cast<int>(ui.m_mousePos.y));
    Image* stripes = Stripes();
    if (!patrols && stripes && hovered && hovered->m_id != 0 && (!jobs || jobRooms.Allowed(hovered->m_id)))
    {
        const float shift = -kHatchDrift * static_cast<float>(world->m_timeIndex);
        ForEachVisibleCell([&](int x, int y) {
            if (GetCell(x, y).m_sectorId == hovered->m_id)
                Hatch(stripes, x, y, kHatchTint, shift);
        });
    }

    const auto sectorOf = [this](int x, int y) { return GetCell(x, y).m_sectorId; };
    ForEachVisibleCell([&](int x, int y) {
        if (!jobs || jobRooms.Allowed(GetCell(x, y).m_sectorId))
            Borders(x, y, sectorOf, false, kSectorBorder, kSectorBorderWidth);
        // Rooms by their unique ids: no room at all is one more kind of ground.
        Borders(x, y, [world](int cx, int cy) { return world->GetCell(cx, cy)->m_room.m_uniqueId; }, false, kRoomBorder,
                kRoomBorderWidth);
    });

    if (tool != BuildModes::DeploymentGuards && !jobs)
        return;
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        if (!m_sectors.ValidIndex(s))
            continue;
        const Sector& sector = *m_sectors[s];
        if (!jobs)
        {
            RenderPosts(sector, sector.m_stations, kGuardStationIcon, kGuardHolderLine);
            continue;
        }
        RenderPosts(sector, sector.m_jobs, kJobOpeningIcon, kJobHolderLine);
        if (jobRooms.Allowed(sector.m_id))
        {
            g_renderer->TextCentre(sector.m_centre.x, sector.m_centre.y + 1.0f, kBlack, kMaxJobsTextSize,
                                   MakeLString("Max Jobs " + std::to_string(sector.GetMaxPrisonerJobs())));
        }
    }
}

void SectorSystem::RenderControllersDebug() const
{
    ProfileObject profile("SectorControllers");
    if (!CanDraw())
        return;
    ForEachVisibleCell([&](int x, int y) {
        const Sector* sector = GetSector(x, y);
        if (!sector || std::fabs(sector->m_controller) < kNoControl)
            return;
        const float strength = std::fabs(sector->m_controller);
        const Colour& tint = sector->m_controller > 0.0f ? kStaffControl : kPrisonerControl;
        g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, WithAlpha(tint, strength));
        // Every side, so that a contested sector is outlined whatever its
        // neighbours hold.
        Borders(x, y, [this](int cx, int cy) { return GetCell(cx, cy).m_sectorId; }, true,
                WithAlpha(kControlBorder, kControlBorderAlphaPerPoint * strength), kControlBorderWidth);
    });
}

void SectorSystem::RenderIsolatedRegionsDebug() const
{
    ProfileObject profile("SectorIsolatedRegions");
    Image* stripes = Stripes();
    if (!CanDraw() || !stripes)
        return;
    // Blinks once a second: black, then orange.
    const double now = GetHighResTime();
    const Colour& hatch = now - std::floor(now) >= 0.5 ? kNoAccessOn : kNoAccessOff;
    ForEachVisibleCell([&](int x, int y) {
        if (GetCell(x, y).m_regionColour > 0)
            Hatch(stripes, x, y, hatch, 0.0f);
    });
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        if (!m_sectors.ValidIndex(s))
            continue;
        const Sector& sector = *m_sectors[s];
        if (GetCell(static_cast<int>(sector.m_centre.x), static_cast<int>(sector.m_centre.y)).m_regionColour > 0)
            g_renderer->TextCentre(sector.m_centre.x, sector.m_centre.y, kBlack, kNoAccessTextSize, MakeLString("NO ACCESS"));
    }
}

void SectorSystem::RenderDebug() const
{
    ProfileObject profile("SectorDebug");
    if (!CanDraw())
        return;
    World* world = TheWorld();
    const bool running = m_broadcastState == BroadcastRunning;
    ForEachVisibleCell([&](int x, int y) {
        const int region = running ? GetCellWip(x, y).m_regionColour : GetCell(x, y).m_regionColour;
        g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, RegionColour(region));
    });
    for (int s = 0; s < m_sectors.Size(); ++s)
    {
        if (!m_sectors.ValidIndex(s) || !m_sectors[s]->m_indoor)
            continue;
        const Sector& sector = *m_sectors[s];
        const Vector2& centre = sector.m_centre;
        g_renderer->Circle(centre.x, centre.y, kCentreRingRadius, kCircleSegments, White, kCentreRingWidth);
        for (int j = 0; j < sector.m_stations.Size(); ++j)
        {
            const WorldObject* holder =
                sector.m_stations.ValidIndex(j) ? world->GetObject(sector.m_stations[j].m_entity) : nullptr;
            if (!holder)
                continue;
            g_renderer->CircleFill(centre.x, centre.y, kStationDotRadius, kCircleSegments, kStationGreen);
            g_renderer->Line(centre.x, centre.y, holder->m_pos.x, holder->m_pos.y, kStationGreen, kStationLineWidth);
        }
    }
}
