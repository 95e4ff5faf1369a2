/*
 * Holds the patrol routes as a row-major grid the size of the world map. Each cell carries a guard
 * flag, a dog flag and the game minute of its last visit. The stations where guard patrols start
 * are kept in a list in the order they were made, each with its holder and the time he last
 * renewed it. Walkers take the neighbouring route cell that was visited least recently, and
 * stamping visits is what spreads several walkers across a route. Saving goes through one scratch
 * cell and one scratch station, which are bound to the registries once in the constructor.
 */
#include "world/security/patrol_system.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Read uses this name to tell the stations child apart from the cell children, whose names are "x
// y".
constexpr const char* kStationsSection = "Stations";
// What the log line reports per cell: the size the route grid was designed to.
constexpr int kReportedBytesPerCell = 32;
constexpr int kBytesPerKb = 1024;

// Visit stamps and station occupancy both come from this clock, so their differences are in game
// minutes.
float GameMinutes()
{
    return static_cast<float>(TheWorld()->m_timeIndex);
}

const PatrolSystemCell& OffGridCell()
{
    // A single default instance: on no route, never visited, with no visitor.
    static const PatrolSystemCell s_offGrid;
    return s_offGrid;
}
}  // namespace

void PatrolSystemCell::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Set", &m_set);
    registry.RegisterData("Dog", &m_dog);
    registry.RegisterData("Visit", &m_visit);
}

void PatrolSystemStation::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("x", &m_x);
    registry.RegisterData("y", &m_y);
    registry.RegisterData("LastOccupied", &m_lastOccupied);
    m_guard.RegisterData(registry, "Guard");
}

// The registries point at the two scratch members for the object's whole life; Write and Read copy
// each cell or station into them and back.
PatrolSystem::PatrolSystem()
{
    m_registryCell.RegisterData(m_cellRegistry);
    m_registryStation.RegisterData(m_stationRegistry);
}

// Until this runs, width and height are 0, so every coordinate is off the grid and every route
// setter does nothing. The log figure is cells × 32 / 1024: a 100 × 100 map reports 312Kb.
void PatrolSystem::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), PatrolSystemCell());
    m_stations.Empty();
    AppDebugOut("Patrol System Initialised : %dKb\n",
                static_cast<int>(m_cells.size() * kReportedBytesPerCell / kBytesPerKb));
}

void PatrolSystem::Update(float /*elapsed*/)
{
}

// --- routes -----------------------------------------------------------------------------------

