/*
 * Keeps fog of war as two float grids, with one value per cell from 0 (hidden) to 1 (seen), plus a
 * picture of fog colours with one pixel per cell. Sweep turns real seconds into cell visits in row
 * order. Each visit fades a cell from the front grid into the back grid and paints its pixel. Each
 * time the walk wraps to cell 0,0, objects with a view range reveal their sector into the back
 * grid, and then Flip swaps the grids and hands the picture to the textures. View cones registered
 * by UpdateObserver during a tick are drawn at the next Sweep and then cleared.
 */
#include "world/security/visibility_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "debug/hi_res_time.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/security/sector_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Fog is painted over the daylight brightened by this much.
constexpr int kFogLift = 130;
// Walls and a building's edge are painted a little darker.
constexpr float kWallShade = 0.9f;
constexpr float kEdgeShade = 0.9f;
// The ground noise darkens red, green and blue by up to these.
constexpr float kNoiseRed = 60.0f;
constexpr float kNoiseGreen = 70.0f;
constexpr float kNoiseBlue = 80.0f;
// A cell is fully clear of fog from this visibility up.
constexpr float kClearVisibility = 0.1f;
constexpr float kSecondsPerMinute = 60.0f;

int Lift(int channel)
{
    // Capped at 255: a channel of 200 becomes 255, not 330.
    return std::min(255, channel + kFogLift);
}

int Darken(int channel, float noise, float weight)
{
    // Only the size of the noise counts. A noise of 0.5 with weight 60 takes 30 off, and the
    // result never goes below 0.
    return std::max(0, channel - static_cast<int>(weight * std::fabs(noise)));
}

// The cell a position lies in; positions just left of or above the grid
// round down off it rather than onto its first row or column.
int CellOf(float coordinate)
{
    return static_cast<int>(std::floor(coordinate));
}
}  // namespace

bool VisibilitySystem::s_revealed = false;

VisibilitySystem::~VisibilitySystem()
{
    ShutdownVisibilitySystem();
}

void VisibilitySystem::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    // Both grids start at 1 (fully visible), so a new world shows no fog until its cells fade.
    m_front.assign(count, 1.0f);
    m_back.assign(count, 1.0f);
    m_observers.clear();
    m_sweepCounter = 0;
    m_sweepClock = 0.0;
    // This must follow the assigns, because the picture is sized from m_front.
    SetupVisibilitySystem();
}

void VisibilitySystem::SetupVisibilitySystem()
{
    m_pixels.assign(m_front.size(), NoColour);
    m_textures.reset(NewVisibilityTextures(m_width, m_height));
}

void VisibilitySystem::ShutdownVisibilitySystem()
{
    m_textures.reset();
}

void VisibilitySystem::Update(float /*dt*/)
{
    Sweep(GetFrameTime());
}

void VisibilitySystem::Sweep(double frameSeconds)
{
    ProfileObject profile("VisibilitySystem");
    World* world = TheWorld();
    if (!world->m_enabledVisibility)
    {
        // RevealAll runs once while the fog stays off, not on every tick.
        if (!s_revealed)
        {
            RevealAll();
            s_revealed = true;
        }
        return;
    }
    if (s_revealed)
    {
        // The fog comes back over everything drawn while it was off.
        world->m_cellsChanged = true;
        world->m_wallsChanged = true;
        s_revealed = false;
    }
    // The cones are drawn before the clear at the end, so the ones shown are those registered
    // since the last Sweep.
    RenderObservers();

    const long long count = static_cast<long long>(m_front.size());
    // An empty grid means a zero width or height, and the modulo below cannot take a zero width.
    if (count > 0)
    {
        // With two passes a second, halving the game speed here makes each rate apply per real
        // minute at speed 1. An inner cell loses 0.5 × 0.33 / 60 each pass, which adds up to 0.33
        // over 120 passes.
        const float speedFactor = 0.5f * world->m_gameSpeed;
        const bool fading = world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] > 0;
        m_worldColour = world->m_lightMap->GetWorldColour();
        m_sweepClock += std::clamp(frameSeconds, 0.0, MaxFrameSeconds);
        // Paced by real time, not by game speed: the fog's steps stay half a
        // second apart whatever the speed; only the fading follows it.
        const long long target = static_cast<long long>(static_cast<double>(count) * PassesPerSecond * m_sweepClock);
        while (m_sweepCounter < target)
        {
            // The counter is incremented before use, so the visit that reaches a multiple of the
            // cell count lands on 0,0 and ends the pass.
            ++m_sweepCounter;
            const int x = static_cast<int>(m_sweepCounter % m_width);
            // y wraps by the height because the counter keeps growing across passes.
            const int y = static_cast<int>(m_sweepCounter / m_width % m_height);
            if (x == 0 && y == 0)
            {
                // Reveals go into the finished back grid before the swap, so they appear in the
                // published values and the next pass fades from them.
                ApplyObservers();
                Flip();
            }
            SetVisibility(x, y, FadedValue(x, y, speedFactor, fading));
        }
    }
    // The cameras register their cones again during this tick's object updates.
    m_observers.clear();
}

