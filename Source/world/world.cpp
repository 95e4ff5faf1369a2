/*
 * Owns the simulation state: the cell grid, the slot arrays of objects and rooms, and every
 * subsystem. The constructor builds the systems and registers the saved keys. Initialise sizes the
 * grid and lets each system set itself up for it, and Update advances the clock, ticks the systems
 * in a fixed order, updates objects and rooms, and evaluates one room's requirements per call.
 * Queries over cells, zones, rooms, sectors and neighbour rings clip their ranges to the grid and
 * read cell object lists, using a per-cell people index for entity searches. A change map records
 * changed cells until ClearScratched, and stacking marks merged objects for deletion, which the
 * object pass carries out.
 */
#include "world/world.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "debug/debug_utils.h"
#include "performance_test.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/people/biography_generator.h"
#include "world/facilities/cctv_system.h"
#include "world/work/construction_system.h"
#include "world/security/contraband_system.h"
#include "world/security/danger_map.h"
#include "world/people/entity.h"
#include "world/people/entity_needs_library.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/work/finance_system.h"
#include "world/security/gang_system.h"
#include "world/grant_system.h"
#include "world/grid_navigation_system.h"
#include "world/facilities/growth_system.h"
#include "world/people/guard.h"
#include "world/security/influence_system.h"
#include "world/people/intake_system.h"
#include "world/facilities/light_map.h"
#include "world/security/marker_system.h"
#include "world/material_library.h"
#include "world/security/misconduct_system.h"
#include "world/object_prefetch.h"
#include "world/objective_system.h"
#include "world/security/patrol_system.h"
#include "world/work/penalty_system.h"
#include "world/polaroid_system.h"
#include "world/facilities/power_system.h"
#include "world/people/prisoner.h"
#include "world/work/production_system.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/security/squad_system.h"
#include "world/stack.h"
#include "world/work/supply_chain.h"
#include "world/people/thermometer.h"
#include "world/security/visibility_system.h"
#include "world/people/visitation_system.h"
#include "world/facilities/water_system.h"
#include "world/work/work_queue.h"
#include "world/world_object.h"
#include "world/world_access.h"

// Which room slot Update evaluates next. Being static, it is shared by every world.
int World::s_roomEvaluationCursor = 0;

namespace
{
// The serial of the last world made.
std::atomic<uint64_t> s_lastWorldSerial{0};

// Damage at which an entity needs a doctor.
constexpr float kMedicalAttentionDamage = 0.25f;
// Two attackers count fully only this close to the victim, and in its sector.
constexpr float kAttackerNearDistance = 10.0f;

std::string FormatTimeIndex(double time)
{
    // The shortest text that reads back as exactly the same double.
    char text[32];
    // The 32-byte buffer holds the shortest form of any double, so result.ptr marks the end of the
    // written text.
    auto result = std::to_chars(text, text + sizeof(text), time);
    return std::string(text, result.ptr);
}

// The integer cell of a float coordinate, truncated towards zero as the
// callers want; a coordinate no cell can have (NaN, or far beyond any grid)
// becomes -1, which is off every grid.
int TruncCoord(float v)
{
    // The negated test also catches NaN, for which both comparisons are false. For example, 3.7
    // gives 3, -0.5 gives 0, and 2e9 gives -1.
    if (!(v > -1.0e9f && v < 1.0e9f))
        return -1;
    return static_cast<int>(v);
}

// [from, to] clipped to [0, limit - 1], false when nothing is left. Bounds
// are 64-bit so that callers can add offsets to ints without overflow.
bool ClipRange(long long from, long long to, int limit, int& clippedFrom, int& clippedTo)
{
    // With a limit of 4, the range -2..5 becomes 0..3 and 6..9 gives false.
    if (from < 0)
        from = 0;
    if (to > limit - 1)
        to = limit - 1;
    if (from > to)
        return false;
    clippedFrom = static_cast<int>(from);
    clippedTo = static_cast<int>(to);
    return true;
}

bool BlocksMovement(const WorldCell* cell)
{
    return cell->GetMaterial()->m_blockMovement;
}

void AppendUnique(LList<ObjectId>& list, const ObjectId& id)
{
    // Keeps the list free of duplicates at the cost of a linear search for each append.
    if (list.FindData(id) == -1)
        list.PutDataAtEnd(id);
}

void TriggerWorldSound(const char* objectType, const char* eventName)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(objectType, eventName);
}

void StopWorldSounds(const char* fullEventName)
{
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(SoundObjectId(), fullEventName);
}

// The id of the first object or room with exactly that name; an empty name
// names nothing.
template <class T>
ObjectId FindByName(const DArray<T*>& slots, const std::string& name)
{
    if (name.empty())
        return ObjectId();
    for (int i = 0; i < slots.Size(); ++i)
    {
        if (slots.ValidIndex(i) && slots[i]->m_name == name)
            return slots[i]->m_id;
    }
    return ObjectId();
}

// The slot is freed before its object or room is deleted, so that nothing
// finds the thing by its id while its destructor runs.
template <class T>
void FreeAndDelete(DArray<T*>& slots, int index)
{
    T* thing = slots[index];
    slots.RemoveData(index);
    delete thing;
}

template <class T>
void FreeAndDeleteAll(DArray<T*>& slots)
{
    for (int i = 0; i < slots.Size(); ++i)
    {
        if (slots.ValidIndex(i))
            FreeAndDelete(slots, i);
    }
    // Empty resets the array once every used slot has been freed.
    slots.Empty();
}
}  // namespace

// --- lifecycle -----------------------------------------------------------------

