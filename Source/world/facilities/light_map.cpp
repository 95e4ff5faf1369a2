/*
 * Keeps two buffers of per-cell light and sweeps the map at a rate tied to real time. Each cell is
 * computed into the back buffer from its neighbours in the front buffer, and its pixel is painted.
 * When a sweep wraps to cell 0, the buffers swap and the pixels are uploaded, so light spreads one
 * cell per sweep. Lamps write input into the back buffer through ProvideLight, and the cell's next
 * computation consumes it. Pixel colours mix time-of-day daylight with sky and lamp levels, then
 * add ground noise, lake drainage and a minimum brightness.
 */
#include "world/facilities/light_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "math/noise.h"
#include "profiler/profiler.h"
#include "world/facilities/door.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/security/escape_map.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{
// Light kept from the brightest neighbour each sweep: indoors the walls hold
// it, outdoors a lamp's light thins out quickly.
constexpr float kIndoorKeep = 0.9f;
// Indoors, light fades by a tenth per cell. Outdoors, lamp light fades by three tenths per cell.
constexpr float kOutdoorLampKeep = 0.7f;
// Neighbour values are divided by this on diagonals, so a diagonal 200 arrives as 166 and a
// straight one as 200.
constexpr float kDiagonalDistance = 1.2f;
// Lamps outdoors spill their light and reach less far.
constexpr float kOutdoorLampStrength = 0.8f;
// Indoor lamp light is raised before tinting, so 200 becomes 300 and is capped at 255.
constexpr float kIndoorLampGain = 1.5f;
const Colour kIndoorLampTint(255, 255, 255, 255);
const Colour kOutdoorLampTint(255, 235, 170, 255);
// Unlit, outdoor walls and fences show light grey.
const Colour kUnlitOutdoorWall(200, 200, 200, 255);
// Nothing is ever painted quite black: a dark room still shows its shape.
constexpr int kIndoorFloor = 40;
constexpr int kOutdoorFloor = 10;
// Ground shading: noise, scaled by daylight, darkens blue most and red least.
constexpr float kNoiseShade = 190.0f;
constexpr float kEdgeShade = 250.0f;
// The shade is daylight times 1.5, held between 0.1 and 1. Noise is at full strength from
// two-thirds daylight up and at a tenth of that at night.
constexpr float kMinDaylightShade = 0.1f;
constexpr float kDaylightShadeGain = 1.5f;
// A drained lake cell darkens by up to this share as its condition falls.
constexpr float kLakeDarkening = 0.35f;
// Condition 20 or above leaves a lake cell untouched. Condition 10 gives drained 0.5 and a colour
// factor of 0.825.
constexpr float kLakeConditionRange = 20.0f;
constexpr float kMovespeedDarkness = 0.4f;
// Brightness below 0.4 slows movement in proportion, but never below half speed: 0.3 gives 0.75,
// and 0.1 gives 0.5.
constexpr float kMinMovespeedFactor = 0.5f;
constexpr double kMinutesPerHour = 60.0;
constexpr double kHoursPerDay = 24.0;
// Bytes the two buffers take per cell, as the start-up log reports them.
constexpr int kBufferBytesPerCell = 24;

// The daylight of the day's periods; the last one wraps past midnight. Each
// fades in over its first hour while the one before fades out.
struct DayPeriod
{
    int m_start;
    int m_end;
    Colour m_colour;
};
constexpr DayPeriod kDayPeriods[] = {
    {5, 7, Colour(250, 230, 130, 255)}, {7, 11, Colour(255, 240, 210, 255)}, {11, 19, Colour(255, 255, 255, 255)},
    {19, 20, Colour(230, 156, 37, 255)}, {20, 21, Colour(90, 90, 180, 255)}, {21, 22, Colour(60, 60, 120, 255)},
    {22, 5, Colour(30, 30, 100, 255)},
};

// Adjacent periods share a boundary, so their weights add up to one. At 19.5 hours, the 11-to-19
// period gives 0.5 and the 19-to-20 period gives 0.5. A one-hour period therefore rises over its
// own hour and falls over the next.
float PeriodWeight(const DayPeriod& period, double hours)
{
    int hour = static_cast<int>(hours);
    double fraction = hours - hour;
    if (hour == period.m_start)
        return static_cast<float>(fraction);
    if (hour == period.m_end)
        return static_cast<float>(1.0 - fraction);
    // The last period wraps past midnight, so it is inside before its end or after its start.
    bool inside = period.m_end < period.m_start ? hours < period.m_end || hours > period.m_start
                                                : hours > period.m_start && hours < period.m_end;
    return inside ? 1.0f : 0.0f;
}

unsigned char ClampChannel(float value)
{
    return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}