float VisibilitySystem::FadedValue(int x, int y, float speedFactor, bool fading) const
{
    World* world = TheWorld();
    // Without prisoners there is nothing to hide.
    if (!fading || !world->GetCell(x, y)->m_indoor)
        return 1.0f;
    float v = m_front[IndexOf(x, y)];
    const bool edge = world->IsBuildingEdge(x, y, true);
    v -= speedFactor * (edge ? EdgeFadePerMinute : InnerFadePerMinute) / kSecondsPerMinute;
    int dark = 0;
    // The 3 × 3 block includes the cell itself and reads the previous pass. Off-grid neighbours
    // read 1, so they never count as dark.
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            if (GetValue(x + dx, y + dy) < DarkLevel)
                ++dark;
        }
    }
    // Three dark cells in the block take 3 × 0.5 × 0.5 / 60 = 0.0125 off each pass at speed 1, on
    // top of the base fade.
    v -= static_cast<float>(dark) * DarkNeighbourFadePerMinute * speedFactor / kSecondsPerMinute;
    return std::clamp(v, 0.0f, 1.0f);
}

float* VisibilitySystem::GetCell(int x, int y)
{
    if (Contains(x, y))
        return &m_front[IndexOf(x, y)];
    m_offGrid = 1.0f;
    return &m_offGrid;
}

float* VisibilitySystem::GetCellBackBuffer(int x, int y)
{
    if (Contains(x, y))
        return &m_back[IndexOf(x, y)];
    m_offGrid = 1.0f;
    return &m_offGrid;
}

float VisibilitySystem::GetValue(int x, int y) const
{
    return Contains(x, y) ? m_front[IndexOf(x, y)] : 1.0f;
}

void VisibilitySystem::SetVisibility(int x, int y, float v)
{
    if (!Contains(x, y))
        return;
    v = std::clamp(v, 0.0f, 1.0f);
    m_back[IndexOf(x, y)] = v;
    PaintPixel(x, y, v);
}

void VisibilitySystem::PaintPixel(int x, int y, float v)
{
    m_pixels[IndexOf(x, y)] = GetFogColour(x, y, v);
}

Colour VisibilitySystem::GetFogColour(int x, int y, float v) const
{
    World* world = TheWorld();
    Colour colour(Lift(m_worldColour.m_r), Lift(m_worldColour.m_g), Lift(m_worldColour.m_b), 255);
    if (world->GetCell(x, y)->GetMaterial()->m_blockMovement)
        colour *= kWallShade;
    if (world->IsBuildingEdge(x, y, false))
        colour *= kEdgeShade;
    const float noise = world->m_lightMap->GetValue(x, y).m_noise;
    colour.m_r = static_cast<unsigned char>(Darken(colour.m_r, noise, kNoiseRed));
    colour.m_g = static_cast<unsigned char>(Darken(colour.m_g, noise, kNoiseGreen));
    colour.m_b = static_cast<unsigned char>(Darken(colour.m_b, noise, kNoiseBlue));
    // Visibility 0 gives alpha 255, 0.05 gives 127, and 0.1 or more gives 0, so only the lowest
    // tenth of the range shows any fog.
    const float fog = std::clamp(1.0f - v / kClearVisibility, 0.0f, 1.0f);
    colour.m_a = static_cast<unsigned char>(255.0f * fog);
    return colour;
}

bool VisibilitySystem::IsVisible(const Vector2& pos, bool useCones) const
{
    if (!TheWorld()->m_enabledVisibility)
        return true;
    const int x = CellOf(pos.x);
    const int y = CellOf(pos.y);
    if (!Contains(x, y))
        return false;
    // Any value above 0 counts, so a cell is hidden from queries only once it has faded all the
    // way.
    return m_front[IndexOf(x, y)] > 0.0f || (useCones && IsInViewCones(pos));
}

bool VisibilitySystem::IsInViewCones(const Vector2& pos) const
{
    for (const VisibilityObserver& observer : m_observers)
    {
        if (observer.m_angle >= OmniAngle)
            continue;
        Vector2 towards = pos - observer.m_pos;
        if (towards.MagSquared() > observer.m_range * observer.m_range)
            continue;
        towards.Normalise();
        // Rounding can take the product of two unit vectors past 1.
        const float cosine = std::clamp(observer.m_facing * towards, -1.0f, 1.0f);
        const float degrees = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
        // The angle is the full cone, so a 90 degree cone accepts positions up to 45 degrees
        // either side of the facing.
        if (degrees <= observer.m_angle / 2.0f)
            return true;
    }
    return false;
}

