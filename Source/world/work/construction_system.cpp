/*
 * Holds the one pending proposal and the list of committed jobs, and moves orders from one to the
 * other. A Propose_ method builds a ConstructionJob, and Propose stores it unless it is the same
 * order. It is evaluated either at once or on the next Update while it is still New. Commit
 * evaluates it again, drops it if refused, and otherwise copies it into m_jobs and runs its first
 * update. Each Update advances m_clock, deletes done jobs, dispatches the rest by type and then
 * reveals plans. Write and Read save the clock, the jobs and the plans. Loaded jobs are checked
 * against the map, and their timers are rebased when no clock was saved.
 */
#include "world/work/construction_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Evaluation hands a rectangle out within a second, small ones at this rate.
constexpr float kMinimumCellsPerSecond = 60.0f;
// The road strip kept clear for the traffic, in columns.
constexpr int kRoadWidth = 5;

// Dismantle orders share the objects mode and are routed by their object type.
bool IsDismantle(const ConstructionJob& job)
{
    return job.m_type == BuildModes::ModeObjects && (job.m_material == WorldObject::TypeDismantleObject ||
                                                      job.m_material == WorldObject::TypeDismantleUtility);
}

// Orders whose rectangle is their extent: a job of these with no cell on the
// map has nothing left to do.
bool UsesRectangle(int type)
{
    // Staff orders are absent: they are proposed with a -1 size and act only on their cell list.
    switch (type)
    {
        case BuildModes::ModeFoundations:
        case BuildModes::ModeConstruction:
        case BuildModes::ModeDesignation:
        case BuildModes::ModeObjects:
        case BuildModes::ModeDeployment:
        case BuildModes::ModeClone:
        case ConstructionJob::TypeCancel:
            return true;
        default:
            return false;
    }
}

}  // namespace

ConstructionSystem::ConstructionSystem()
{
    // With no proposal, Update and Commit do nothing until a Propose_ call.
    m_proposal.m_type = TypeNone;
}

ConstructionSystem::~ConstructionSystem()
{
    // The system owns its jobs and deletes those still listed.
    m_jobs.EmptyAndDelete();
    // Stops whatever is still playing under the last plan-reveal sound id.
    if (m_planningSound != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_planningSound, false);
}

int ConstructionSystem::PlaySound(const char* objectType, const char* event, float x, float y)
{
    // Returns -1 when there is no sound system.
    return g_soundSystem ? g_soundSystem->TriggerEvent(objectType, event, Vector3(x, y, 0.0f)) : -1;
}

int ConstructionSystem::PlaySound(const char* objectType, const char* event)
{
    return g_soundSystem ? g_soundSystem->TriggerEvent(objectType, event) : -1;
}

// --- lifecycle --------------------------------------------------------------------------

void ConstructionSystem::Initialise(int /*width*/, int /*height*/)
{
    // The parameters go unused: the map size comes from the world, and the grid holds one plan per
    // cell.
    World* world = TheWorld();
    if (!world)
        return;
    const int w = world->m_numCellsX;
    const int h = world->m_numCellsY;
    m_planningGrid = std::make_unique<PlanningJob[]>(static_cast<size_t>(w) * h);
    m_planningWidth = w;
    m_planningHeight = h;
    BlockBorderAndRoad();
}

void ConstructionSystem::BlockBorderAndRoad()
{
    World* world = TheWorld();
    if (!world)
        return;
    const int w = world->m_numCellsX;
    const int h = world->m_numCellsY;
    // A second map size or origin must not leave the first one's border and road behind.
    m_blockedAreas.Empty();
    int roadX = 0;
    int roadY = 0;
    world->GetRoadPosition(roadX, roadY);
    // The four map edges, one cell thick.
    m_blockedAreas.PutData(BlockedArea(0, 0, w - 1, 0));
    m_blockedAreas.PutData(BlockedArea(0, 0, 0, h - 1));
    m_blockedAreas.PutData(BlockedArea(0, h - 1, w - 1, h - 1));
    m_blockedAreas.PutData(BlockedArea(w - 1, 0, w - 1, h - 1));
    // A wild origin from a file must not carry the road's last column past int.
    const int roadRight = roadX > INT_MAX - (kRoadWidth - 1) ? INT_MAX : roadX + kRoadWidth - 1;
    m_blockedAreas.PutData(BlockedArea(roadX, 0, roadRight, h - 1));
}