// Takes amount off blue, a quarter off green and a third off red; a negative
// amount brightens.
void Darken(Colour& colour, float amount)
{
    // With an amount of 60, red loses 20, green 15 and blue 60.
    colour.m_r = ClampChannel(colour.m_r - amount / 3.0f);
    colour.m_g = ClampChannel(colour.m_g - amount / 4.0f);
    colour.m_b = ClampChannel(colour.m_b - amount);
}

const LightMapCell& OutsideCell()
{
    // One shared value serves every off-map read, so neighbour lookups at the map edges need no
    // bounds handling by callers.
    static const LightMapCell s_outside{0, 0, true, 0.0f, 0.0f};
    return s_outside;
}

bool IsOpenDoor(WorldObject& object)
{
    auto* door = WorldObject::IsDoor(object.m_type) ? dynamic_cast<Door*>(&object) : nullptr;
    return door && door->IsOpen();
}

bool IsBareGround(int material)
{
    return material == MaterialLibrary::MaterialDirt || material == MaterialLibrary::MaterialGrass;
}
}  // namespace

void LightMap::Initialise()
{
    double start = GetHighResTime();
    World* world = TheWorld();
    m_width = world ? world->m_numCellsX : 0;
    m_height = world ? world->m_numCellsY : 0;
    m_front.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), LightMapCell());
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
            m_front[IndexOf(x, y)].m_noise =
                InterpolatedNoise2D(NoiseScale * static_cast<float>(x), NoiseScale * static_cast<float>(y));
    }
    // The copy is made after the noise is filled, so both buffers carry the noise and swapping
    // them never loses it.
    m_back = m_front;
    SetupLightMap();
    m_sweepTime = 0.0;
    m_sweepPosition = 0;
    // A new world with lighting off shows its own unlit picture.
    m_unlitPainted = false;
    // A 100 by 100 map reports 240,000 bytes as 234Kb.
    AppDebugOut("Lightmap initialised in %dms : %dKb\n", static_cast<int>((GetHighResTime() - start) * 1000.0),
                m_width * m_height * kBufferBytesPerCell / 1024);
}

void LightMap::Update()
{
    Sweep(GetFrameTime());
}

void LightMap::Sweep(double frameSeconds)
{
    ProfileObject profile("LightMap");
    if (m_front.empty())
        return;
    if (!LightingShown())
    {
        // With lighting off, the unlit picture is painted once, and no further work is done until
        // lighting returns.
        if (!m_unlitPainted)
            ClearLighting();
        m_unlitPainted = true;
        return;
    }
    m_unlitPainted = false;
    m_worldColour = GetWorldColour();

    const long long count = static_cast<long long>(m_front.size());
    // Frame time is capped, so a long stall does not demand many sweeps' worth of cells in one
    // call.
    m_sweepTime += std::clamp(frameSeconds, 0.0, MaxFrameSeconds);
    // This is the number of cells due so far: with 10,000 cells, if SweepsPerSecond were 2, 0.05
    // seconds gives 1,000 cells.
    const long long target = static_cast<long long>(static_cast<double>(count) * SweepsPerSecond * m_sweepTime);
    while (m_sweepPosition < target)
    {
        ++m_sweepPosition;
        long long index = m_sweepPosition % count;
        // Reaching index 0 means a sweep is complete, so the buffers swap before cell 0 opens the
        // next one.
        if (index == 0)
            Flip();
        ComputeCell(static_cast<int>(index % m_width), static_cast<int>(index / m_width));
    }
    // A frame is shorter than a sweep, so at most one sweep ends per call:
    // counting the next one from nothing keeps both counts within one map.
    if (m_sweepPosition >= count)
    {
        m_sweepPosition -= count;
        m_sweepTime = std::max(0.0, m_sweepTime - 1.0 / SweepsPerSecond);
    }
}