bool VisibilitySystem::IsAlwaysVisible(const WorldObject* object)
{
    return object && (MaterialLibrary::GetObject(object->m_type).m_properties & MaterialLibrary::PropertyStaticObject);
}

void VisibilitySystem::UpdateObserver(const Vector2& pos, const Vector2& facing, float range, float angle)
{
    World* world = TheWorld();
    if (!world->m_enabledVisibility)
        return;
    const int x = CellOf(pos.x);
    const int y = CellOf(pos.y);
    // Off-grid and outdoor observers are ignored, since outdoor cells are never fogged.
    if (!world->ValidCell(x, y) || !world->GetCell(x, y)->m_indoor)
        return;
    m_observers.push_back(VisibilityObserver{pos, facing, range, angle});
}

void VisibilitySystem::UpdateObserver(const Vector2& pos, float range)
{
    UpdateObserver(pos, Vector2(0.0f, -1.0f), range, OmniAngle);
}

float VisibilitySystem::GetTextureIds(int& front, int& back, float& fraction, int& cones) const
{
    front = -1;
    back = -1;
    if (m_textures)
        GetVisibilityTextureIds(*m_textures, front, back, cones);
    const double twice = 2.0 * m_sweepClock;
    // This is the progress through the current half-second pass: 1.3 swept seconds give 2.6, so
    // the fraction is 0.6.
    fraction = static_cast<float>(twice - std::floor(twice));
    return fraction;
}

void VisibilitySystem::Write(Directory* directory)
{
    char name[32];
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const float v = m_front[IndexOf(x, y)];
            // Fully visible cells are skipped, so the saved section holds only faded cells.
            if (v >= 1.0f)
                continue;
            std::snprintf(name, sizeof(name), "%d %d", x, y);
            directory->AddDirectory(name)->CreateData("Vis", v);
        }
    }
}

void VisibilitySystem::RevealAll()
{
    std::fill(m_front.begin(), m_front.end(), 1.0f);
    std::fill(m_pixels.begin(), m_pixels.end(), NoColour);
    if (m_textures)
        UploadVisibilityTexture(*m_textures, m_pixels.data());
}

void VisibilitySystem::ApplyObservers()
{
    ProfileObject profile("ApplyObservers");
    World* world = TheWorld();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world->m_objects[i];
        // Broken entities reveal nothing, while broken objects of other types still do.
        if (WorldObject::IsEntity(object->m_type) && object->IsBroken())
            continue;
        const int range = MaterialLibrary::GetObject(object->m_type).m_viewRange;
        if (range <= 0)
            continue;
        const int x = CellOf(object->m_pos.x);
        const int y = CellOf(object->m_pos.y);
        // Only indoor objects reveal, matching the fog that only indoor cells get.
        if (world->ValidCell(x, y) && world->GetCell(x, y)->m_indoor)
            RevealAround(*object, static_cast<float>(range));
    }
}

void VisibilitySystem::RevealAround(const WorldObject& object, float range)
{
    const SectorSystem& sectors = *TheWorld()->m_sectorSystem;
    const Vector2& pos = object.m_pos;
    const int sector = sectors.GetCell(CellOf(pos.x), CellOf(pos.y)).m_sectorId;
    // Around corners within the sector, never through its walls.
    for (int i = static_cast<int>(pos.x - range); static_cast<float>(i) <= pos.x + range; ++i)
    {
        for (int j = static_cast<int>(pos.y - range); static_cast<float>(j) <= pos.y + range; ++j)
        {
            if (!Contains(i, j) || sectors.GetCell(i, j).m_sectorId != sector)
                continue;
            const Vector2 centre(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
            // The test uses cell centres. From 5.2, 5.2 with range 1, cells 4,5 and 5,5 are within
            // range, but cell 6,5 has its centre at 6.5, 5.5, which lies 1.33 away, so it is left
            // out.
            if ((centre - pos).MagSquared() > range * range)
                continue;
            m_back[IndexOf(i, j)] = 1.0f;
            PaintPixel(i, j, 1.0f);
        }
    }
}

void VisibilitySystem::RenderObservers()
{
    if (m_textures)
        RenderViewCones(*m_textures, m_width, m_height, m_observers.data(), static_cast<int>(m_observers.size()));
}

void VisibilitySystem::Flip()
{
    ProfileObject profile("Flip");
    // The swap makes the grid just filled the published one, and the old front becomes the back,
    // which the next pass overwrites cell by cell.
    m_front.swap(m_back);
    if (m_textures)
        FlipVisibilityTextures(*m_textures, m_pixels.data());
}
