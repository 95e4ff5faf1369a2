#include "world/facilities/water_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "world/build_modes.h"
#include "world/facilities/electrical.h"
#include "world/facilities/footprint_cells.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

const std::string kEmptyPipeStates[] = {"WaterPipeEmpty"};
const std::string kFullPipeStates[] = {"WaterPipeFull"};

// A pipe holding this little pushes nothing and empties.
constexpr float kEmptyPipe = 0.03f;
// Water never pushes back against a flow stronger than this.
constexpr float kBackFlow = 0.1f;
// Above this a pipe counts as full for the network's hum.
constexpr float kFullPipe = 0.1f;
// What large pipes keep, and what small ones carry and keep, per cell.
constexpr float kLargePipeKeeps = 0.997f;
constexpr float kSmallPipeCarries = 0.5f;
constexpr float kSmallPipeKeeps = 0.96f;
// A pressure follows its incoming at this rate per second.
constexpr float kBlendRate = 10.0f;
// Pressures crossing these in the blend make the filling and emptying sounds.
constexpr float kFillsUp = 0.4f;
constexpr float kEmpties = 0.3f;
// A running pump's push into the cell left of its centre.
constexpr float kPumpStrength = 1.0f;
// The push of a damaged consumer starts leaking above this damage.
constexpr float kLeakingDamage = 0.4f;

int PlayUtilitiesEvent(const char* event, float x, float y)
{
    if (!g_soundSystem)
        return -1;
    return g_soundSystem->TriggerEvent("_Utilities", event, Vector3(x, y, 0.0f));
}

bool IsInUtilitiesMode()
{
    return InterfaceBuildMode() == BuildModes::ModeUtilities;
}

bool IsRunningPump(WorldObject* object)
{
    auto* pump = dynamic_cast<Electrical*>(object);
    return pump && pump->m_on;
}

}  // namespace

void WaterSystemCell::Clear()
{
    m_pipeType = PipeNone;
    m_up = m_right = m_down = m_left = false;
    m_demand = 0.0f;
    m_pressure.Zero();
}

WaterLeak::~WaterLeak()
{
    if (m_soundGroup != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_soundGroup, false);
}

WaterSystem::WaterSystem()
{
    m_emptyPipeSound.Initialise("_Utilities", 1, kEmptyPipeStates);
    m_fullPipeSound.Initialise("_Utilities", 1, kFullPipeStates);
}

WaterSystem::~WaterSystem()
{
    m_leaks.EmptyAndDelete();
}

void WaterSystem::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    m_cells = std::make_unique<WaterSystemCell[]>(static_cast<size_t>(m_width) * m_height);
    m_pipesChanged = true;
    m_demanded.clear();
    m_leaks.EmptyAndDelete();
    m_closedValves.Empty();
    m_leakAreas.Empty();
    AppDebugOut("Water System Initialised : %dKb\n",
                static_cast<int>(static_cast<double>(m_width) * m_height * 40 / 1024));
}

void WaterSystem::Update(float dt)
{
    ProfileObject profile("WaterSystem");
    if (!m_cells)
        return;
    PushWater();
    BlendPressures(dt);
    {
        // The floor's share of the update shows in the profile.
        ProfileObject floor("WaterFloor");
        SpreadTargets();
        SettleFloorWater(dt);
    }
    ServeConsumers();
    ExpireLeaks();
    UpdatePipeSounds();
}

void WaterSystem::ListPipesByColumn()
{
    // The push must visit pipes column by column, but the grid is stored
    // row by row: finding them row by row reads it in order, and a counting
    // sort puts them back in column order.
    if (!m_pipesChanged)
        return;
    m_pipesChanged = false;
    m_rowPipes.clear();
    m_columnStarts.assign(static_cast<size_t>(m_width) + 1, 0);
    for (int y = 0; y < m_height; ++y)
    {
        const WaterSystemCell* row = &CellAt(0, y);
        for (int x = 0; x < m_width; ++x)
        {
            if (row[x].HasPipe())
            {
                m_rowPipes.push_back(WorldPosition(x, y));
                ++m_columnStarts[static_cast<size_t>(x) + 1];
            }
        }
    }
    for (int x = 0; x < m_width; ++x)
        m_columnStarts[static_cast<size_t>(x) + 1] += m_columnStarts[static_cast<size_t>(x)];
    m_columnPipes.resize(m_rowPipes.size());
    for (const WorldPosition& pipe : m_rowPipes)
        m_columnPipes[static_cast<size_t>(m_columnStarts[static_cast<size_t>(pipe.x)]++)] = pipe;
}

