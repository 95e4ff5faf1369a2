/*
 * Keeps one static list of photo trackers, sorted by file name and built from the image folders,
 * and moves each through locked, placed and unlocked. A photo tied to a scene has a condition
 * function; ConsiderPolaroid tests it once its first check is due and, when the scene is found,
 * drops a Polaroid object on an empty nearby cell. Unlocking, counting and seen flags all work on
 * the same list by index or name; the list outlives each system, and Initialise only reschedules
 * the checks.
 */
#include "world/polaroid_system.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "math/random.h"
#include "text/string_utils.h"
#include "tosser/llist.h"
#include "world/material_library.h"
#include "world/object_id.h"
#include "world/people/entity.h"
#include "world/polaroid.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

std::vector<std::unique_ptr<PolaroidTracker>> PolaroidSystem::s_polaroids;
int PolaroidSystem::s_latestUnlock = -1;

namespace
{
constexpr char kDataFolder[] = "data/";
constexpr char kImages[] = "*.png";
// The gallery's card for a photo not found yet, kept beside the photos.
constexpr char kBlankCard[] = "polaroids/blank.png";
// Seconds within which each photo gets its first chance in a new world.
// The chances draw from the C library's generator: every world makes them,
// and they must not shift the game's own seeded sequence.
constexpr int kFirstCheckSpread = 6;
// A found scene's photo lies this many cells from it at most.
constexpr int kPlacementReach = 2;

// The photos a scene in the world places, each listed once: a chapter folder
// holding one does not list it again under its own spelling of the chapter.
struct ScenePhoto
{
    const char* name;
    PolaroidTracker::Condition condition;
};
const ScenePhoto kScenePhotos[] = {
    {"polaroids/ill_warden.png", PolaroidSystem::WardenInOffice},
    {"campaign/food/ill_mafia_fight5.png", PolaroidSystem::PrisonerDeadInShower},
};

bool IsScenePhoto(const std::string& name)
{
    return std::any_of(std::begin(kScenePhotos), std::end(kScenePhotos),
                       [&](const ScenePhoto& photo) { return stricmp(photo.name, name) == 0; });
}

std::string FileName(const std::string& name)
{
    // The text after the last slash: "campaign/food/a.png" gives "a.png"; a name without a slash
    // comes back whole.
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The sub-folder of that name in any case, as the disk spells it; the name
// itself when none matches.
std::string FindFolderIgnoringCase(const std::string& parent, const std::string& name)
{
    // The listing is owned here and freed on return.
    std::unique_ptr<LList<std::string>> folders(ListSubDirectoryNames(parent));
    for (int i = 0; i < folders->Size(); ++i)
    {
        if (stricmp(folders->GetData(i), name) == 0)
            return folders->GetData(i);
    }
    return name;
}

// Calls add(file name) for every image of the folder.
template <class Add>
void ForEachImage(const std::string& folder, Add add)
{
    if (!g_fileSystem)
        return;
    std::unique_ptr<LList<std::string>> files(g_fileSystem->ListArchive(folder, kImages, false));
    for (int i = 0; i < files->Size(); ++i)
        add(files->GetData(i));
}

// The cell of an object's position, truncated.
WorldPosition CellOf(const WorldObject& object)
{
    return WorldPosition(static_cast<int>(object.m_pos.x), static_cast<int>(object.m_pos.y));
}
}  // namespace

PolaroidSystem::PolaroidSystem()
{
    // The latest unlock resets with each system, while the static list is kept.
    s_latestUnlock = -1;
    // The two photos with scenes are always listed, so an empty list has never been built.
    if (s_polaroids.empty())
        BuildPolaroidList(kDataFolder);
}

void PolaroidSystem::BuildPolaroidList(const std::string& dataFolder)
{
    s_polaroids.clear();
    const std::string campaignFolder = dataFolder + "campaign/";
    const std::vector<std::string> chapters = CampaignChapterIds();
    for (int chapter = 0; chapter < static_cast<int>(chapters.size()); ++chapter)
    {
        const std::string& id = chapters[chapter];
        // The folder lookup follows the disk's spelling, but the tracker name keeps the chapter
        // id's, and IsScenePhoto compares it ignoring case.
        ForEachImage(campaignFolder + FindFolderIgnoringCase(campaignFolder, id) + "/", [&](const std::string& file) {
            const std::string name = "campaign/" + id + "/" + file;
            if (!IsScenePhoto(name))
                AddPolaroidTracker(new PolaroidTracker(name, chapter, nullptr));
        });
    }
    ForEachImage(dataFolder + "advisers/", [](const std::string& file) {
        AddPolaroidTracker(new PolaroidTracker("advisers/" + file, 0, nullptr));
    });
    // Scene photos go in with their conditions whether or not a folder holds them.
    for (const ScenePhoto& photo : kScenePhotos)
        AddPolaroidTracker(new PolaroidTracker(photo.name, 0, photo.condition));
    // The rest of the polaroids folder is the player's from the start.
    ForEachImage(dataFolder + "polaroids/", [](const std::string& file) {
        const std::string name = "polaroids/" + file;
        // Skipping names already listed keeps a scene photo stored under polaroids, such as the
        // warden's, locked instead of unlocking it here.
        if (name == kBlankCard || DoesPolaroidExist(name))
            return;
        auto* tracker = new PolaroidTracker(name, 0, nullptr);
        tracker->m_status = PolaroidTracker::StatusUnlocked;
        AddPolaroidTracker(tracker);
    });
}

void PolaroidSystem::Initialise()
{
    // One clock reading serves every tracker.
    const double now = Now();
    for (const auto& tracker : s_polaroids)
        tracker->m_nextCheck = now + static_cast<double>(std::rand() % kFirstCheckSpread);
    AppDebugOut("PolaroidSystem has %d polaroids in the database\n", static_cast<int>(s_polaroids.size()));
}

void PolaroidSystem::Update()
{
}

void PolaroidSystem::UnlockPolaroid(const std::string& name)
{
    for (int i = 0; i < static_cast<int>(s_polaroids.size()); ++i)
    {
        // Matches ignoring case and unlocks every match, unlike FindPolaroid's exact compare.
        if (stricmp(s_polaroids[i]->m_name, name) == 0)
            UnlockPolaroid(i);
    }
}

PolaroidTracker* PolaroidSystem::GetTracker(int index)
{
    // Out-of-range indexes, including -1 from a failed FindPolaroid, give null.
    return index >= 0 && index < static_cast<int>(s_polaroids.size()) ? s_polaroids[index].get() : nullptr;
}

void PolaroidSystem::UnlockPolaroid(int index)
{
    PolaroidTracker* tracker = GetTracker(index);
    if (!tracker)
        return;
    // Marks it unseen until MarkAllSeen and records the index as the latest unlock.
    tracker->m_status = PolaroidTracker::StatusUnlocked;
    tracker->m_unseen = true;
    s_latestUnlock = index;
}

int PolaroidSystem::CountNumUnlocked()
{
    // Placed photos are not counted; only StatusUnlocked is.
    return static_cast<int>(std::count_if(s_polaroids.begin(), s_polaroids.end(), [](const auto& tracker) {
        return tracker->m_status == PolaroidTracker::StatusUnlocked;
    }));
}

void PolaroidSystem::MarkAllSeen()
{
    for (const auto& tracker : s_polaroids)
        tracker->m_unseen = false;
}

bool PolaroidSystem::DoesPolaroidExist(const std::string& name)
{
    return FindPolaroid(name) >= 0;
}

int PolaroidSystem::FindPolaroid(const std::string& name)
{
    for (int i = 0; i < static_cast<int>(s_polaroids.size()); ++i)
    {
        if (s_polaroids[i]->m_name == name)
            return i;
    }
    return -1;
}

void PolaroidSystem::AddPolaroidTracker(PolaroidTracker* tracker)
{
    if (!tracker)
        return;
    // The sort key is the bare file name, so folders do not affect the order.
    const std::string file = FileName(tracker->m_name);
    // Byte by byte, a name before a longer one it begins: std::string's order.
    auto byFileName = [](const std::string& key, const auto& other) { return key < FileName(other->m_name); };
    // upper_bound puts the new tracker after any with the same file name: adding b.png to [a.png,
    // c.png] gives index 1. Indexes shift as trackers are added, so an index holds only for the
    // built list; saved polaroids look theirs up by name.
    s_polaroids.emplace(std::upper_bound(s_polaroids.begin(), s_polaroids.end(), file, byFileName), tracker);
}

void PolaroidSystem::NotifyPlaced(int index)
{
    PolaroidTracker* tracker = GetTracker(index);
    // Only a locked photo becomes placed; an unlocked one stays unlocked.
    if (tracker && tracker->m_status == PolaroidTracker::StatusLocked)
        tracker->m_status = PolaroidTracker::StatusPlaced;
}

bool PolaroidSystem::ConsiderPolaroid(int index)
{
    PolaroidTracker* tracker = GetTracker(index);
    // Here a bad index is asserted rather than ignored.
    AppReleaseAssert(tracker != nullptr, "s_polaroids.ValidIndex(index)");
    // Photos without a condition, already placed or unlocked, or not yet due are skipped.
    if (tracker->m_status != PolaroidTracker::StatusLocked || Now() < tracker->m_nextCheck || !tracker->m_condition)
        return false;

    ObjectId room;
    WorldPosition scene(-1, -1);
    if (!tracker->m_condition(room, scene))
    {
        tracker->m_status = PolaroidTracker::StatusLocked;
        return false;
    }
    tracker->m_status = PolaroidTracker::StatusPlaced;

    World* world = TheWorld();
    LList<WorldPosition> cells;
    // Candidates are the empty cells within kPlacementReach of the scene, tried in random order
    // without repeats.
    world->GetEmptyNearbyCells(scene.x, scene.y, kPlacementReach, cells);
    while (cells.Size() > 0)
    {
        const int pick = std::rand() % cells.Size();
        const WorldPosition cell = cells[pick];
        cells.RemoveData(pick);
        if (!world->ValidCell(cell.x, cell.y))
            continue;
        // When the condition named a room, the photo must land inside it.
        if (room.IsValid() && world->GetCell(cell.x, cell.y)->m_room != room)
            continue;
        auto* polaroid = static_cast<Polaroid*>(WorldObject::Create(WorldObject::TypePolaroid));
        // A random point inside the chosen cell, stamped with the world's time index.
        polaroid->m_pos.Set(static_cast<float>(cell.x) + g_random.frand(1.0f),
                            static_cast<float>(cell.y) + g_random.frand(1.0f));
        polaroid->SetPhoto(index, static_cast<float>(world->m_timeIndex));
        world->AddObject(polaroid);
        return true;
    }
    return false;
}

bool PolaroidSystem::WardenInOffice(ObjectId& room, WorldPosition& cell)
{
    const World* world = TheWorld();
    // Without staff there is no warden to find.
    if (!world || world->m_numStaff == 0)
        return false;
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        // Room slots may be empty, so each index is checked first; an office whose owner is the
        // warden gives the warden's cell.
        if (!world->m_rooms.ValidIndex(i) || world->m_rooms[i]->m_roomType != MaterialLibrary::ZoneOffice)
            continue;
        const WorldObject* owner = world->GetObject(world->m_rooms[i]->m_entity);
        if (owner && owner->m_type == WorldObject::TypeEntityWarden)
        {
            room = world->m_rooms[i]->m_id;
            cell = CellOf(*owner);
            return true;
        }
    }
    return false;
}