void ConstructionSystem::Update(float dt)
{
    ProfileObject profile("ConstructionSystem");
    // The clock moves first, so every stage compares against this frame's time.
    m_clock += dt;
    // Proposals made without evaluation, objects and staff among them, are evaluated here on the
    // next frame while they still report StatusNew.
    if (m_proposal.m_type != TypeNone && m_proposal.m_status == ConstructionJob::StatusNew)
        EvaluateJob(m_proposal);

    // i advances only when no job was removed. A job that finishes during this pass stays listed
    // until the next Update.
    for (int i = 0; i < m_jobs.Size();)
    {
        ConstructionJob* job = m_jobs[i];
        if (job->IsDone())
        {
            m_jobs.RemoveData(i);
            delete job;
            continue;
        }
        UpdateJob(job);
        ++i;
    }
    Update_Planning();
}

// --- proposals ---------------------------------------------------------------------------

void ConstructionSystem::Propose(const ConstructionJob& job, bool evaluateNow)
{
    // The same order proposed again each frame of a drag keeps its earlier evaluation.
    if (job.IsSameJob(m_proposal))
        return;
    m_proposal = job;
    if (evaluateNow)
        EvaluateJob(m_proposal);
}

void ConstructionSystem::Propose_Construction(int material, int x, int y, int w, int h)
{
    int type = BuildModes::ModeConstruction;
    // Building material turns the order into foundations and enables them in the world.
    if (material == MaterialLibrary::MaterialBuilding)
    {
        type = BuildModes::ModeFoundations;
        if (World* world = TheWorld())
            world->m_enabledFoundations = true;
    }
    Propose(ConstructionJob(type, material, x, y, w, h), true);
}

void ConstructionSystem::Propose_Cancel(int x, int y, int w, int h)
{
    Propose(ConstructionJob(TypeCancel, 0, x, y, w, h), true);
}

void ConstructionSystem::Propose_Room(int zone, int x, int y, int w, int h)
{
    Propose(ConstructionJob(BuildModes::ModeDesignation, zone, x, y, w, h), true);
}

void ConstructionSystem::Propose_PlaceObject(int type, int x, int y, int w, int h, const Vector2& orientation)
{
    Propose(ConstructionJob(BuildModes::ModeObjects, type, x, y, w, h, orientation), false);
}

void ConstructionSystem::Propose_HireStaff(int type, int x, int y)
{
    Propose(ConstructionJob(BuildModes::ModeStaff, type, x, y, -1, -1), false);
}

void ConstructionSystem::Propose_SetPatrol(int x, int y, int w, int h)
{
    Propose(ConstructionJob(BuildModes::ModeDeployment, LayPatrol, x, y, w, h), true);
}

void ConstructionSystem::Propose_ClearPatrol(int x, int y, int w, int h)
{
    Propose(ConstructionJob(BuildModes::ModeDeployment, ClearPatrol, x, y, w, h), true);
}

void ConstructionSystem::Propose_SetDogPatrol(int x, int y, int w, int h)
{
    Propose(ConstructionJob(BuildModes::ModeDeployment, LayDogPatrol, x, y, w, h), true);
}

void ConstructionSystem::Propose_ClearDogPatrol(int x, int y, int w, int h)
{
    Propose(ConstructionJob(BuildModes::ModeDeployment, ClearDogPatrol, x, y, w, h), true);
}

void ConstructionSystem::Propose_Clone(int x, int y)
{
    // With no clone zone set, the proposal is ignored.
    if (m_cloneX == -1 && m_cloneY == -1)
        return;
    Propose(ConstructionJob(BuildModes::ModeClone, -1, x, y, m_cloneWidth, m_cloneHeight), true);
}