template <class Provide>
float WaterSystem::PushPipe(int x, int y, bool anyClosed, Provide provide)
{
    WaterSystemCell& cell = CellAt(x, y);
    const float m = cell.m_pressure.Mag();
    if (anyClosed && IsValveClosed(x, y))
    {
        cell.m_pressure.Zero();
        return 0.0f;
    }
    // A pressure that is not a number empties too.
    if (!(m > kEmptyPipe))
    {
        cell.m_pressure.Zero();
        return m;
    }
    // Water runs on along every link but the way it came.
    const Vector2& pressure = cell.m_pressure;
    if (cell.m_up && pressure.y < kBackFlow)
        provide(x, y - 1, m);
    if (cell.m_down && pressure.y > -kBackFlow)
        provide(x, y + 1, m);
    if (cell.m_left && pressure.x < kBackFlow)
        provide(x - 1, y, m);
    if (cell.m_right && pressure.x > -kBackFlow)
        provide(x + 1, y, m);
    return m;
}

void WaterSystem::PushWater()
{
    m_nearestEmpty.x = -1;
    m_nearestFull.x = -1;
    ListPipesByColumn();
    if (!IsInUtilitiesMode())
    {
        PushWaterByRow();
        return;
    }
    // Heard, the pipes nearest the camera are found in the column order too.
    m_camera = InterfaceCameraPosition();
    const bool anyClosed = m_closedValves.Size() > 0;
    for (const WorldPosition& pipe : m_columnPipes)
    {
        const int x = pipe.x;
        const int y = pipe.y;
        const float m = PushPipe(x, y, anyClosed, [this, x, y](int i, int j, float amount) {
            ProvideWater(i, j, x, y, amount);
        });
        NoteNearestPipe(x, y, m);
    }
}

void WaterSystem::PushWaterByRow()
{
    // Down a column every cell lies on another page: read row by row.
    m_pushTurns.assign(static_cast<size_t>(m_width) * m_height, -1);
    m_heldLeaks.clear();
    const bool anyClosed = m_closedValves.Size() > 0;
    for (const WorldPosition& pipe : m_rowPipes)
    {
        const int x = pipe.x;
        const int y = pipe.y;
        PushPipe(x, y, anyClosed,
                 [this, x, y](int i, int j, float amount) { ProvideInRowOrder(i, j, x, y, amount); });
    }
    std::stable_sort(m_heldLeaks.begin(), m_heldLeaks.end(),
                     [](const HeldLeak& a, const HeldLeak& b) { return a.m_order < b.m_order; });
    for (const HeldLeak& leak : m_heldLeaks)
        LeakWater(leak.m_x, leak.m_y, leak.m_amount, true);
}

void WaterSystem::NoteNearestPipe(int x, int y, float pressure)
{
    const float distance =
        std::fabs(static_cast<float>(x) - m_camera.x) + std::fabs(static_cast<float>(y) - m_camera.y);
    const bool full = pressure > kFullPipe;
    WorldPosition& nearest = full ? m_nearestFull : m_nearestEmpty;
    float& nearestDistance = full ? m_nearestFullDistance : m_nearestEmptyDistance;
    if (nearest.x == -1 || distance < nearestDistance)
    {
        nearest = WorldPosition(x, y);
        nearestDistance = distance;
    }
}