World::World() : m_serial(++s_lastWorldSerial)
{
    // In this order: later systems' constructors may rely on earlier ones.
    m_workQueue = std::make_unique<WorkQueue>();
    m_materialLibrary = std::make_unique<MaterialLibrary>();
    m_navigationSystem = std::make_unique<GridNavigationSystem>();
    m_regime = std::make_unique<Regime>();
    m_supplyChain = std::make_unique<Supplychain>();
    m_financeSystem = std::make_unique<FinanceSystem>();
    m_escapeMap = std::make_unique<EscapeMap>();
    m_lightMap = std::make_unique<LightMap>();
    m_dangerMap = std::make_unique<DangerMap>();
    m_powerSystem = std::make_unique<PowerSystem>();
    m_objectiveSystem = std::make_unique<ObjectiveSystem>();
    m_grantSystem = std::make_unique<GrantSystem>();
    m_effectsSystem.reset(NewEffectsSystem(m_timeIndex));
    m_misconductSystem = std::make_unique<MisconductSystem>();
    m_growthSystem = std::make_unique<GrowthSystem>();
    m_gangSystem = std::make_unique<GangSystem>();
    m_patrolSystem = std::make_unique<PatrolSystem>();
    m_constructionSystem = std::make_unique<ConstructionSystem>();
    m_penaltySystem = std::make_unique<PenaltySystem>();
    m_visibilitySystem = std::make_unique<VisibilitySystem>();
    m_waterSystem = std::make_unique<WaterSystem>();
    m_intakeSystem = std::make_unique<IntakeSystem>();
    m_researchSystem = std::make_unique<ResearchSystem>();
    m_productionSystem = std::make_unique<ProductionSystem>();
    m_entityNeedsLibrary = std::make_unique<EntityNeedsLibrary>();
    m_influenceSystem = std::make_unique<InfluenceSystem>();
    m_polaroidSystem = std::make_unique<PolaroidSystem>();
    m_sectorSystem = std::make_unique<SectorSystem>();
    m_squadSystem = std::make_unique<SquadSystem>();
    m_cctvSystem = std::make_unique<CctvSystem>();
    m_markerSystem = std::make_unique<MarkerSystem>();
    m_visitationSystem = std::make_unique<VisitationSystem>();
    m_thermometer = std::make_unique<Thermometer>();
    m_escapeTunnelManager = std::make_unique<EscapeTunnelManager>();
    m_biographyGenerator = std::make_unique<BiographyGenerator>();
    m_contrabandSystem = std::make_unique<ContrabandSystem>();

    // The saved text of the clock starts out matching the constructed time index.
    m_timeIndexSaved = FormatTimeIndex(m_timeIndex);

    // Each key binds a save-file name to a member. m_registry reads and writes them all in
    // ReadKeys and WriteKeys.
    m_registry.RegisterData("Version", &m_version);
    m_registry.RegisterData("NumCellsX", &m_numCellsX);
    m_registry.RegisterData("NumCellsY", &m_numCellsY);
    m_registry.RegisterData("OriginX", &m_originX);
    m_registry.RegisterData("OriginY", &m_originY);
    m_registry.RegisterData("OriginW", &m_originW);
    m_registry.RegisterData("OriginH", &m_originH);
    m_registry.RegisterData("TimeIndex", &m_timeIndexSaved);
    m_registry.RegisterData("TimeWarpFactor", &m_timeWarpFactor);
    m_registry.RegisterData("GameOver", &m_gameOver);
    m_registry.RegisterData("RandomSeed", &m_randomSeed);
    // The object id counter is saved with the world, and ReadKeys validates it right after
    // reading.
    ObjectId::RegisterStaticData(m_registry, "ObjectId.next");
    m_registry.RegisterData("EnabledElectricity", &m_enabledElectricity);
    m_registry.RegisterData("EnabledWater", &m_enabledWater);
    m_registry.RegisterData("EnabledFood", &m_enabledFood);
    m_registry.RegisterData("EnabledMisconduct", &m_enabledMisconduct);
    m_registry.RegisterData("EnabledGangs", &m_enabledGangs);
    m_registry.RegisterData("EnabledDecay", &m_enabledDecay);
    m_registry.RegisterData("EnabledFoundations", &m_enabledFoundations);
    m_registry.RegisterData("EnabledVisibility", &m_enabledVisibility);
    m_registry.RegisterData("EnabledIntake", &m_enabledIntake);
    m_registry.RegisterData("EnabledNeeds", &m_enabledNeeds);
    m_registry.RegisterData("EnabledEscapeTunnels", &m_enabledEscapeTunnels);
    m_registry.RegisterData("ImmediateFoundations", &m_immediateFoundations);
    m_registry.RegisterData("ImmediateTerrain", &m_immediateTerrain);
    m_registry.RegisterData("ImmediateObjects", &m_immediateObjects);
    m_registry.RegisterData("ImmediateMaterials", &m_immediateMaterials);
    m_registry.RegisterData("GenerateLakes", &m_generateLakes);
    m_registry.RegisterData("ObjectsCentreAligned", &m_objectsCentreAligned);
    m_registry.RegisterData("TestNeed", &m_testNeed);
    // The value of TestNeed is given the needs library's names, one for each of its NumNeeds
    // values.
    m_registry.ProvideEnum("TestNeed", EntityNeedsLibrary::NumNeeds, EntityNeedsLibrary::s_needNames);
    m_registry.RegisterData("FoodQuantity", &m_foodQuantity);
    m_registry.RegisterData("FoodVariation", &m_foodVariation);
    m_registry.RegisterData("AutoRepair", &m_autoRepair);
    m_registry.RegisterData("OnlyGuardsOpenDoors", &m_onlyGuardsOpenDoors);
    m_registry.RegisterData("DoorsLockedDown", &m_doorsLockedDown);
    m_registry.RegisterData("BioVersions", &m_bioVersions);
    // The intake system adds its own keys to the same registry.
    m_intakeSystem->RegisterData(m_registry);
}

// Deletes objects before rooms, then the grid buffers and any performance test, all while
// TheWorld() names this world. Afterwards the previous world pointer is restored, or cleared when
// it was this world.
World::~World()
{
    // Objects and rooms reach the world through TheWorld() while they go (they
    // leave their cells, tell the needs library): make sure it names this
    // world, whichever world the application points at.
    World* current = TheWorld();
    SetTheWorld(this);

    FreeAndDeleteAll(m_objects);
    FreeAndDeleteAll(m_rooms);

    delete[] m_cells;
    m_cells = nullptr;
    delete[] m_changeMap;
    m_changeMap = nullptr;
    delete m_performanceTest;
    m_performanceTest = nullptr;

    // The member systems then go in the reverse order of their
    // construction, the registry last, as members.
    SetTheWorld(current == this ? nullptr : current);
}

// Sets up the grid once. A size outside 0..MaxCellsPerSide on either side becomes 0 x 0. The
// cells, the change map and the people index each get width * height entries, and every system
// then initialises against the new size; the construction system is given the size directly.
void World::Initialise(int width, int height)
{
    // A second grid would orphan every system's grid-sized buffers.
    AppAssert(m_cells == nullptr);
    if (width < 0 || height < 0 || width > MaxCellsPerSide || height > MaxCellsPerSide)
    {
        AppDebugOut("World ERROR : refused a grid of %d x %d cells, using 0 x 0\n", width, height);
        width = 0;
        height = 0;
    }
    m_numCellsX = width;
    m_numCellsY = height;
    int count = width * height;
    m_cells = new WorldCell[count];
    m_changeMap = new unsigned char[count];
    m_cellPeople.Reset(count);
    // Everything starts marked as changed, so the first readers of the change map see every cell
    // as new.
    ScratchAll(true);
    AppDebugOut("World Initialised to size %d x %d cells\n", width, height);

    m_navigationSystem->Initialise();
    m_escapeMap->Initialise();
    m_lightMap->Initialise();
    m_dangerMap->Initialise();
    m_financeSystem->Initialise();
    m_growthSystem->Initialise();
    m_patrolSystem->Initialise();
    m_gangSystem->Initialise();
    m_visibilitySystem->Initialise();
    m_waterSystem->Initialise();
    m_powerSystem->Initialise();
    m_intakeSystem->Initialise();
    m_researchSystem->Initialise();
    m_productionSystem->Initialise();
    m_influenceSystem->Initialise();
    m_escapeTunnelManager->Initialise();
    m_polaroidSystem->Initialise();
    m_objectiveSystem->Initialise();
    m_sectorSystem->Initialise();
    m_grantSystem->Initialise();
    m_cctvSystem->Initialise();
    m_biographyGenerator->Initialise();
    m_contrabandSystem->Initialise();
    m_constructionSystem->Initialise(width, height);
}