void ConstructionSystem::Propose_SetCloneZone(int x, int y, int w, int h)
{
    m_cloneX = x;
    m_cloneY = y;
    // Both sizes are capped at MaxCloneSize. No lower bound is applied.
    m_cloneWidth = std::min(w, MaxCloneSize);
    m_cloneHeight = std::min(h, MaxCloneSize);
}

void ConstructionSystem::Clear()
{
    // Drops the proposal. Its rectangle is zeroed as well.
    m_proposal.m_type = TypeNone;
    m_proposal.m_posX = 0;
    m_proposal.m_posY = 0;
    m_proposal.m_sizeX = 0;
    m_proposal.m_sizeY = 0;
}

void ConstructionSystem::Commit()
{
    if (m_proposal.m_type == TypeNone)
        return;
    // Evaluated again at commit, so that changes to the world since the proposal count.
    EvaluateJob(m_proposal);
    if (m_proposal.IsRefused())
    {
        // An empty order, the upkeep and a second administrator are refused quietly.
        if (m_proposal.m_status == ConstructionJob::StatusBlocked ||
            m_proposal.m_status == ConstructionJob::StatusCantAfford)
            PlaySound("_Construction", "OrderFailed");
        return;
    }
    // The copy binds its own registry, and the proposal is then reset to none.
    auto* job = new ConstructionJob(m_proposal);
    m_jobs.PutDataAtEnd(job);
    // Staff stand, cancels apply and the first cells go out in this frame.
    UpdateJob(job);
    m_proposal.m_type = TypeNone;
}

// --- queries and dispatch -------------------------------------------------------------------

bool ConstructionSystem::IsBlockedArea(int x, int y) const
{
    World* world = TheWorld();
    // Water counts as blocked, as does any cell inside a blocked area.
    if (world && world->ValidCell(x, y) && world->GetCell(x, y)->m_material == MaterialLibrary::MaterialWater)
        return true;
    for (int i = 0; i < m_blockedAreas.Size(); ++i)
    {
        if (m_blockedAreas[i].Contains(x, y))
            return true;
    }
    return false;
}

// except lets a foundations job leave itself out. Finished or cancelled jobs still count until
// Update deletes them.
bool ConstructionSystem::AreFoundationsInProgress(int x, int y, const ConstructionJob* except) const
{
    for (int i = 0; i < m_jobs.Size(); ++i)
    {
        const ConstructionJob* job = m_jobs[i];
        if (job != except && job->m_type == BuildModes::ModeFoundations && job->Covers(x, y))
            return true;
    }
    return false;
}

void ConstructionSystem::EvaluateJob(ConstructionJob& job)
{
    switch (job.m_type)
    {
        case BuildModes::ModeFoundations:
            EvaluateJob_Foundations(job);
            break;
        case BuildModes::ModeConstruction:
            EvaluateJob_Construction(job);
            break;
        case BuildModes::ModeDesignation:
            EvaluateJob_Room(job);
            break;
        case BuildModes::ModeObjects:
            if (IsDismantle(job))
                EvaluateJob_DismantleObject(job);
            else
                EvaluateJob_PlaceObject(job);
            break;
        case BuildModes::ModeStaff:
            EvaluateJob_HireStaff(job);
            break;
        case BuildModes::ModeDeployment:
            EvaluateJob_SetPatrol(job);
            break;
        case BuildModes::ModeClone:
            EvaluateJob_Clone(job);
            break;
        case TypeCancel:
            EvaluateJob_Cancel(job);
            break;
        default:
            break;
    }
    // The rate counts blocked cells too, so a whole rectangle takes at most one second. Examples:
    // 300 cells run at 300 per second, and 20 cells run at the minimum of 60. Wall construction is
    // halved, so 300 cells take two seconds.
    job.m_speed = std::max(static_cast<float>(job.m_cells.Size() + job.m_blockedCells.Size()), kMinimumCellsPerSecond);
    if (job.m_type == BuildModes::ModeConstruction && MaterialLibrary::IsWall(job.m_material))
        job.m_speed *= 0.5f;
}