void WaterSystem::BlendPressures(float dt)
{
    const float blend = std::clamp(kBlendRate * dt, 0.0f, 1.0f);
    const bool listening = IsInUtilitiesMode();
    // Each pipe blends alone, so unheard they are read in the grid's stored
    // order; heard, they come column by column, the order the utilities view
    // has always heard them fill in.
    for (const WorldPosition& pipe : listening ? m_columnPipes : m_rowPipes)
    {
        WaterSystemCell& cell = CellAt(pipe.x, pipe.y);
        Vector2 incoming = cell.m_incoming;
        if (cell.m_pipeType == WaterSystemCell::PipeLarge)
        {
            incoming *= kLargePipeKeeps;
        }
        else
        {
            if (incoming.Mag() > kSmallPipeCarries)
                incoming.SetLength(kSmallPipeCarries);
            incoming *= kSmallPipeKeeps;
        }
        // Only the utilities view hears a pipe fill or empty.
        const float before = listening ? cell.m_pressure.Mag() : 0.0f;
        cell.m_pressure = incoming * blend + cell.m_pressure * (1.0f - blend);
        cell.m_incoming.Zero();
        if (listening)
        {
            const float after = cell.m_pressure.Mag();
            const float fx = static_cast<float>(pipe.x);
            const float fy = static_cast<float>(pipe.y);
            if (before < kFillsUp && after >= kFillsUp)
                PlayUtilitiesEvent("WaterPipeFillsUp", fx, fy);
            else if (before > kEmpties && after <= kEmpties)
                PlayUtilitiesEvent("WaterPipeEmpties", fx, fy);
            if (cell.m_demand > 0.0f && before < cell.m_demand && after >= cell.m_demand)
                PlayUtilitiesEvent("WaterProvided", fx, fy);
        }
    }
    for (const WorldPosition& demanded : m_demanded)
    {
        if (InWorld(demanded.x, demanded.y))
            CellAt(demanded.x, demanded.y).m_demand = 0.0f;
    }
    m_demanded.clear();
}

void WaterSystem::ServeConsumers()
{
    World* world = TheWorld();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        if (RequiresWater(object->m_type))
            ServeConsumer(object);
        else if (object->m_type == WorldObject::TypeWaterPumpStation)
            RunPump(object);
    }
}

void WaterSystem::ServeConsumer(WorldObject* consumer)
{
    const int x = static_cast<int>(consumer->m_pos.x);
    const int y = static_cast<int>(consumer->m_pos.y);
    if (RequireWater(x, y, ConsumerDemand) && consumer->m_damage > kLeakingDamage)
        LeakWater(x, y, ConsumerDemand * (consumer->m_damage - kLeakingDamage), true);
}

void WaterSystem::RunPump(WorldObject* pump)
{
    if (!IsRunningPump(pump))
    {
        // The pump's cells form a ring of large pipe in which water would go
        // round for a minute; a stopped pump holds none, so its mains starve
        // as quickly as behind a closed valve.
        VisitFootprint(pump, [this](int x, int y) {
            WaterSystemCell* cell = FlowCell(x, y);
            cell->m_pressure = Vector2();
            cell->m_incoming = Vector2();
        });
        return;
    }
    float x, y, w, h;
    pump->GetBounds(x, y, w, h);
    const int cx = static_cast<int>(x + 0.5f * w);
    const int cy = static_cast<int>(y + 0.5f * h);
    ProvideWater(cx - 1, cy, cx, cy, kPumpStrength);
}

void WaterSystem::ExpireLeaks()
{
    for (int i = 0; i < m_leaks.Size(); ++i)
    {
        WaterLeak* leak = m_leaks[i];
        if (--leak->m_life > 0)
            continue;
        delete leak;
        m_leaks.RemoveData(i);
        --i;
    }
}

void WaterSystem::UpdatePipeSounds()
{
    if (!IsInUtilitiesMode())
    {
        m_emptyPipeSound.EnsureStopped();
        m_fullPipeSound.EnsureStopped();
        return;
    }
    const auto keep = [](AmbienceTracker& tracker, const WorldPosition& nearest) {
        if (nearest.x == -1)
            tracker.EnsureStopped();
        else
            tracker.EnsurePlaying(0, Vector3(nearest.x + 0.5f, nearest.y + 0.5f, 0.0f));
    };
    keep(m_emptyPipeSound, m_nearestEmpty);
    keep(m_fullPipeSound, m_nearestFull);
}