void World::Update(float dt)
{
    // The clock is a double advanced by dt times the time warp, so dt 0.1 at a warp of 2 adds 0.2.
    m_timeIndex += static_cast<double>(dt) * m_timeWarpFactor;

    m_workQueue->Update(dt);
    m_regime->Update(dt);
    m_supplyChain->Update(dt);
    m_financeSystem->Update(dt);
    m_objectiveSystem->Update(dt);
    UpdateEffectsSystem(*m_effectsSystem, dt);
    m_growthSystem->Update(dt);
    m_patrolSystem->Update(dt);
    m_penaltySystem->Update(dt);
    m_researchSystem->Update(dt);
    m_misconductSystem->Update(dt);
    m_visitationSystem->Update(dt);
    m_thermometer->Update(dt);
    m_intakeSystem->Update(dt);
    m_contrabandSystem->Update(dt);
    // Water, gangs and escape tunnels are updated only when their feature is enabled; the other
    // systems run every tick.
    if (m_enabledWater)
        m_waterSystem->Update(dt);
    if (m_enabledGangs)
        m_gangSystem->Update(dt);
    if (m_enabledEscapeTunnels)
        m_escapeTunnelManager->Update(dt);
    m_escapeMap->Update();
    m_lightMap->Update();
    m_dangerMap->Update();
    m_visibilitySystem->Update(dt);
    m_powerSystem->Update(dt);
    m_productionSystem->Update(dt);
    m_entityNeedsLibrary->Update(dt);
    m_influenceSystem->Update(dt);
    m_polaroidSystem->Update();
    m_squadSystem->Update(dt);
    m_cctvSystem->Update();
    m_markerSystem->Update();

    // These tallies are rebuilt from zero by CountObject during the object pass below.
    m_numNeedMedicalAttention = 0;
    m_numDeadBodies = 0;
    m_numAvailableGuards = 0;
    {
        ProfileObject profile("Objects");
        m_accessibleRooms.clear();
        // GetAccessableRoom caches answers only while this flag is set, and the cache is emptied
        // first, so lookups during one object pass share results and none outlive it.
        m_rememberAccessibleRooms = true;
        // The size is read again every step: objects added during the pass
        // are updated in it too.
        for (int i = 0; i < m_objects.Size(); ++i)
        {
            // One ahead is enough: each update takes long enough to fetch the next.
            PrefetchObjectForUpdate(m_objects, i + 1);
            if (!m_objects.ValidIndex(i))
                continue;
            WorldObject* object = m_objects[i];
            // Each object is counted before its own update, so the tallies reflect its state at
            // the start of its turn.
            CountObject(object);
            {
                int type = object->m_type;
                // A type outside the name table is profiled as Unknown instead of indexing past
                // the table.
                ProfileObject typeProfile(type >= 0 && type < WorldObject::NumObjects ? WorldObject::s_objectNames[type]
                                                                                       : "Unknown");
                object->Update(dt);
            }
            // The update may have removed the object itself.
            if (m_objects.ValidIndex(i) && m_objects[i] == object && object->m_delete)
                FreeAndDelete(m_objects, i);
        }
        m_rememberAccessibleRooms = false;
    }

    {
        ProfileObject profile("Rooms");
        m_numCompleteCells = 0;
        for (int i = 0; i < m_rooms.Size(); ++i)
        {
            if (!m_rooms.ValidIndex(i))
                continue;
            Room* room = m_rooms[i];
            room->Update(dt);
            // A cell-type room counts as complete unless its requirements failed.
            if (room->m_roomType == MaterialLibrary::ZoneCell && !room->m_requirementsFailed)
                ++m_numCompleteCells;
        }
    }

    // Staff are all entity types on site except prisoners, avatars and actors, read from the
    // supply chain's counts.
    m_numStaff = 0;
    for (int type = 0; type < WorldObject::NumObjects; ++type)
    {
        if (WorldObject::IsEntity(type) && type != WorldObject::TypeEntityPrisoner &&
            type != WorldObject::TypeEntityAvatar && type != WorldObject::TypeEntityActor)
            m_numStaff += m_supplyChain->m_onSite[type];
    }

    // Requirements are checked for one room slot per tick in turn: with 3 slots the cursor runs 0,
    // 1, 2, 0, and an empty slot simply uses up a turn.
    int cursor = s_roomEvaluationCursor;
    if (m_rooms.ValidIndex(cursor))
        m_rooms[cursor]->EvaluateRequirements();
    s_roomEvaluationCursor = cursor + 1 < m_rooms.Size() ? cursor + 1 : 0;

    // The performance test is deleted once its Update returns true.
    if (m_performanceTest && m_performanceTest->Update())
    {
        delete m_performanceTest;
        m_performanceTest = nullptr;
    }
}

int World::CountObjectsOfType(int type) const
{
    int count = 0;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (m_objects.ValidIndex(i) && m_objects[i]->m_type == type)
            ++count;
    }
    return count;
}

// Counts entities only. Damage at or above DeadDamage adds a body, and damage above
// kMedicalAttentionDamage adds a patient. A guard with no station and no active patrol who is not
// incapacitated counts as available.
void World::CountObject(WorldObject* object)
{
    if (!WorldObject::IsEntity(object->m_type))
        return;
    if (object->m_damage >= Entity::DeadDamage)
        ++m_numDeadBodies;
    else if (object->m_damage > kMedicalAttentionDamage)
        ++m_numNeedMedicalAttention;

    if (object->m_type != WorldObject::TypeEntityGuard)
        return;
    auto* guard = dynamic_cast<Guard*>(object);
    if (guard && !guard->m_station.IsValid() && !guard->m_patrol.IsActive() && !guard->IsIncapacitated())
        ++m_numAvailableGuards;
}

// Runs only once, and the music plays only when no campaign is running.
void World::SetGameOver()
{
    if (m_gameOver)
        return;
    AppDebugOut("World GameOver event\n");
    if (!IsCampaignRunning())
        TriggerWorldSound("_Music", "CompanyLogo");
    m_gameOver = true;
}

// Ending a lockdown plays the stop event and stops any start sound still playing. Starting one
// plays the start event and notifies every entity.
void World::ToggleLockdown()
{
    if (m_doorsLockedDown)
    {
        TriggerWorldSound("_World", "LockdownStop");
        StopWorldSounds("_World LockdownStart");
        m_doorsLockedDown = false;
        return;
    }
    TriggerWorldSound("_World", "LockdownStart");
    m_doorsLockedDown = true;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (!m_objects.ValidIndex(i) || !WorldObject::IsEntity(m_objects[i]->m_type))
            continue;
        if (auto* entity = dynamic_cast<Entity*>(m_objects[i]))
            entity->NotifyLockdown();
    }
}

