/*
 * Holds one power record per world cell and runs broadcasts from the stations in time slices.
 * Objects read the routes left by the last finished broadcast. Cable is kept only as a cell flag:
 * electrical objects mark it under their footprint, and cable objects are deleted once their cells
 * are marked. Requests for power go through the route to its station's load. Between broadcasts
 * the cell counters run down, so a lost connection shows after a few triggers. In the Utilities
 * build mode a hum plays at the nearest strong cable.
 */
#include "world/facilities/power_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "debug/debug_utils.h"
#include "debug/slice_clock.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "tosser/llist.h"
#include "world/build_modes.h"
#include "world/facilities/footprint_cells.h"
#include "world/facilities/power_source.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{

// The hum's one state.
const std::string kHumStates[] = {"CableOn"};
// Cables stronger than this hum in the Utilities mode.
constexpr int kHumStrength = 10;
// Requests this small ask for nothing.
constexpr float kNoDemand = 0.000001f;

bool LaysCableUnderFootprint(int type)
{
    return type == WorldObject::TypePowerStation || type == WorldObject::TypeCapacitor ||
           type == WorldObject::TypeElectricalCable || type == WorldObject::TypePowerSwitch ||
           type == WorldObject::TypeWaterPumpStation || Electrical::RequiresHighPower(type);
}

// Cable objects and high-power consumers are not in this list, so destroying them leaves the cell
// cables in place.
bool ClearsCableWhenDestroyed(int type)
{
    return type == WorldObject::TypePowerStation || type == WorldObject::TypeCapacitor ||
           type == WorldObject::TypePowerSwitch || type == WorldObject::TypeWaterPumpStation;
}

}  // namespace

PowerSystem::PowerSystem() : m_clock(&SliceClock::Real()), m_routes(-1)
{
    m_hum.Initialise("_Utilities", 1, kHumStates);
}

PowerSystem::~PowerSystem()
{
    m_active.EmptyAndDelete();
    m_finished.EmptyAndDelete();
    m_routes.EmptyAndDelete();
}

void PowerSystem::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    // There is one cell per world cell, always indexed as x + y * m_width.
    m_cells = std::make_unique<PowerSystemCell[]>(static_cast<size_t>(m_width) * m_height);

    // Existing stations are registered and cables are re-laid from the objects, because only the
    // cable flags are saved.
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        if (object->m_type == WorldObject::TypePowerStation)
            RegisterSource(object->m_id);
        if (WorldObject::IsUtility(object->m_type) || WorldObject::IsElectrical(object->m_type))
            NotifyUtilityCreated(object);
    }
    // The reported size assumes 8 bytes a cell.
    AppDebugOut("PowerSystem initialised : %dKb\n", m_width * m_height * 8 / 1024);
}

void PowerSystem::Update(float /*elapsed*/)
{
    World* world = TheWorld();
    if (!world->m_enabledElectricity)
        return;
    ProfileObject profile("PowerSystem");
    if (!m_cells)
        Initialise();

    // While branches are active, broadcast steps run until SliceBudget has passed, so one
    // broadcast can span many Updates. A new broadcast starts only once none is active and
    // BroadcastInterval has passed since the last trigger. The loop stops as soon as no branch is
    // active.
    const double deadline = m_clock->Now() + SliceBudget;
    for (;;)
    {
        if (m_active.Size() > 0)
        {
            if (m_clock->Now() >= deadline)
                break;
            UpdateBroadcast();
        }
        else if (m_clock->Now() - m_lastTrigger > BroadcastInterval)
        {
            TriggerBroadcast();
            m_lastTrigger = m_clock->Now();
        }
        if (m_active.Size() == 0)
            break;
    }
    UpdateHum();
}

// Every cable stronger than kHumStrength is scanned, and the hum is placed at the nearest one by x
// plus y distance from the camera. For example, with the camera at (10,10), a cable at (12,10),
// distance 2, beats one at (9,13), distance 4. On a tie the first cell found in x-major order is
// kept.
void PowerSystem::UpdateHum()
{
    if (InterfaceBuildMode() != BuildModes::ModeUtilities || !m_cells)
    {
        m_hum.EnsureStopped();
        return;
    }
    const Vector2 camera = InterfaceCameraPosition();
    float nearest = 0.0f;
    int foundX = -1;
    int foundY = -1;
    for (int x = 0; x < m_width; ++x)
    {
        for (int y = 0; y < m_height; ++y)
        {
            const PowerSystemCell& cell = m_cells[x + y * m_width];
            if (!cell.m_cable || cell.m_strength <= kHumStrength)
                continue;
            const float distance = std::fabs(static_cast<float>(x) - camera.x) + std::fabs(static_cast<float>(y) - camera.y);
            if (foundX == -1 || distance < nearest)
            {
                nearest = distance;
                foundX = x;
                foundY = y;
            }
        }
    }
    if (foundX == -1)
        m_hum.EnsureStopped();
    else
        m_hum.EnsurePlaying(0, Vector3(static_cast<float>(foundX), static_cast<float>(foundY), 0.0f));
}