void LightMap::ComputeCell(int x, int y)
{
    LightMapCell& cell = m_back[IndexOf(x, y)];
    cell.m_blocked = IsLightBlocked(*TheWorld()->GetCell(x, y));
    bool indoors = IsIndoors(x, y);
    // Lamp input seeds the cell's light, so 1.0 becomes 255. The input is then cleared, so a lamp
    // must provide again before the sweep next reaches the cell.
    int light = static_cast<int>(cell.m_input * 255.0f);
    cell.m_input = 0.0f;
    int sky = 0;
    // Neighbours come from the last sweep, so light spreads one cell a sweep
    // whatever order the cells are computed in.
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            if (dx == 0 && dy == 0)
                continue;
            const LightMapCell& neighbour = GetValue(x + dx, y + dy);
            if (neighbour.m_blocked)
                continue;
            float distance = dx != 0 && dy != 0 ? kDiagonalDistance : 1.0f;
            // Only the brightest unblocked neighbour counts, so blocked cells pass no light to the
            // cells around them.
            sky = std::max(sky, static_cast<int>(neighbour.m_sky / distance));
            light = std::max(light, static_cast<int>(neighbour.m_light / distance));
        }
    }
    // Walls carry the sky's light but pass none of it on.
    if (cell.m_blocked)
    {
        // A blocked cell shows full sky and the unreduced lamp level, but its neighbours skip it.
        cell.m_sky = OutdoorSky;
        cell.m_light = static_cast<std::uint8_t>(light);
    }
    else if (indoors)
    {
        cell.m_sky = static_cast<std::uint8_t>(sky * kIndoorKeep);
        // Indoors, a lamp cell with input 1.0 holds 229, the next cell 206, and so on.
        cell.m_light = static_cast<std::uint8_t>(light * kIndoorKeep);
    }
    else
    {
        cell.m_sky = OutdoorSky;
        // Outdoors, the sky stays full. A lamp's weakened input of 0.8 is 204, kept as 142 at its
        // cell and 99 next door.
        cell.m_light = static_cast<std::uint8_t>(light * kOutdoorLampKeep);
    }
    PaintPixel(x, y);
}

bool LightMap::IsIndoors(int x, int y) const
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    if (world->m_enabledFoundations)
        return cell->m_indoor;
    // Without foundations a floor behind a closed door counts as a building.
    int material = cell->m_material;
    // Without foundations, a cell is indoors when the escape map gives it at least one door and
    // its floor is not dirt, grass or road. The flag is set on the world cell and never cleared
    // here.
    if (world->m_escapeMap->GetValue(x, y)->m_doors < 1 || IsBareGround(material) ||
        material == MaterialLibrary::MaterialRoad)
        return false;
    cell->m_indoor = true;
    return true;
}

void LightMap::ProvideLight(int x, int y, float amount)
{
    if (!Contains(x, y))
        return;
    LightMapCell& cell = m_back[IndexOf(x, y)];
    if (cell.m_blocked)
        return;
    // This reads the world cell's indoor flag, which IsIndoors may have set, and weakens outdoor
    // lamps to 0.8.
    if (!TheWorld()->GetCell(x, y)->m_indoor)
        amount *= kOutdoorLampStrength;
    // Several lamps on one cell keep the strongest input rather than adding up.
    cell.m_input = std::max(cell.m_input, amount);
}