// The sound is chosen from the regime's current activity before toggling: during lockdown activity
// the stop event plays, otherwise the start event.
void World::ToggleBangup()
{
    if (m_regime->m_currentActivity == Regime::ActivityLockdown)
    {
        TriggerWorldSound("_World", "BangupStop");
        StopWorldSounds("_World BangupStart");
    }
    else
    {
        TriggerWorldSound("_World", "BangupStart");
    }
    m_regime->ToggleLockdown();
}

// --- the world's own keys ------------------------------------------------------

void World::WriteKeys(Directory* root)
{
    // The version and bio version are stamped again on every write, and the clock text is
    // refreshed from the double.
    m_version = "alpha-13";
    m_bioVersions = BioVersion;
    m_timeIndexSaved = FormatTimeIndex(m_timeIndex);
    m_registry.Write(root, true);
    // The registry holds no doubles: it wrote the clock as text, which goes
    // back as a number with every digit the double needs.
    if (DirectoryData* item = root->GetData("TimeIndex"))
        item->SetExactNumber(m_timeIndex);
}

void World::ReadKeys(Directory* root)
{
    m_registry.Read(root);
    // The id counter has just been read by the registry and is checked straight away.
    ObjectId::ValidateCounter();

    // The clock is read from the item's own text: the registry would pass
    // it through a float and lose the minutes of a long game.
    DirectoryData* item = root->GetData("TimeIndex");
    if (!item)
        return;
    const std::string& text = item->GetString();
    double time = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), time);
    // A parse counts only when the whole text is used, so text like 12.5x fails.
    bool parsed = !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
    // A tree made in memory holds a number with no text.
    if (!parsed && text.empty() &&
        (item->GetType() == DirectoryData::TypeInt || item->GetType() == DirectoryData::TypeFloat))
    {
        time = item->ToNumber();
        parsed = true;
    }
    // Infinity and NaN are refused, as well as text that does not parse.
    if (!parsed || !std::isfinite(time))
    {
        AppDebugOut("World ERROR : TimeIndex '%s' is no time, using %g\n", text.c_str(),
                    static_cast<double>(DefaultTimeIndex));
        time = DefaultTimeIndex;
    }
    m_timeIndex = time;
}

// --- grid and cells ------------------------------------------------------------

WorldCell* World::CellAt(long long x, long long y)
{
    // Coordinates are 64-bit, so callers can add offsets without overflow. Any position off the
    // grid, such as (-1, 0) or (width, 0), returns the shared outside cell.
    if (x >= 0 && y >= 0 && x < m_numCellsX && y < m_numCellsY)
        return &m_cells[x + y * m_numCellsX];
    return GetOutsideCell();
}

WorldCell* World::GetOutsideCell()
{
    WorldCell* outside = &WorldCell::s_outsideCell;
    if (!outside->IsPristine())
    {
        // Every reader must see the defaults, whatever a stray writer did.
        AppDebugOut("World WARNING : the cell outside the grid was changed; restored\n");
        outside->RestoreDefaults();
    }
    return outside;
}

// Compares all nine cells of the 3 x 3 block, centre included. Cells off the grid are compared
// using the outside cell's material.
bool World::NeighboursHaveSameMaterial(int x, int y)
{
    int material = GetCell(x, y)->m_material;
    for (long long dx = -1; dx <= 1; ++dx)
    {
        for (long long dy = -1; dy <= 1; ++dy)
        {
            if (CellAt(x + dx, y + dy)->m_material != material)
                return false;
        }
    }
    return true;
}

// An indoor cell is an edge when any of its eight neighbours is not indoor; with wallsOnly it must
// also block movement. Neighbours off the grid are read from the outside cell.
bool World::IsBuildingEdge(int x, int y, bool wallsOnly)
{
    WorldCell* cell = GetCell(x, y);
    if (!cell->m_indoor || (wallsOnly && !BlocksMovement(cell)))
        return false;
    for (long long dx = -1; dx <= 1; ++dx)
    {
        for (long long dy = -1; dy <= 1; ++dy)
        {
            if ((dx != 0 || dy != 0) && !CellAt(x + dx, y + dy)->m_indoor)
                return true;
        }
    }
    return false;
}

// Blocked either by the cell's own material or by obstructions the navigation system calls
// impassable for this entity.
bool World::IsCellBlocked(int x, int y, Entity* entity)
{
    WorldCell* cell = GetCell(x, y);
    if (BlocksMovement(cell))
        return true;
    bool slow = false;
    return m_navigationSystem->ObstructionsImpassable(*cell, slow, entity);
}

void World::GetRoadPosition(int& x, int& y) const
{
    // Origins come from files: keep a wild one from overflowing.
    long long roadX = static_cast<long long>(m_originX) + m_originW - RoadOffsetX;
    x = roadX < INT_MIN ? INT_MIN : roadX > INT_MAX ? INT_MAX : static_cast<int>(roadX);
    y = RoadY;
}

// Marks the cell, or with neighbours the 3 x 3 block around it, in the change map, clipped to the
// grid. A cell entirely off the grid marks nothing and raises no flag. The walls and materials
// flags are raised only when asked for and stay set until ClearScratched.
void World::NotifyScratched(int x, int y, bool neighbours, bool walls, bool materials)
{
    int reach = neighbours ? 1 : 0;
    int x0, x1, y0, y1;
    if (!ClipRange(static_cast<long long>(x) - reach, static_cast<long long>(x) + reach, m_numCellsX, x0, x1) ||
        !ClipRange(static_cast<long long>(y) - reach, static_cast<long long>(y) + reach, m_numCellsY, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
            m_changeMap[cx + cy * m_numCellsX] = 1;
    }
    m_cellsChanged = true;
    if (walls)
        m_wallsChanged = true;
    if (materials)
        m_materialsChanged = true;
}

// Returns false whenever no change has been recorded since the last clear, without reading the
// map.
bool World::IsScratched(int x, int y) const
{
    return m_cellsChanged && ValidCell(x, y) && m_changeMap[x + y * m_numCellsX] != 0;
}

// The walls flag is set to the argument rather than only raised, so ScratchAll(false) clears a
// pending walls change.
void World::ScratchAll(bool walls)
{
    if (m_changeMap)
        std::memset(m_changeMap, 1, static_cast<size_t>(m_numCellsX) * m_numCellsY);
    m_cellsChanged = true;
    m_materialsChanged = true;
    m_roomsChanged = true;
    m_wallsChanged = walls;
}

// The map is zeroed only when something was marked, which avoids a full clear on ticks where
// nothing changed.
void World::ClearScratched()
{
    if (m_cellsChanged)
    {
        if (m_changeMap)
            std::memset(m_changeMap, 0, static_cast<size_t>(m_numCellsX) * m_numCellsY);
        m_cellsChanged = false;
    }
    m_wallsChanged = false;
    m_roomsChanged = false;
    m_materialsChanged = false;
}

// --- objects -------------------------------------------------------------------

void World::AddObject(WorldObject* object)
{
    if (!object)
    {
        AppDebugOut("World ERROR : AddObject was given no object\n");
        return;
    }
    // The slot index becomes part of the id, which is how GetObject and RemoveObject find the
    // object again through m_index. Initialise runs only after the id exists.
    int index = m_objects.PutData(object);
    object->m_id.CreateId(index);
    object->Initialise();
}

void World::RemoveObject(const ObjectId& id)
{
    // Deletes the object only when GetObject finds one for the id.
    if (GetObject(id))
        FreeAndDelete(m_objects, id.m_index);
}

// Returns the first object listed in the cell, or null.
WorldObject* World::GetObject(int x, int y)
{
    const DArray<ObjectId>& objects = GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (objects.ValidIndex(i))
            return GetObject(objects[i]);
    }
    return nullptr;
}