// Off the grid, or before Initialise, this returns a scratch cell that is reset on each such call.
// Writes to it are lost, so callers may mark off-map cells without checks.
PowerSystemCell& PowerSystem::GetCell(int x, int y)
{
    if (!m_cells || !InWorld(x, y))
    {
        m_scratch = PowerSystemCell();
        return m_scratch;
    }
    return m_cells[x + y * m_width];
}

void PowerSystem::ClearCables(int x, int y)
{
    GetCell(x, y).m_cable = false;
}

void PowerSystem::NotifyUtilityCreated(WorldObject* object)
{
    const int type = object->m_type;
    if (LaysCableUnderFootprint(type))
        VisitFootprint(object, [this](int x, int y) { GetCell(x, y).m_cable = true; });
    if (type == WorldObject::TypePowerStation || Electrical::RequiresHighPower(type))
    {
        // The cell right of the middle row joins the footprint to a cable run.
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        // x + w is the first column past the footprint. For example, bounds x 4, y 6, w 3, h 2
        // mark cell (7,7).
        GetCell(static_cast<int>(x + w), static_cast<int>(y + 0.5f * h)).m_cable = true;
    }
    // A cable object's only lasting effect is the cell flag just set.
    if (type == WorldObject::TypeElectricalCable)
        object->m_delete = true;
}

void PowerSystem::NotifyUtilityDestroyed(WorldObject* object)
{
    if (ClearsCableWhenDestroyed(object->m_type))
        VisitFootprint(object, [this](int x, int y) { ClearCables(x, y); });
}

// One empty child directory is added per cable cell, named "x y". Read parses these names back,
// and all other cell state is rebuilt by later broadcasts.
void PowerSystem::Write(Directory* directory)
{
    char name[32];
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            if (!m_cells[x + y * m_width].m_cable)
                continue;
            snprintf(name, sizeof(name), "%d %d", x, y);
            directory->AddDirectory(name);
        }
    }
}

void PowerSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        const Directory* child = directory->GetDirectoryAt(slot);
        if (!child)
            continue;
        int x = 0;
        int y = 0;
        // Names that fail to parse are skipped with a warning. Coordinates off the map, or read
        // before Initialise, are dropped silently.
        if (sscanf(child->GetName().c_str(), "%d %d", &x, &y) != 2)
        {
            AppDebugOut("PowerSystem WARNING : skipped the cable cell named '%s'\n", child->GetName().c_str());
            continue;
        }
        if (InWorld(x, y) && m_cells)
            m_cells[x + y * m_width].m_cable = true;
    }
}

void PowerSystem::RegisterSource(const ObjectId& id)
{
    // Registering twice keeps one entry. A source's index is its position in m_sources, which
    // cells store as m_source.
    if (GetSourceIndex(id) == -1)
        m_sources.PutData(id);
}

void PowerSystem::UnregisterSource(const ObjectId& id)
{
    const int index = GetSourceIndex(id);
    if (index != -1)
        m_sources.RemoveData(index);
}

int PowerSystem::GetSourceIndex(const ObjectId& id) const
{
    for (int i = 0; i < m_sources.Size(); ++i)
    {
        if (m_sources[i] == id)
            return i;
    }
    return -1;
}

ObjectId PowerSystem::GetSource(int index) const
{
    return m_sources.ValidIndex(index) ? m_sources[index] : ObjectId();
}

// Returns the first registered station among the cell's objects, or a default id.
ObjectId PowerSystem::GetSource(int x, int y) const
{
    World* world = TheWorld();
    const DArray<ObjectId>& objects = world->GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (objects.ValidIndex(i) && GetSourceIndex(objects[i]) != -1)
            return objects[i];
    }
    return ObjectId();
}

Colour PowerSystem::GetSourceColour(int index)
{
    static constexpr Colour kColours[] = {
        Colour(0, 255, 50, 255),
        Colour(155, 255, 0, 255),
        Colour(0, 255, 155, 255),
        Colour(155, 255, 155, 255),
    };
    // Only the first four stations have colours. Any other index gets grey.
    if (index < 0 || index >= static_cast<int>(std::size(kColours)))
        return Colour(128, 128, 128, 255);
    return kColours[index];
}