bool LightMap::IsLightBlocked(const WorldCell& cell) const
{
    bool materialBlocks = cell.GetMaterial()->m_blockVisibility;
    bool objectBlocks = false;
    World* world = TheWorld();
    for (int i = 0; i < cell.m_objects.Size(); ++i)
    {
        if (!cell.m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->GetObject(cell.m_objects[i]);
        if (!object)
            continue;
        // A window cancels the wall material's blocking, while any sight-blocking object other
        // than an open door still blocks.
        if (object->m_type == WorldObject::TypeWindow || object->m_type == WorldObject::TypeWindowLarge)
            materialBlocks = false;
        if (MaterialLibrary::GetObject(object->m_type).m_blockVisibility && !IsOpenDoor(*object))
            objectBlocks = true;
    }
    return materialBlocks || objectBlocks;
}

void LightMap::Flip()
{
    m_front.swap(m_back);
    // This uploads the pixels painted during the sweep that just ended.
    if (m_texture)
        UploadLightMapTexture(*m_texture, m_pixels.data());
}

void LightMap::ClearLighting()
{
    for (int x = 0; x < m_width; ++x)
    {
        for (int y = 0; y < m_height; ++y)
            PaintPixel(x, y);
    }
    // The buffers flip at once, so the unlit picture reaches the texture without waiting for a
    // sweep.
    Flip();
}

void LightMap::PaintPixel(int x, int y)
{
    bool blocked = false;
    std::size_t index = IndexOf(x, y);
    // The pixel is painted from the back buffer, which holds the values this sweep just computed,
    // with ground noise included.
    m_pixels[index] = GetCellColour(m_back[index], x, y, blocked, true);
}

Colour LightMap::GetCellColour(const LightMapCell& cell, int x, int y, bool& blocked, bool withNoise) const
{
    blocked = cell.m_blocked;
    World* world = TheWorld();
    const WorldCell* worldCell = world->GetCell(x, y);
    const bool indoor = worldCell->m_indoor;
    const int material = worldCell->m_material;

    Colour colour = Black;
    if (LightingShown())
    {
        // The world colour is added with the sky level as its amount, and the lamp tint with the
        // lamp level.
        colour.AddWithClamp(m_worldColour.m_r, m_worldColour.m_g, m_worldColour.m_b, cell.m_sky);
        float lamp = std::min(255.0f, cell.m_light * (indoor ? kIndoorLampGain : 1.0f));
        const Colour& tint = indoor ? kIndoorLampTint : kOutdoorLampTint;
        colour.AddWithClamp(tint.m_r, tint.m_g, tint.m_b, static_cast<int>(lamp));
    }
    else
    {
        // Unlit, outdoor ground takes the time-of-day colour, indoor cells white, and outdoor
        // walls light grey.
        colour = m_worldColour;
        if (indoor)
            colour = White;
        else if (worldCell->GetMaterial()->m_blockMovement)
            colour = kUnlitOutdoorWall;
    }

    if (!indoor && IsBareGround(material) && TerrainDetailShown())
        ShadeGround(colour, x, y, cell.m_noise, withNoise);

    if (world->m_generateLakes && material == MaterialLibrary::MaterialWater)
    {
        float drained = 1.0f - worldCell->m_condition / kLakeConditionRange;
        colour *= 1.0f - kLakeDarkening * std::clamp(drained, 0.0f, 1.0f);
    }

    const int floor = indoor ? kIndoorFloor : kOutdoorFloor;
    // Each channel is raised separately, so a dark indoor cell is at least (40, 40, 40).
    colour.m_r = static_cast<unsigned char>(std::max<int>(colour.m_r, floor));
    colour.m_g = static_cast<unsigned char>(std::max<int>(colour.m_g, floor));
    colour.m_b = static_cast<unsigned char>(std::max<int>(colour.m_b, floor));
    colour.m_a = 255;
    return colour;
}

void LightMap::ShadeGround(Colour& colour, int x, int y, float noise, bool withNoise) const
{
    World* world = TheWorld();
    // Daylight is the mean channel of the world colour, from 0 to 1.
    float daylight = (m_worldColour.m_r + m_worldColour.m_g + m_worldColour.m_b) / 3.0f / 255.0f;
    float shade = std::clamp(daylight * kDaylightShadeGain, kMinDaylightShade, 1.0f);
    if (withNoise)
        Darken(colour, noise * kNoiseShade * shade);
    bool buried = world->m_powerSystem->GetCell(x, y).m_cable ||
                  std::as_const(*world->m_waterSystem).GetCell(x, y)->m_pipeType != WaterSystemCell::PipeNone;
    // Cells over cables or pipes, or next to a different material, are darkened further by the
    // size of the noise, independent of daylight.
    if (buried || !world->NeighboursHaveSameMaterial(x, y))
        Darken(colour, std::fabs(noise) * kEdgeShade);
}

Colour LightMap::GetCellColour(int x, int y, bool& blocked, bool withNoise) const
{
    // This reads the front buffer, which holds the last finished sweep.
    return GetCellColour(GetValue(x, y), x, y, blocked, withNoise);
}

float LightMap::GetCellBrightness(int x, int y) const
{
    bool blocked = false;
    // Brightness is computed without noise, so it does not vary with ground texture. The colour
    // floors keep it at least 40/255, about 0.16, indoors and 10/255 outdoors.
    Colour colour = GetCellColour(x, y, blocked, false);
    return std::clamp((colour.m_r + colour.m_g + colour.m_b) / 255.0f / 3.0f, 0.0f, 1.0f);
}

float LightMap::GetMovespeedFactor(float brightness)
{
    if (brightness >= kMovespeedDarkness)
        return 1.0f;
    return std::max(kMinMovespeedFactor, brightness / kMovespeedDarkness);
}

Colour LightMap::GetWorldColour() const
{
    World* world = TheWorld();
    // m_timeIndex counts minutes. For example, 1890 minutes is 31.5 hours, which is 7.5 hours into
    // the day: an even mix of the 5-to-7 and 7-to-11 colours.
    double hours = std::fmod(world->m_timeIndex / kMinutesPerHour, kHoursPerDay);
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    for (const DayPeriod& period : kDayPeriods)
    {
        float weight = PeriodWeight(period, hours);
        red += period.m_colour.m_r * weight;
        green += period.m_colour.m_g * weight;
        blue += period.m_colour.m_b * weight;
    }
    return Colour(ClampChannel(red), ClampChannel(green), ClampChannel(blue), 255);
}

const LightMapCell& LightMap::GetValue(int x, int y) const
{
    return Contains(x, y) ? m_front[IndexOf(x, y)] : OutsideCell();
}

const LightMapCell& LightMap::GetValueBackBuffer(int x, int y) const
{
    return Contains(x, y) ? m_back[IndexOf(x, y)] : OutsideCell();
}

void LightMap::SetupLightMap()
{
    m_pixels.assign(m_front.size(), Black);
    m_texture.reset(NewLightMapTexture(m_width, m_height));
}

void LightMap::ShutdownLightMap()
{
    m_texture.reset();
}

bool LightMap::Contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

std::size_t LightMap::IndexOf(int x, int y) const
{
    // Cells are stored row by row, so (3, 2) on a 100-wide map is index 203.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
}