// A type of -1 matches any object in the cell.
ObjectId World::LookupObject(int x, int y, int type)
{
    const DArray<ObjectId>& objects = GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        WorldObject* object = GetObject(objects[i]);
        if (object && (type == -1 || object->m_type == type))
            return object->m_id;
    }
    return ObjectId();
}

ObjectId World::LookupObject(const ObjectId& roomId, int type)
{
    Room* room = GetRoom(roomId);
    // Only an object of exactly the type: -1 here is no wildcard.
    if (!room || type == -1)
        return ObjectId();
    for (int c = 0; c < room->m_cells.Size(); ++c)
    {
        ObjectId found = LookupObject(room->m_cells[c].x, room->m_cells[c].y, type);
        if (found.IsValid())
            return found;
    }
    return ObjectId();
}

ObjectId World::LookupObject(const std::string& name) const
{
    return FindByName(m_objects, name);
}

// Scans every object, measuring from the centre of cell (x, y); on a tie the first one found is
// kept. Returns an invalid id when no object of the type exists.
ObjectId World::GetNearestObject(int x, int y, int type) const
{
    Vector2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    float nearest = FLT_MAX;
    ObjectId found;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (!m_objects.ValidIndex(i) || m_objects[i]->m_type != type)
            continue;
        float distance = (m_objects[i]->m_pos - centre).Mag();
        if (distance < nearest)
        {
            nearest = distance;
            found = m_objects[i]->m_id;
        }
    }
    return found;
}

bool World::Matches(const ObjectId& id, int type) const
{
    // A type of -1 matches anything, even an id with no object behind it.
    if (type == -1)
        return true;
    WorldObject* object = GetObject(id);
    return object && object->m_type == type;
}

void World::GetNearbyObjects(float x, float y, float r, LList<ObjectId>& list, int type)
{
    // Columns from trunc(x - r) while the column is within x + r, the sums
    // taken in float as callers expect (0.1 + 0.9 reaches column 1); only
    // cells on the grid list anything, so the square is clipped to it first.
    double left = std::trunc(static_cast<double>(x - r));
    double right = std::floor(static_cast<double>(x + r));
    double top = std::trunc(static_cast<double>(y - r));
    double bottom = std::floor(static_cast<double>(y + r));
    // NaN coordinates fail these tests and list nothing.
    if (!(left <= right) || !(top <= bottom))
        return;
    int x0, x1, y0, y1;
    // Values are held within plus or minus 1e12 before they are converted to long long, so the
    // conversion always fits.
    auto clamp = [](double v) { return v < -1.0e12 ? -1.0e12 : v > 1.0e12 ? 1.0e12 : v; };
    if (!ClipRange(static_cast<long long>(clamp(left)), static_cast<long long>(clamp(right)), m_numCellsX, x0, x1) ||
        !ClipRange(static_cast<long long>(clamp(top)), static_cast<long long>(clamp(bottom)), m_numCellsY, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
            AppendCellObjects(cx, cy, list, type, false);
    }
}

template <typename Visit>
void World::VisitCellObjects(int x, int y, int type, Visit&& visit)
{
    // A search for people, such as a guard's look-out, need not read the
    // objects of the many cells that list nobody.
    if (type != -1 && WorldObject::IsEntity(type))
    {
        if (PeopleListed(x, y) == 0)
            return;
        // Only people match: the few a cell holds are kept apart from its list.
        auto visitMatching = [&](const ObjectId& id) {
            if (Matches(id, type))
                visit(id);
        };
        // When VisitPeople returns false the index cannot serve this cell, and the cell's full
        // object list is scanned instead.
        if (m_cellPeople.VisitPeople(x + y * m_numCellsX, visitMatching))
            return;
    }
    const DArray<ObjectId>& objects = GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (objects.ValidIndex(i) && Matches(objects[i], type))
            visit(objects[i]);
    }
}

// With once set, an object already in the list is not appended again, at the cost of a linear
// search for each id.
void World::AppendCellObjects(int x, int y, LList<ObjectId>& list, int type, bool once)
{
    VisitCellObjects(x, y, type, [&](const ObjectId& id) {
        if (once)
            AppendUnique(list, id);
        else
            list.PutDataAtEnd(id);
    });
}

// Each object is appended once even when it lies on several of the room's cells. An unknown room
// adds nothing.
void World::GetObjectsInRoom(const ObjectId& roomId, LList<ObjectId>& list, int type)
{
    Room* room = GetRoom(roomId);
    if (!room)
        return;
    for (int c = 0; c < room->m_cells.Size(); ++c)
        AppendCellObjects(room->m_cells[c].x, room->m_cells[c].y, list, type, true);
}