void ConstructionSystem::UpdateJob(ConstructionJob* job)
{
    switch (job->m_type)
    {
        case BuildModes::ModeFoundations:
            Update_Foundations(job);
            break;
        case BuildModes::ModeConstruction:
            Update_Construction(job);
            break;
        case BuildModes::ModeDesignation:
            Update_Room(job);
            break;
        case BuildModes::ModeObjects:
            if (IsDismantle(*job))
                Update_DismantleObject(job);
            else
                Update_PlaceObject(job);
            break;
        case BuildModes::ModeStaff:
            Update_HireStaff(job);
            break;
        case BuildModes::ModeDeployment:
            Update_SetPatrol(job);
            break;
        case BuildModes::ModeClone:
            Update_Clone(job);
            break;
        case TypeCancel:
            Update_Cancel(job);
            break;
        default:
            break;
    }
}

// --- saving -------------------------------------------------------------------------------------

void ConstructionSystem::Write(Directory* directory)
{
    // The clock is saved so that the jobs' timers can be read back against it.
    directory->CreateData("Clock", m_clock);

    Directory* jobs = directory->AddDirectory("Jobs");
    jobs->CreateData("Size", m_jobs.Size());
    for (int i = 0; i < m_jobs.Size(); ++i)
        m_jobs[i]->Write(jobs->AddDirectory(Directory::ElementName(i)));

    Directory* plans = directory->AddDirectory("PlanningJobs");
    // Size counts every grid cell, but only cells with a plan get a "Job" entry, with their x and
    // y.
    plans->CreateData("Size", m_planningWidth * m_planningHeight);
    for (int x = 0; x < m_planningWidth; ++x)
    {
        for (int y = 0; y < m_planningHeight; ++y)
        {
            const PlanningJob* plan = LookupPlanningJob(x, y);
            if (plan->m_material == PlanningJob::NoPlan)
                continue;
            Directory* entry = plans->AddDirectory("Job");
            entry->CreateData("x", x);
            entry->CreateData("y", y);
            plan->Write(entry);
        }
    }
}

void ConstructionSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    // Without a saved clock, the current m_clock is kept and the loaded timers are rebased to it.
    const bool hasClock = directory->HasData("Clock", DirectoryData::TypeFloat);
    if (hasClock)
        m_clock = directory->GetDataFloat("Clock");

    if (Directory* jobs = directory->GetDirectory("Jobs"))
    {
        // Jobs in index order. Only the directories present are walked, so a
        // damaged "Size" cannot make the read take forever.
        const int size = jobs->HasData("Size") ? jobs->GetDataInt("Size") : 0;
        std::vector<std::pair<int, Directory*>> entries;
        for (int slot = 0; slot < jobs->NumDirectorySlots(); ++slot)
        {
            Directory* entry = jobs->GetDirectoryAt(slot);
            // Names that do not parse, and indices outside 0 to Size - 1, are skipped.
            const int index = entry ? Directory::ParseElementName(entry->GetName()) : -1;
            if (index >= 0 && index < size)
                entries.emplace_back(index, entry);
        }
        // The stable sort keeps directory order among equal indices, so the first of any
        // duplicates is the one loaded. Example: indices 2, 0, 2 become 0, 2, 2, and the second 2
        // is dropped.
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        LList<ConstructionJob*> loaded;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (i > 0 && entries[i].first == entries[i - 1].first)
                continue;
            auto* job = new ConstructionJob;
            job->Read(entries[i].second);
            if (!SanitiseLoadedJob(*job))
            {
                delete job;
                continue;
            }
            // Loaded jobs are appended after any already listed.
            m_jobs.PutDataAtEnd(job);
            loaded.PutDataAtEnd(job);
        }
        if (!hasClock)
            RebaseTimers(loaded);
    }

    if (Directory* plans = directory->GetDirectory("PlanningJobs"))
    {
        for (int slot = 0; slot < plans->NumDirectorySlots(); ++slot)
        {
            Directory* entry = plans->GetDirectoryAt(slot);
            if (!entry || entry->GetName() != "Job")
                continue;
            // Entries whose coordinates lie off the grid find no plan and are dropped.
            if (PlanningJob* plan = LookupPlanningJob(entry->GetDataInt("x"), entry->GetDataInt("y")))
                plan->Read(entry);
        }
    }
}