bool PolaroidSystem::PrisonerDeadInShower(ObjectId& room, WorldPosition& cell)
{
    World* world = TheWorld();
    if (!world)
        return false;
    LList<ObjectId> showers;
    world->GetRooms(MaterialLibrary::ZoneShower, showers);
    if (showers.Size() == 0)
        return false;
    LList<ObjectId> prisoners;
    for (int i = 0; i < showers.Size(); ++i)
        world->GetObjectsInRoom(showers[i], prisoners, WorldObject::TypeEntityPrisoner);
    std::vector<const WorldObject*> dead;
    for (int i = 0; i < prisoners.Size(); ++i)
    {
        const auto* prisoner = static_cast<const Entity*>(world->GetObject(prisoners[i]));
        if (prisoner && prisoner->IsDead())
            dead.push_back(prisoner);
    }
    if (dead.empty())
        return false;
    // With several dead, one is picked at random; the room comes from his cell and stays as passed
    // in when that cell is off the map.
    const WorldObject& victim = *dead[static_cast<size_t>(std::rand()) % dead.size()];
    cell = CellOf(victim);
    if (world->ValidCell(cell.x, cell.y))
        room = world->GetCell(cell.x, cell.y)->m_room;
    return true;
}

double PolaroidSystem::Now() const
{
    // A set m_clock replaces the high-resolution time for every due check.
    return m_clock ? m_clock() : GetHighResTime();
}