PowerBroadcast* PowerSystem::GetPowerRoute(const ObjectId& id) const
{
    // Routes are filed by object slot index. The id comparison rejects a route left for an earlier
    // object in the same slot.
    if (!m_routes.ValidIndex(id.m_index))
        return nullptr;
    PowerBroadcast* route = m_routes[id.m_index];
    return route->m_target == id ? route : nullptr;
}

PowerSource* PowerSystem::LiveSource(const ObjectId& source) const
{
    WorldObject* object = TheWorld()->GetObject(source);
    if (!object || object->m_type != WorldObject::TypePowerStation)
        return nullptr;
    auto* station = dynamic_cast<PowerSource*>(object);
    // A station that is switched off counts as absent, so its routes supply nothing.
    return station && station->m_on ? station : nullptr;
}

// When no station is returned, answerWithoutStation is the caller's answer. It is true with
// electricity disabled, before Initialise, for a near-zero amount, or with external power. It is
// false for an object that is not electrical or has no usable route.
PowerSource* PowerSystem::FindSupplier(const ObjectId& id, float amount, bool& answerWithoutStation)
{
    World* world = TheWorld();
    answerWithoutStation = true;
    if (!world->m_enabledElectricity || !m_cells || std::fabs(amount) < kNoDemand)
        return nullptr;
    auto* electrical = dynamic_cast<Electrical*>(world->GetObject(id));
    if (!electrical || !WorldObject::IsElectrical(electrical->m_type))
    {
        answerWithoutStation = false;
        return nullptr;
    }
    if (electrical->m_externalPower)
        return nullptr;

    answerWithoutStation = false;
    // The demand is recorded in the object's cell, clamped to the int8 range, and cleared at each
    // trigger.
    GetCell(static_cast<int>(electrical->m_pos.x), static_cast<int>(electrical->m_pos.y)).m_demand =
        static_cast<int8_t>(std::clamp(amount, -128.0f, 127.0f));
    PowerBroadcast* route = GetPowerRoute(id);
    // Demands above 1 need a route that stayed on cable. For example, 0.5 can be met over indoor
    // floor but 3 cannot.
    if (!route || (amount > 1.0f && !route->m_onCable))
        return nullptr;
    return LiveSource(route->m_source);
}

bool PowerSystem::RequestPower(const ObjectId& id, float amount)
{
    bool answer = false;
    PowerSource* station = FindSupplier(id, amount, answer);
    if (!station)
        return answer;
    // The amount joins the station's requests, which its next Update turns into its load.
    station->RequestPower(amount);
    return true;
}

bool PowerSystem::PowerAvailable(const ObjectId& id, float amount)
{
    bool answer = false;
    PowerSource* station = FindSupplier(id, amount, answer);
    if (!station)
        return answer;
    const float capacity = static_cast<float>(station->m_capacity);
    auto* electrical = static_cast<Electrical*>(TheWorld()->GetObject(id));
    // An object that is on passes while capacity covers the current load. One that is off must
    // also fit its m_demand: with capacity 100, load 80 and demand 30, 110 exceeds 100, so the
    // answer is false.
    if (electrical->m_on && capacity >= station->m_load)
        return true;
    return capacity >= station->m_load + electrical->m_demand;
}

// The same checks as FindSupplier apply, but no demand is recorded.
bool PowerSystem::IsConnected(const ObjectId& id)
{
    World* world = TheWorld();
    if (!world->m_enabledElectricity || !m_cells)
        return true;
    auto* electrical = dynamic_cast<Electrical*>(world->GetObject(id));
    if (!electrical || !WorldObject::IsElectrical(electrical->m_type))
        return false;
    if (electrical->m_externalPower)
        return true;
    PowerBroadcast* route = GetPowerRoute(id);
    if (!route || !LiveSource(route->m_source))
        return false;
    return electrical->m_demand <= 1.0f || route->m_onCable;
}

bool PowerSystem::IsConnected(int x, int y)
{
    if (!TheWorld()->m_enabledElectricity || !m_cells)
        return true;
    // MoveBranch sets m_powered to PoweredTriggers and each trigger lowers it by one. A cell
    // therefore reads as connected for that many broadcasts after power last reached it.
    return GetCell(x, y).m_powered > 0;
}

void PowerSystem::ListCapacitors(PowerSource* station, LList<ObjectId>& list)
{
    World* world = TheWorld();
    LList<ObjectId> neighbours;
    // Capacitors count only when they are among the station's neighbouring objects.
    world->GetNeighbourObjects(station->m_id, neighbours, true);
    for (int i = 0; i < neighbours.Size(); ++i)
    {
        WorldObject* object = world->GetObject(neighbours[i]);
        if (object && object->m_type == WorldObject::TypeCapacitor)
            list.PutDataAtEnd(neighbours[i]);
    }
}
