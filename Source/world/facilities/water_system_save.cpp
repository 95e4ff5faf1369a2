// The "Water" save section: one entry per cell with a pipe, floor water,
// pressure or a closed valve.
#include <cmath>
#include <cstdio>

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "world/facilities/water_system.h"

namespace
{

// Components this small are not written.
constexpr float kNegligible = 0.000001f;

// The float under the name when it is stored as one and finite.
bool ReadFinite(const Directory* entry, const char* name, float& value)
{
    // A missing or non-float entry returns false and leaves value untouched, so the caller keeps
    // the cell's current field.
    if (!entry->HasData(name, DirectoryData::TypeFloat))
        return false;
    const float stored = entry->GetDataFloat(name);
    // A non-finite value is reported and dropped rather than stored.
    if (!std::isfinite(stored))
    {
        AppDebugOut("WaterSystem WARNING : dropped the %s of '%s'\n", name, entry->GetName().c_str());
        return false;
    }
    value = stored;
    return true;
}

}  // namespace

void WaterSystem::Write(Directory* directory)
{
    // Two ints and a space take at most 24 characters with the terminator, which fits in 32.
    char name[32];
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const WaterSystemCell& cell = CellAt(x, y);
            const float pressure = cell.m_pressure.Mag();
            const bool closed = IsValveClosed(x, y);
            // A cell with no pipe, a dry floor, no pressure and an open valve writes no entry;
            // Read then leaves that cell as it was.
            if (!cell.HasPipe() && cell.m_water <= DryWater && pressure <= 0.0f && !closed)
                continue;
            // The entry's name is the cell's coordinates, which Read parses back with the same
            // format.
            snprintf(name, sizeof(name), "%d %d", x, y);
            Directory* entry = directory->AddDirectory(name);
            if (cell.HasPipe())
                entry->CreateData("PipeType", static_cast<int>(cell.m_pipeType));
            if (cell.m_water > DryWater)
                entry->CreateData("Water", cell.m_water);
            // A component smaller than kNegligible is not written, so on load the cell keeps
            // whatever that component already held.
            if (pressure > 0.0f)
            {
                if (std::fabs(cell.m_pressure.x) >= kNegligible)
                    entry->CreateData("PressureX", cell.m_pressure.x);
                if (std::fabs(cell.m_pressure.y) >= kNegligible)
                    entry->CreateData("PressureY", cell.m_pressure.y);
            }
            if (closed)
                entry->CreateData("ValveClosed", true);
        }
    }
}

void WaterSystem::Read(Directory* directory)
{
    if (!directory || !m_cells)
        return;
    // Pipes read from the save may differ from those listed, so the next update lists them again.
    m_pipesChanged = true;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        const Directory* entry = directory->GetDirectoryAt(slot);
        if (!entry)
            continue;
        int x = 0;
        int y = 0;
        if (sscanf(entry->GetName().c_str(), "%d %d", &x, &y) != 2)
        {
            AppDebugOut("WaterSystem WARNING : skipped the water cell named '%s'\n", entry->GetName().c_str());
            continue;
        }
        // Entries off the current map are dropped without a warning.
        if (InWorld(x, y))
            ReadCell(entry, x, y);
    }
    // Links are worked out only after every entry is read, because a cell's links depend on its
    // neighbours' pipes. A cell without a pipe loses any pressure read for it.
    for (int x = 0; x < m_width; ++x)
    {
        for (int y = 0; y < m_height; ++y)
        {
            if (CellAt(x, y).HasPipe())
                DeterminePipeLinks(x, y);
            else
                CellAt(x, y).m_pressure.Zero();
        }
    }
}

void WaterSystem::ReadCell(const Directory* entry, int x, int y)
{
    WaterSystemCell& cell = CellAt(x, y);
    if (entry->HasData("PipeType", DirectoryData::TypeInt))
    {
        const int pipeType = entry->GetDataInt("PipeType");
        // Only the three enum values are accepted; a stored 3 or -1 is reported and leaves the
        // cell's pipe type unchanged.
        if (pipeType >= WaterSystemCell::PipeNone && pipeType <= WaterSystemCell::PipeSmall)
            cell.m_pipeType = pipeType;
        else
            AppDebugOut("WaterSystem WARNING : dropped the pipe type %d of '%s'\n", pipeType, entry->GetName().c_str());
    }
    float water = 0.0f;
    if (ReadFinite(entry, "Water", water))
        cell.m_water = std::fmin(std::fmax(water, 0.0f), 1.0f);
    float pressure = 0.0f;
    // A pipe holds no more than a pump pushes.
    if (ReadFinite(entry, "PressureX", pressure))
        cell.m_pressure.x = std::fmin(std::fmax(pressure, -1.0f), 1.0f);
    if (ReadFinite(entry, "PressureY", pressure))
        cell.m_pressure.y = std::fmin(std::fmax(pressure, -1.0f), 1.0f);
    // Each component is clamped separately, so a vector can still reach length 1.41, as (1, 1)
    // does; scaling it keeps the full direction at length 1.
    if (cell.m_pressure.Mag() > 1.0f)
        cell.m_pressure.SetLength(1.0f);
    // The valve is listed only if it is not listed already, so a closed valve never appears twice.
    if (entry->HasData("ValveClosed", DirectoryData::TypeBool) && entry->GetDataBool("ValveClosed") &&
        !IsValveClosed(x, y))
        m_closedValves.PutData(WorldPosition(x, y));
    // Any wet floor is put into a leak area so that spreading reaches it.
    if (cell.m_water > 0.0f)
        NotifyWaterInCell(x, y);
}