WaterSystemCell* WaterSystem::GetCell(int x, int y)
{
    m_pipesChanged = true;
    return FlowCell(x, y);
}

const WaterSystemCell* WaterSystem::GetCell(int x, int y) const
{
    static const WaterSystemCell s_blank;
    return InWorld(x, y) ? &m_cells[x + static_cast<size_t>(y) * m_width] : &s_blank;
}

WaterSystemCell* WaterSystem::FlowCell(int x, int y)
{
    if (!InWorld(x, y))
    {
        m_spare = WaterSystemCell();
        return &m_spare;
    }
    return &CellAt(x, y);
}

void WaterSystem::DeterminePipeLinks(int x, int y)
{
    if (!InWorld(x, y))
        return;
    WaterSystemCell& cell = CellAt(x, y);
    if (!cell.HasPipe())
    {
        cell.m_up = cell.m_right = cell.m_down = cell.m_left = false;
        return;
    }
    const auto piped = [this](int i, int j) { return InWorld(i, j) && CellAt(i, j).HasPipe(); };
    cell.m_up = piped(x, y - 1);
    cell.m_right = piped(x + 1, y);
    cell.m_down = piped(x, y + 1);
    cell.m_left = piped(x - 1, y);
}

void WaterSystem::ClearPipes(int x, int y)
{
    OpenValve(x, y);
    WaterSystemCell* cell = GetCell(x, y);
    if (!cell->HasPipe())
        return;
    cell->Clear();
    for (int i = x - 1; i <= x + 1; ++i)
    {
        for (int j = y - 1; j <= y + 1; ++j)
            DeterminePipeLinks(i, j);
    }
}

void WaterSystem::NotifyUtilityCreated(WorldObject* object)
{
    if (!object)
        return;
    if (object->m_type == WorldObject::TypeWaterPumpStation)
    {
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        VisitFootprint(object, [this](int i, int j) { GetCell(i, j)->m_pipeType = WaterSystemCell::PipeLarge; });
        for (int i = static_cast<int>(x - 1.0f); static_cast<float>(i) <= x + w; ++i)
        {
            for (int j = static_cast<int>(y - 1.0f); static_cast<float>(j) <= y + h; ++j)
                DeterminePipeLinks(i, j);
        }
        return;
    }
    if (object->m_type != WorldObject::TypePipeLarge && object->m_type != WorldObject::TypePipeSmall)
        return;
    const int x = static_cast<int>(object->m_pos.x);
    const int y = static_cast<int>(object->m_pos.y);
    WaterSystemCell* cell = GetCell(x, y);
    // A large pipe is never narrowed nor laid twice: the object stays.
    if (cell->m_pipeType == WaterSystemCell::PipeLarge)
        return;
    cell->m_pipeType =
        object->m_type == WorldObject::TypePipeLarge ? WaterSystemCell::PipeLarge : WaterSystemCell::PipeSmall;
    for (int i = -1; i <= 1; ++i)
    {
        for (int j = -1; j <= 1; ++j)
            DeterminePipeLinks(static_cast<int>(object->m_pos.x + i), static_cast<int>(object->m_pos.y + j));
    }
    object->m_delete = true;
}

void WaterSystem::NotifyUtilityDestroyed(WorldObject* object)
{
    if (object && object->m_type == WorldObject::TypePipeValve)
        OpenValve(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y));
}

bool WaterSystem::RequireWater(int x, int y, float amount)
{
    if (!TheWorld()->m_enabledWater)
        return true;
    WaterSystemCell* cell = FlowCell(x, y);
    if (cell->m_demand == 0.0f && amount != 0.0f && InWorld(x, y))
        m_demanded.push_back(WorldPosition(x, y));
    cell->m_demand = amount;
    return cell->m_pressure.Mag() >= amount;
}

bool WaterSystem::RequiresWater(int objectType)
{
    return objectType == WorldObject::TypeShowerHead || objectType == WorldObject::TypeToilet ||
           objectType == WorldObject::TypeLaundryMachine || objectType == WorldObject::TypeSprinkler;
}