// Returns false to drop a job. Jobs with negative progress are dropped, and so are rectangle jobs
// with nothing on the map. Cells off the map are removed. Rectangles reaching past the map are cut
// to it, except for clones.
bool ConstructionSystem::SanitiseLoadedJob(ConstructionJob& job) const
{
    World* world = TheWorld();
    if (!world)
        return false;
    // Negative progress would hand out a job's cells all at once, or walk
    // foundations' cells off the map for as long as the count stays below 0.
    if (job.m_counter < 0)
    {
        AppDebugOut("ConstructionSystem::Read ERROR : dropping a job of type %d at (%d, %d) with negative "
                    "progress %d\n",
                    job.m_type, job.m_posX, job.m_posY, job.m_counter);
        return false;
    }
    // The rectangle as far as it lies on the map.
    const bool rectangle = UsesRectangle(job.m_type);
    const long long left = std::max(0LL, static_cast<long long>(job.m_posX));
    const long long top = std::max(0LL, static_cast<long long>(job.m_posY));
    const long long right = std::min<long long>(world->m_numCellsX, static_cast<long long>(job.m_posX) + job.m_sizeX);
    const long long bottom = std::min<long long>(world->m_numCellsY, static_cast<long long>(job.m_posY) + job.m_sizeY);
    // Example: posX -5 with sizeX 3 gives right -2, so left 0 >= right and the job is dropped.
    if (rectangle && (job.m_sizeX < 1 || job.m_sizeY < 1 || left >= right || top >= bottom))
    {
        AppDebugOut("ConstructionSystem::Read ERROR : dropping a job of type %d at (%d, %d) sized %d x %d: nothing "
                    "of it lies on the map\n",
                    job.m_type, job.m_posX, job.m_posY, job.m_sizeX, job.m_sizeY);
        return false;
    }
    for (int i = 0; i < job.m_cells.Size();)
    {
        const WorldPosition cell = job.m_cells[i];
        if (world->ValidCell(cell.x, cell.y))
        {
            ++i;
            continue;
        }
        AppDebugOut("ConstructionSystem::Read ERROR : dropping the cell (%d, %d) of a job of type %d at (%d, %d): it "
                    "lies off the map\n",
                    cell.x, cell.y, job.m_type, job.m_posX, job.m_posY);
        job.m_cells.RemoveData(i);
    }
    // A damaged save's rectangle reaching off the map is cut to it, so that no
    // stage walks or counts past the map. A clone keeps its place: its
    // sources are found from it.
    if (!rectangle || job.m_type == BuildModes::ModeClone)
        return true;
    // Example: posX -2 with sizeX 10 on a 100-column map becomes posX 0 with sizeX 8.
    if (left != job.m_posX || top != job.m_posY || right - left != job.m_sizeX || bottom - top != job.m_sizeY)
    {
        AppDebugOut("ConstructionSystem::Read ERROR : cutting a job of type %d at (%d, %d) sized %d x %d to the "
                    "map: now at (%lld, %lld) sized %lld x %lld\n",
                    job.m_type, job.m_posX, job.m_posY, job.m_sizeX, job.m_sizeY, left, top, right - left,
                    bottom - top);
        job.m_posX = static_cast<int>(left);
        job.m_posY = static_cast<int>(top);
        job.m_sizeX = static_cast<int>(right - left);
        job.m_sizeY = static_cast<int>(bottom - top);
    }
    return true;
}

// Example: saved timers 100 and 95, with m_clock now 3: the shift is -97, giving 3 and -2, so the
// second job is still 5 s further along.
void ConstructionSystem::RebaseTimers(const LList<ConstructionJob*>& loaded)
{
    // No stage began after the save, so the latest saved timer stands in for
    // the old clock; every timer moves by the same amount, keeping the jobs'
    // progress against each other.
    if (loaded.Size() == 0)
        return;
    float oldClock = loaded[0]->m_timer;
    for (int i = 1; i < loaded.Size(); ++i)
        oldClock = std::max(oldClock, loaded[i]->m_timer);
    const float shift = m_clock - oldClock;
    for (int i = 0; i < loaded.Size(); ++i)
        loaded[i]->m_timer += shift;
}