// Walks the sector's bounding box on the grid and keeps only the cells that IsWithinSector
// accepts.
void World::GetObjectsInSector(int sectorId, LList<ObjectId>& list, int type)
{
    Sector* sector = m_sectorSystem->GetSector(sectorId);
    if (!sector)
        return;
    // Cells off the grid list nothing, so the box is clipped to the grid.
    int x0, x1, y0, y1;
    if (!ClipRange(sector->m_topLeft.x, sector->m_bottomRight.x, m_numCellsX, x0, x1) ||
        !ClipRange(sector->m_topLeft.y, sector->m_bottomRight.y, m_numCellsY, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
        {
            if (m_sectorSystem->IsWithinSector(cx, cy, sectorId, false))
                AppendCellObjects(cx, cy, list, type, true);
        }
    }
}

// Visits the w by h block starting at (x, y), clipped to the grid. A w or h of zero or less visits
// nothing, because the range ends before it begins.
template <typename Visit>
void World::VisitZoneCells(int x, int y, int w, int h, Visit&& visit)
{
    int x0, x1, y0, y1;
    if (!ClipRange(x, static_cast<long long>(x) + w - 1, m_numCellsX, x0, x1) ||
        !ClipRange(y, static_cast<long long>(y) + h - 1, m_numCellsY, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
            visit(cx, cy);
    }
}

void World::GetObjectsInZone(int x, int y, int w, int h, LList<ObjectId>& list, int type)
{
    VisitZoneCells(x, y, w, h, [&](int cx, int cy) { AppendCellObjects(cx, cy, list, type, true); });
}

void World::GetObjectsInZone(int x, int y, int w, int h, std::vector<ObjectId>& list, int type)
{
    // The same zone query as above, collected into a vector and kept free of duplicates with
    // std::find.
    VisitZoneCells(x, y, w, h, [&](int cx, int cy) {
        VisitCellObjects(cx, cy, type, [&](const ObjectId& id) {
            if (std::find(list.begin(), list.end(), id) == list.end())
                list.push_back(id);
        });
    });
}

void World::GetPeopleInZone(int x, int y, int w, int h, std::vector<ObjectId>& list)
{
    // Every person kept for the zone is asked for before any is read, so
    // that their cache misses overlap rather than follow one another.
    VisitZoneCells(x, y, w, h, [&](int cx, int cy) {
        m_cellPeople.VisitPeople(cx + cy * m_numCellsX, [&](const ObjectId& id) {
            if (m_objects.ValidIndex(id.m_index))
                __builtin_prefetch(&m_objects[id.m_index]->m_id);
        });
    });
    VisitZoneCells(x, y, w, h, [&](int cx, int cy) {
        if (PeopleListed(cx, cy) == 0)
            return;
        auto append = [&](const ObjectId& id) {
            const WorldObject* object = GetObject(id);
            if (object && WorldObject::IsEntity(object->m_type) &&
                std::find(list.begin(), list.end(), id) == list.end())
                list.push_back(id);
        };
        // A cell the index cannot serve is scanned in full, still keeping entities only.
        if (!m_cellPeople.VisitPeople(cx + cy * m_numCellsX, append))
            VisitCellObjects(cx, cy, -1, append);
    });
}

void World::ListPerson(int x, int y, const ObjectId& id, int slot)
{
    // Positions off the grid are ignored by both listing and unlisting.
    if (ValidCell(x, y))
        m_cellPeople.List(x + y * m_numCellsX, id, slot);
}

void World::UnlistPerson(int x, int y, int slot)
{
    if (ValidCell(x, y))
        m_cellPeople.Unlist(x + y * m_numCellsX, slot);
}

// Appends the objects whose type template has any bit of mask set, and returns how many were
// appended.
int World::GetObjectsWithProperty(int x, int y, int mask, LList<ObjectId>& list)
{
    int appended = 0;
    const DArray<ObjectId>& objects = GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        WorldObject* object = GetObject(objects[i]);
        if (object && (MaterialLibrary::GetObject(object->m_type).m_properties & mask) != 0)
        {
            list.PutDataAtEnd(objects[i]);
            ++appended;
        }
    }
    return appended;
}

// The ring is the object's footprint grown by one cell on each side. A 2 x 1 object with left 3
// and top 5 gives columns 2..5 and rows 4..6.
bool World::GetNeighbourRing(const ObjectId& id, int& x0, int& x1, int& y0, int& y1)
{
    WorldObject* object = GetObject(id);
    if (!object)
        return false;
    float left, top, w, h;
    object->GetBounds(left, top, w, h);
    double first = std::trunc(static_cast<double>(left) - 1.0);
    double last = std::trunc(static_cast<double>(left) + w);
    double firstRow = std::trunc(static_cast<double>(top) - 1.0);
    double lastRow = std::trunc(static_cast<double>(top) + h);
    // A ring is only asked for around things on the grid; a footprint far
    // beyond it (bad data) has no neighbours worth walking to.
    double limit = 2.0 * MaxCellsPerSide;
    if (!(first >= -limit && last <= limit && firstRow >= -limit && lastRow <= limit && first <= last &&
          firstRow <= lastRow))
    {
        AppDebugOut("World ERROR : object %d has a footprint no ring fits around\n", id.m_uniqueId);
        return false;
    }
    x0 = static_cast<int>(first);
    x1 = static_cast<int>(last);
    y0 = static_cast<int>(firstRow);
    y1 = static_cast<int>(lastRow);
    return true;
}

template <class Visit>
void World::VisitNeighbourRing(const ObjectId& id, bool corners, Visit visit)
{
    int x0, x1, y0, y1;
    if (!GetNeighbourRing(id, x0, x1, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        bool edgeColumn = cx == x0 || cx == x1;
        for (int cy = y0; cy <= y1; ++cy)
        {
            // A side scores 1, a corner 2; the cells under the object 0.
            int score = (edgeColumn ? 1 : 0) + (cy == y0 || cy == y1 ? 1 : 0);
            if (score == 1 || (score == 2 && corners))
                visit(cx, cy);
            // Jumping to y1 - 1 lets the loop's increment land on the bottom row. With rows 4..6,
            // after row 4 cy becomes 5 and then steps to 6, so inner columns visit only the top
            // and bottom rows.
            if (!edgeColumn && cy == y0 && y1 > y0 + 1)
                cy = y1 - 1;  // skip the cells under the object
        }
    }
}

void World::GetNeighbourObjects(const ObjectId& id, LList<ObjectId>& list, bool corners)
{
    VisitNeighbourRing(id, corners, [&](int x, int y) { AppendCellObjects(x, y, list, -1, false); });
}

void World::GetEmptyNearbyCells(int x, int y, int r, LList<WorldPosition>& list)
{
    // A negative radius lists nothing. Radius 1 around (5, 5) checks the nine cells 4..6 by 4..6.
    if (r < 0)
        return;
    if (r > MaxCellsPerSide)
    {
        AppDebugOut("World WARNING : empty cells asked for within %d cells, searching %d\n", r, MaxCellsPerSide);
        r = MaxCellsPerSide;
    }
    for (long long cx = static_cast<long long>(x) - r; cx <= static_cast<long long>(x) + r; ++cx)
    {
        for (long long cy = static_cast<long long>(y) - r; cy <= static_cast<long long>(y) + r; ++cy)
        {
            // Positions must stay cell coordinates.
            if (cx < INT_MIN || cx > INT_MAX || cy < INT_MIN || cy > INT_MAX)
                continue;
            WorldCell* cell = CellAt(cx, cy);
            if (!BlocksMovement(cell) && !cell->ListsAnyObject())
                list.PutDataAtEnd(WorldPosition(static_cast<int>(cx), static_cast<int>(cy)));
        }
    }
}

void World::GetEmptyNeighbourCells(const ObjectId& id, LList<WorldPosition>& list, bool corners)
{
    // Lists the ring cells that neither block movement nor list any object.
    VisitNeighbourRing(id, corners, [&](int x, int y) {
        WorldCell* cell = GetCell(x, y);
        if (!BlocksMovement(cell) && !cell->ListsAnyObject())
            list.PutDataAtEnd(WorldPosition(x, y));
    });
}

// --- rooms ---------------------------------------------------------------------

void World::NotifyRoomScratched()
{
    // Any room change empties the accessible-room cache, as CreateRoom and RemoveRoom also do, so
    // no cached answer can name a room that has changed.
    m_roomsChanged = true;
    m_accessibleRooms.clear();
}

Room* World::CreateRoom()
{
    m_accessibleRooms.clear();
    auto* room = new Room;
    int index = m_rooms.PutData(room);
    room->m_id.CreateId(index);
    return room;
}

void World::RemoveRoom(const ObjectId& id)
{
    m_accessibleRooms.clear();
    if (GetRoom(id))
        FreeAndDelete(m_rooms, id.m_index);
}

// Returns the first room of that type in slot order, or null.
Room* World::GetRoom(int type) const
{
    for (int i = 0; i < m_rooms.Size(); ++i)
    {
        if (m_rooms.ValidIndex(i) && m_rooms[i]->m_roomType == type)
            return m_rooms[i];
    }
    return nullptr;
}

void World::GetRooms(int type, LList<ObjectId>& list) const
{
    for (int i = 0; i < m_rooms.Size(); ++i)
    {
        if (m_rooms.ValidIndex(i) && m_rooms[i]->m_roomType == type)
            list.PutDataAtEnd(m_rooms[i]->m_id);
    }
}

// Finds the first room of the type whose first cell has the same region colour as (x, y). The key
// is colour times NumZones plus type, so no two in-range types of one colour share a key. Answers,
// null included, are cached only during the object pass and only for types in range.
Room* World::GetAccessableRoom(int type, int x, int y) const
{
    const long long key =
        static_cast<long long>(m_sectorSystem->GetCell(x, y).m_regionColour) * MaterialLibrary::NumZones + type;
    const bool remember = m_rememberAccessibleRooms && type >= 0 && type < MaterialLibrary::NumZones;
    if (remember)
    {
        auto known = m_accessibleRooms.find(key);
        if (known != m_accessibleRooms.end())
            return known->second;
    }
    Room* found = nullptr;
    for (int i = 0; i < m_rooms.Size() && !found; ++i)
    {
        if (!m_rooms.ValidIndex(i))
            continue;
        Room* room = m_rooms[i];
        if (room->m_roomType != type || room->m_cells.Size() == 0)
            continue;
        const WorldPosition& first = room->m_cells[0];
        if (m_sectorSystem->SameRegionColour(first.x, first.y, x, y))
            found = room;
    }
    if (remember)
        m_accessibleRooms.emplace(key, found);
    return found;
}

ObjectId World::LookupRoom(const std::string& name) const
{
    return FindByName(m_rooms, name);
}

int World::GetRoomSecurityLevel(const ObjectId& roomId)
{
    Room* room = GetRoom(roomId);
    if (!room)
        return 0;
    int level = NoSecurityLevel;
    for (int c = 0; c < room->m_cells.Size(); ++c)
    {
        const WorldPosition& pos = room->m_cells[c];
        int doors = m_escapeMap->GetValue(pos.x, pos.y)->m_doors;
        if (doors < level)
            level = doors;
    }
    return level;
}

// --- people and piles ----------------------------------------------------------

int World::CountAttackers(const ObjectId& id)
{
    // Counts guards who are not dead or incapacitated, and free, unshackled, misbehaving
    // prisoners, whose target is the victim. Each counts 1 when in the same sector and nearer than
    // kAttackerNearDistance, otherwise 0.5, and the sum is truncated: three distant attackers give
    // 1.5, which becomes 1.
    WorldObject* victim = GetObject(id);
    if (!victim)
        return 0;
    int victimX = TruncCoord(victim->m_pos.x);
    int victimY = TruncCoord(victim->m_pos.y);
    auto contribution = [&](WorldObject* attacker) {
        bool near = m_sectorSystem->SameSector(victimX, victimY, TruncCoord(attacker->m_pos.x),
                                               TruncCoord(attacker->m_pos.y)) &&
                    (attacker->m_pos - victim->m_pos).Mag() < kAttackerNearDistance;
        return near ? 1.0f : 0.5f;
    };

    float total = 0.0f;
    for (int i = 0; i < m_objects.Size(); ++i)
    {
        if (!m_objects.ValidIndex(i))
            continue;
        WorldObject* object = m_objects[i];
        int type = object->m_type;
        if (type == WorldObject::TypeEntityGuard || type == WorldObject::TypeEntityRiotGuard)
        {
            auto* guard = dynamic_cast<Guard*>(object);
            if (guard && !guard->IsDead() && !guard->IsIncapacitated() && guard->m_targetObject == id)
                total += contribution(object);
        }
        if (type == WorldObject::TypeEntityPrisoner)
        {
            auto* prisoner = dynamic_cast<Prisoner*>(object);
            if (prisoner && !prisoner->IsIncapacitated() && !prisoner->m_shackled && prisoner->IsMisbehaving() &&
                prisoner->m_targetObject == id)
                total += contribution(object);
        }
    }
    return static_cast<int>(total);
}

void World::AssignPrisonerToCell(const ObjectId& prisonerId, const ObjectId& roomId)
{
    // Only prisoners are assigned, and only to cell, solitary or holding-cell rooms. An invalid or
    // unknown room id unassigns the prisoner.
    WorldObject* object = GetObject(prisonerId);
    auto* prisoner = object && object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object)
                                                                                  : nullptr;
    if (!prisoner)
        return;
    Room* room = GetRoom(roomId);
    bool ownCell = room && (room->m_roomType == MaterialLibrary::ZoneCell ||
                            room->m_roomType == MaterialLibrary::ZoneSolitary);
    if (room && !ownCell && room->m_roomType != MaterialLibrary::ZoneHoldingCell)
        return;

    // The old room may already belong to someone else (a later assignment
    // took it): only his own claim is given up.
    Room* oldRoom = GetRoom(prisoner->m_cell);
    if (oldRoom && oldRoom->m_entity == prisoner->m_id)
        oldRoom->m_entity.SetInvalid();

    // A cell or solitary room belongs to one prisoner, so a different occupant loses his cell and
    // is shackled. Holding cells record no owner.
    if (ownCell)
    {
        WorldObject* occupantObject = GetObject(room->m_entity);
        auto* occupant = occupantObject && occupantObject->m_type == WorldObject::TypeEntityPrisoner
                             ? dynamic_cast<Prisoner*>(occupantObject)
                             : nullptr;
        if (occupant && occupant != prisoner)
        {
            occupant->m_cell.SetInvalid();
            occupant->m_shackled = true;
        }
        room->m_entity = prisoner->m_id;
    }

    if (room)
        prisoner->m_cell = room->m_id;
    else
        prisoner->m_cell.SetInvalid();

    // Called on every successful reassignment, unassignment included.
    m_contrabandSystem->HandlePrisonerTransfer(prisoner);
}

bool World::CanJoinPile(WorldObject* object) const
{
    // An object may join a pile when it is not marked for deletion, is not being carried, and is
    // reserved by no job.
    return !object->m_delete && !object->IsBeingCarried() && m_workQueue->IsObjectAssignedToJob(object) == -1;
}

Stack* World::MakePile(const Vector2& pos, int contents, int subType)
{
    // A new pile starts with two items, the two objects it replaces in both callers. Returns null
    // when creation gives no Stack.
    auto* pile = dynamic_cast<Stack*>(WorldObject::Create(WorldObject::TypeStack));
    if (!pile)
        return nullptr;
    pile->m_pos = pos;
    pile->m_contents = contents;
    pile->m_subType = subType;
    AddObject(pile);
    pile->AddItems(2);
    return pile;
}

// Merges a dropped object with what lies in its cell. An existing pile of its type is preferred;
// otherwise a matching loose object is used, pile onto pile with the same contents, or two loose
// items into a new pile. Returns the id of the pile that now stands for the object, the object's
// own id when it cannot stack, and an invalid id when nothing merged.
ObjectId World::ConsiderStackingObject(const ObjectId& id)
{
    WorldObject* object = GetObject(id);
    // An object marked for deletion went into a pile already and stands for
    // nothing more: it is as good as gone.
    if (!object || object->m_delete || MaterialLibrary::GetObject(object->m_type).m_maxStackSize < 2)
        return id;

    const DArray<ObjectId>& listed = GetCell(TruncCoord(object->m_pos.x), TruncCoord(object->m_pos.y))->m_objects;
    WorldObject* loose = nullptr;
    Stack* pile = nullptr;
    for (int i = 0; i < listed.Size(); ++i)
    {
        if (!listed.ValidIndex(i))
            continue;
        WorldObject* other = GetObject(listed[i]);
        // Items of another sub-type (another ingredient, another shape of
        // rubble) never join the same pile.
        if (!other || other == object || other->m_subType != object->m_subType || !CanJoinPile(other))
            continue;
        // When several objects match, the last one listed of each kind is used.
        if (other->m_type == object->m_type)
            loose = other;
        auto* otherPile = other->m_type == WorldObject::TypeStack ? dynamic_cast<Stack*>(other) : nullptr;
        if (otherPile && otherPile->m_contents == object->m_type)
            pile = otherPile;
    }

    // The dropped object is only marked: the caller is still holding it, and
    // the world deletes it after its next update.
    if (pile)
    {
        object->m_delete = true;
        pile->AddItems(1);
        return pile->m_id;
    }
    if (loose && object->m_type == WorldObject::TypeStack)
    {
        auto* droppedPile = dynamic_cast<Stack*>(object);
        auto* loosePile = dynamic_cast<Stack*>(loose);
        // Piles with different contents are kept apart.
        if (!droppedPile || !loosePile || loosePile->m_contents != droppedPile->m_contents)
            return ObjectId();
        loosePile->AddItems(droppedPile->m_quantity);
        object->m_delete = true;
        return loosePile->m_id;
    }
    if (loose)
    {
        Stack* made = MakePile(loose->m_pos, object->m_type, object->m_subType);
        if (!made)
            return ObjectId();
        object->m_delete = true;
        loose->m_delete = true;
        return made->m_id;
    }
    return ObjectId();
}

// Merges other into target, or the other way round. A target pile takes other's matching pile or
// item, a pile in other takes a matching target, and two like stackable items form a new pile at
// target. Returns the surviving pile's id, targetId when other is missing, and an invalid id
// otherwise.
ObjectId World::ConsiderStackingObject(const ObjectId& targetId, const ObjectId& otherId)
{
    WorldObject* other = GetObject(otherId);
    if (!other)
        return targetId;
    WorldObject* target = GetObject(targetId);
    // An object marked already went into a pile; merging it again would
    // count its items twice.
    if (!target || target == other || target->m_delete || other->m_delete ||
        WorldObject::IsEntity(target->m_type) || WorldObject::IsEntity(other->m_type))
        return ObjectId();
    if (target->m_subType != other->m_subType)
        return ObjectId();

    auto* targetPile = target->m_type == WorldObject::TypeStack ? dynamic_cast<Stack*>(target) : nullptr;
    auto* otherPile = other->m_type == WorldObject::TypeStack ? dynamic_cast<Stack*>(other) : nullptr;
    if (targetPile)
    {
        if (otherPile && otherPile->m_contents == targetPile->m_contents)
        {
            targetPile->AddItems(otherPile->m_quantity);
            other->m_delete = true;
            return target->m_id;
        }
        if (!otherPile && other->m_type == targetPile->m_contents)
        {
            other->m_delete = true;
            targetPile->AddItems(1);
            return target->m_id;
        }
        return ObjectId();
    }
    if (otherPile)
    {
        if (target->m_type != otherPile->m_contents)
            return ObjectId();
        otherPile->AddItems(1);
        target->m_delete = true;
        return other->m_id;
    }
    // A maxStackSize above 1 means the type can stack at all.
    if (target->m_type == other->m_type && MaterialLibrary::GetObject(target->m_type).m_maxStackSize > 1)
    {
        Stack* made = MakePile(target->m_pos, target->m_type, target->m_subType);
        if (!made)
            return ObjectId();
        target->m_delete = true;
        other->m_delete = true;
        return made->m_id;
    }
    return ObjectId();
}

// --- zones -----------------------------------------------------------------------

void CreateZone(int x, int y, int w, int h, int floor, int wall, int zone)
{
    // Paints the rectangle from (x, y) to (x + w, y + h) inclusive: the border gets the wall and
    // the inside gets the floor and zone, each skipped when -1. With x 0 and w 4, columns 0..4 are
    // covered, 0 and 4 as wall and 1..3 inside. The border test uses the unclipped edges, so an
    // edge that lies off the grid paints no wall.
    World* world = TheWorld();
    if (!world)
        return;
    long long right = static_cast<long long>(x) + w;
    long long bottom = static_cast<long long>(y) + h;
    // Cells off the grid are left alone: they all share the outside cell.
    int x0, x1, y0, y1;
    if (!ClipRange(x, right, world->m_numCellsX, x0, x1) || !ClipRange(y, bottom, world->m_numCellsY, y0, y1))
        return;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
        {
            bool border = cx == x || cx == right || cy == y || cy == bottom;
            if (border)
            {
                if (wall != -1)
                    MaterialLibrary::ApplyMaterial(cx, cy, wall, false);
                continue;
            }
            if (floor != -1)
                MaterialLibrary::ApplyMaterial(cx, cy, floor, false);
            if (zone != -1)
                MaterialLibrary::ApplyZone(cx, cy, zone, false);
        }
    }
}