namespace
{

// Whether the cell links back to the neighbour a push of (dx, dy) came from.
bool LinksBack(const WaterSystemCell& cell, int dx, int dy)
{
    if (dx == 1 && dy == 0)
        return cell.m_left;
    if (dx == 0 && dy == 1)
        return cell.m_up;
    if (dx == -1 && dy == 0)
        return cell.m_right;
    if (dx == 0 && dy == -1)
        return cell.m_down;
    return false;
}

}  // namespace

void WaterSystem::ProvideWater(int x, int y, int fromX, int fromY, float amount)
{
    const int dx = x - fromX;
    const int dy = y - fromY;
    WaterSystemCell* cell = FlowCell(x, y);
    if (!LinksBack(*cell, dx, dy))
    {
        LeakWater(x, y, amount, true);
        return;
    }
    // The strongest single push of an update wins; pushes do not add up.
    const Vector2 push(static_cast<float>(dx) * amount, static_cast<float>(dy) * amount);
    if (push.Mag() > cell->m_incoming.Mag())
        cell->m_incoming = push;
}

void WaterSystem::ProvideInRowOrder(int x, int y, int fromX, int fromY, float amount)
{
    // Off the map no floor gets wet.
    if (!InWorld(x, y))
        return;
    const int dx = x - fromX;
    const int dy = y - fromY;
    WaterSystemCell& cell = CellAt(x, y);
    if (!LinksBack(cell, dx, dy))
    {
        m_heldLeaks.push_back(HeldLeak{fromX * m_height + fromY, x, y, amount});
        return;
    }
    // The column order brings pushes from the left, from above, from below
    // and from the right, in that turn.
    const int8_t turn = dx == 1 ? 0 : dy == 1 ? 1 : dy == -1 ? 2 : 3;
    int8_t& held = m_pushTurns[static_cast<size_t>(x) + static_cast<size_t>(y) * m_width];
    const Vector2 push(static_cast<float>(dx) * amount, static_cast<float>(dy) * amount);
    const float pushed = push.Mag();
    const float incoming = cell.m_incoming.Mag();
    if (pushed > incoming || (pushed == incoming && turn < held))
    {
        cell.m_incoming = push;
        held = turn;
    }
}

void WaterSystem::LeakWater(int x, int y, float amount, bool playSound)
{
    // Off the map there is no floor to wet.
    if (!InWorld(x, y))
        return;
    WaterLeak* leak = nullptr;
    for (int i = 0; i < m_leaks.Size() && !leak; ++i)
    {
        if (m_leaks[i]->m_x == x && m_leaks[i]->m_y == y)
            leak = m_leaks[i];
    }
    if (!leak)
    {
        leak = new WaterLeak(x, y);
        m_leaks.PutData(leak);
    }
    leak->m_life = WaterLeak::Lifetime;
    if (leak->m_soundGroup == -1 && playSound)
        leak->m_soundGroup = PlayUtilitiesEvent("WaterLeak", static_cast<float>(x), static_cast<float>(y));
    WaterSystemCell& cell = CellAt(x, y);
    cell.m_leak = std::max(cell.m_leak, amount);
    if (cell.m_water <= WaterSystem::DryWater)
        NotifyWaterInCell(x, y);
}

void WaterSystem::ToggleValve(int x, int y, bool open)
{
    AppDebugOut("Toggle valve %d %d\n", x, y);
    const int index = m_closedValves.FindData(WorldPosition(x, y));
    if (index != -1 && open)
    {
        m_closedValves.RemoveData(index);
        PlayUtilitiesEvent("WaterValveOpen", x + 0.5f, y + 0.5f);
    }
    else if (index == -1 && !open)
    {
        m_closedValves.PutData(WorldPosition(x, y));
        PlayUtilitiesEvent("WaterValveClose", x + 0.5f, y + 0.5f);
    }
}

void WaterSystem::OpenValve(int x, int y)
{
    const int index = m_closedValves.FindData(WorldPosition(x, y));
    if (index != -1)
        m_closedValves.RemoveData(index);
}

bool WaterSystem::IsValveClosed(int x, int y) const
{
    return m_closedValves.FindData(WorldPosition(x, y)) != -1;
}