const PatrolSystemCell* PatrolSystem::GetCell(int x, int y) const
{
    if (!ValidCell(x, y))
        return &OffGridCell();
    // Row-major: (3, 2) on a map 50 wide is element 103.
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

PatrolSystemCell* PatrolSystem::MutableCell(int x, int y)
{
    return ValidCell(x, y) ? &m_cells[static_cast<size_t>(x + y * m_width)] : nullptr;
}

bool PatrolSystem::IsPatrolRoute(int x, int y) const
{
    const PatrolSystemCell* cell = GetCell(x, y);
    // A cell on either kind of route counts.
    return cell->m_set || cell->m_dog;
}

WorldPosition PatrolSystem::GetNextCell(const WorldPosition& here, const WorldPosition& last, bool /*unused*/,
                                        bool dogRoute) const
{
    // The later neighbour wins a tie, so a fresh route is walked left and up
    // last: the order is part of how patrols look.
    static const WorldPosition kNeighbours[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    // Answered unchanged when no neighbour is on a route of the walker's kind.
    WorldPosition best = last;
    bool found = false;
    float bestVisit = 0.0f;
    // Only the four orthogonal neighbours are tried, never the diagonals.
    for (const WorldPosition& step : kNeighbours)
    {
        const WorldPosition next(here.x + step.x, here.y + step.y);
        const PatrolSystemCell* cell = GetCell(next.x, next.y);
        // Guards follow only guard cells and dog handlers follow only dog cells; a cell with both
        // flags serves both.
        if (!(dogRoute ? cell->m_dog : cell->m_set))
            continue;
        // Because of <=, a later neighbour beats an earlier one of equal age. On a fresh route
        // where every visit is 0, the right neighbour (1, 0) wins if it is on the route, then (0,
        // 1), and so on.
        if (!found || cell->m_visit <= bestVisit)
        {
            best = next;
            bestVisit = cell->m_visit;
            found = true;
        }
    }
    return best;
}

void PatrolSystem::StampVisit(const WorldPosition& at, const ObjectId& visitor)
{
    if (PatrolSystemCell* cell = MutableCell(at.x, at.y))
    {
        // Off the grid nothing is stamped.
        cell->m_visit = GameMinutes();
        cell->m_lastVisitor = visitor;
    }
}

void PatrolSystem::SetGuardRoute(int x, int y, bool on)
{
    if (PatrolSystemCell* cell = MutableCell(x, y))
        cell->m_set = on;
}

void PatrolSystem::SetDogRoute(int x, int y, bool on)
{
    if (PatrolSystemCell* cell = MutableCell(x, y))
        cell->m_dog = on;
}

void PatrolSystem::ClearRoute(int x, int y)
{
    // Both flags are cleared, while the visit time is left as it was.
    SetGuardRoute(x, y, false);
    SetDogRoute(x, y, false);
}

void PatrolSystem::ResetVisit(int x, int y)
{
    if (PatrolSystemCell* cell = MutableCell(x, y))
        cell->m_visit = 0.0f;
}

// --- stations ---------------------------------------------------------------------------------

int PatrolSystem::FindStation(int x, int y) const
{
    // A linear scan that returns the first match; -1 means there is no station on the cell.
    for (int i = 0; i < m_stations.Size(); ++i)
    {
        if (m_stations[i].m_x == x && m_stations[i].m_y == y)
            return i;
    }
    return -1;
}

bool PatrolSystem::IsStation(int x, int y) const
{
    return FindStation(x, y) != -1;
}

const PatrolSystemStation& PatrolSystem::GetStation(int x, int y) const
{
    // Callers get back a real reference even when there is no station on the cell.
    static const PatrolSystemStation s_none;
    const int index = FindStation(x, y);
    return index == -1 ? s_none : m_stations[index];
}

void PatrolSystem::CreateStation(int x, int y)
{
    // Ignoring a second station on the same cell is what keeps FindStation's answer unique.
    if (IsStation(x, y))
        return;
    PatrolSystemStation station;
    station.m_x = x;
    station.m_y = y;
    // A new station has LastOccupied 0, so FindEmptyStation offers it as soon as game time reaches
    // StationVacantMinutes.
    m_stations.PutData(station);
}

void PatrolSystem::RemoveStation(int x, int y)
{
    // Searches again after every removal, so every station on the cell is removed, however many
    // there are.
    for (int index = FindStation(x, y); index != -1; index = FindStation(x, y))
        m_stations.RemoveData(index);
}

void PatrolSystem::NotifyGuardAttached(int x, int y, const ObjectId& guard)
{
    const int index = FindStation(x, y);
    if (index == -1)
        return;
    m_stations[index].m_guard = guard;
    // Only the cell's own station is updated; without one the call does nothing.
    m_stations[index].m_lastOccupied = GameMinutes();
}

bool PatrolSystem::FindEmptyStation(WorldPosition& out) const
{
    const float now = GameMinutes();
    for (int i = 0; i < m_stations.Size(); ++i)
    {
        const PatrolSystemStation& station = m_stations[i];
        // For example, a station last renewed at minute 12 is free at minute 17, since 17 − 12 =
        // 5. Whether its holder still exists is not checked here.
        if (now - station.m_lastOccupied >= StationVacantMinutes)
        {
            out = WorldPosition(station.m_x, station.m_y);
            return true;
        }
    }
    return false;
}

bool PatrolSystem::OccupyStation(const WorldPosition& at, const ObjectId& guard)
{
    const int index = FindStation(at.x, at.y);
    // Only the recorded holder may renew; another guard is refused, even once the station has
    // lapsed, until NotifyGuardAttached hands it over.
    if (index == -1 || !(m_stations[index].m_guard == guard))
        return false;
    m_stations[index].m_lastOccupied = GameMinutes();
    return true;
}

// --- saving -----------------------------------------------------------------------------------

void PatrolSystem::Write(Directory* directory)
{
    // Large enough for two ints, a space and the terminator.
    char name[32];
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const PatrolSystemCell& cell = m_cells[static_cast<size_t>(x + y * m_width)];
            // Only route cells are written. The others are left out and therefore keep on load
            // whatever the grid held before Read.
            if (!cell.m_set && !cell.m_dog)
                continue;
            snprintf(name, sizeof(name), "%d %d", x, y);
            m_registryCell = cell;
            m_cellRegistry.Write(directory->AddDirectory(name), true);
        }
    }
    // The scratch cell is reset so that it carries nothing from the last cell it copied.
    m_registryCell = PatrolSystemCell();
    WriteStations(directory->AddDirectory(kStationsSection));
}

void PatrolSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        Directory* child = directory->GetDirectoryAt(slot);
        // Missing children and the stations section are not route cells.
        if (!child || child->GetName() == kStationsSection)
            continue;
        int x = -1;
        int y = -1;
        // A name that is not two numbers becomes (-1, -1). That is off the grid, so the warning
        // below reports it and skips it.
        if (sscanf(child->GetName().c_str(), "%d %d", &x, &y) != 2)
            x = y = -1;
        PatrolSystemCell* cell = MutableCell(x, y);
        if (!cell)
        {
            AppDebugOut("PatrolSystem WARNING : no route cell '%s' on a map of %d x %d; skipped\n",
                        child->GetName().c_str(), m_width, m_height);
            continue;
        }
        // The scratch cell is seeded with the cell's current state, so a key missing from the save
        // leaves that field unchanged.
        m_registryCell = *cell;
        m_cellRegistry.Read(child);
        *cell = m_registryCell;
    }
    m_registryCell = PatrolSystemCell();
    // Saves from before stations were kept have none: they are placed again.
    if (Directory* stations = directory->GetDirectory(kStationsSection))
        ReadStations(stations);
}

void PatrolSystem::WriteStations(Directory* stations)
{
    // The count written here is checked by ReadStations as the upper bound on element indices.
    stations->CreateData("Size", m_stations.Size());
    for (int i = 0; i < m_stations.Size(); ++i)
    {
        m_registryStation = m_stations[i];
        m_stationRegistry.Write(stations->AddDirectory(Directory::ElementName(i)), false);
    }
    m_registryStation = PatrolSystemStation();
}

void PatrolSystem::ReadStations(Directory* stations)
{
    // At most one station stands on a cell: a count beyond that is damage.
    const int maxStations = m_width * m_height;
    // A missing or non-integer Size reads as -1, which is reported and clamped to 0, so no
    // stations are read.
    int size = stations->HasData("Size", DirectoryData::TypeInt) ? stations->GetDataInt("Size") : -1;
    if (size < 0 || size > maxStations)
    {
        AppDebugOut("PatrolSystem ERROR : \"Size\" %d of the stations is not a count from 0 to %d; stations "
                    "beyond are dropped\n",
                    size, maxStations);
        // For example, Size 1000 on a 30 × 20 map becomes 600. A negative size becomes 0.
        size = std::clamp(size, 0, maxStations);
    }
    // Entries are taken in their saved order, which decides who finds a free station first.
    std::vector<std::pair<int, PatrolSystemStation>> read;
    for (int slot = 0; slot < stations->NumDirectorySlots(); ++slot)
    {
        Directory* entry = stations->GetDirectoryAt(slot);
        const int index = entry ? Directory::ParseElementName(entry->GetName()) : -1;
        // Entries whose names do not parse, or whose index lies outside the count, are skipped.
        if (index < 0 || index >= size)
            continue;
        // The scratch station is reset before each entry, so a missing key reads as the default.
        // Missing coordinates give (-1, -1), which is off the map and is dropped below.
        m_registryStation = PatrolSystemStation();
        m_stationRegistry.Read(entry);
        const PatrolSystemStation station = m_registryStation;
        if (!ValidCell(station.m_x, station.m_y))
        {
            AppDebugOut("PatrolSystem WARNING : station %d at (%d, %d) lies off the map; dropped\n", index,
                        station.m_x, station.m_y);
            continue;
        }
        read.emplace_back(index, station);
    }
    m_registryStation = PatrolSystemStation();
    // Because the sort is stable, entries with the same index keep their directory order.
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Whatever stations existed before are replaced by the ones read.
    m_stations.Empty();
    for (const auto& [index, station] : read)
    {
        // When two entries share a cell, only the one with the lower index is kept.
        if (!IsStation(station.m_x, station.m_y))
            m_stations.PutData(station);
    }
}
