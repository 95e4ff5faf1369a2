#pragma once

#include <memory>
#include <string>
#include <vector>

class ObjectId;
struct WorldPosition;

// One story photograph and how far the player has come with it.
class PolaroidTracker
{
public:
    // Finds a scene of the world for the photo: writes the room (left
    // invalid for none) and the cell it happens in.
    using Condition = bool (*)(ObjectId& room, WorldPosition& cell);

    enum Status
    {
        StatusLocked,
        StatusPlaced,  // lying in the world, waiting to be found
        StatusUnlocked
    };

    PolaroidTracker(const std::string& name, int chapter, Condition condition)
        : m_name(name), m_chapter(chapter), m_condition(condition)
    {
    }

    // The image path below "data/", which is also the photo's name.
    std::string m_name;
    int m_chapter = 0;
    // Seconds of the polaroid system's clock.
    double m_nextCheck = 0.0;
    int m_status = StatusLocked;
    // Unlocked since the gallery was last looked at.
    bool m_unseen = false;
    Condition m_condition = nullptr;
};

// Every story photograph the image folders hold, in one list shared by all
// worlds of the run, sorted by file name; a photo's index in it is its
// polaroid index. Unlocks last until the program ends and are not saved.
// The world places a photo whose scene it finds as a Polaroid lying on the
// ground for the player to pick up.
class PolaroidSystem
{
public:
    // Builds the list from the game's data folder the first time.
    PolaroidSystem();
    ~PolaroidSystem() = default;
    PolaroidSystem(const PolaroidSystem&) = delete;
    PolaroidSystem& operator=(const PolaroidSystem&) = delete;

    // Empties the list and fills it from the image folders below the data
    // folder (ending in "/"): the chapters', the advisers' and the polaroids'.
    static void BuildPolaroidList(const std::string& dataFolder);

    // Spreads the photos' first chances over the next few seconds.
    void Initialise();
    void Update();

    // Photos of that name in any case; a name none has unlocks nothing.
    static void UnlockPolaroid(const std::string& name);
    // An index outside the list is ignored.
    static void UnlockPolaroid(int index);
    static int CountNumUnlocked();
    static void MarkAllSeen();
    // Exactly that name, case and all.
    static bool DoesPolaroidExist(const std::string& name);
    // The index of the photo of exactly that name; -1 when none.
    static int FindPolaroid(const std::string& name);
    // The photo of that index; null outside the list.
    static PolaroidTracker* GetTracker(int index);
    // Takes ownership and files the tracker by its file name, after any of
    // the same file name; null is ignored.
    static void AddPolaroidTracker(PolaroidTracker* tracker);
    // A polaroid of the photo lies in the world: a locked photo waits for
    // the player to find it.
    static void NotifyPlaced(int index);

    // Places the photo as a Polaroid near the scene its condition finds.
    // False when it is placed or unlocked already, not due yet, has no
    // condition or no scene, or no empty cell lies near the scene.
    bool ConsiderPolaroid(int index);

    // The scenes: a warden in his office; a dead prisoner in a shower room.
    static bool WardenInOffice(ObjectId& room, WorldPosition& cell);
    static bool PrisonerDeadInShower(ObjectId& room, WorldPosition& cell);

    static std::vector<std::unique_ptr<PolaroidTracker>> s_polaroids;
    // The photo unlocked last, for the gallery to open at; -1 when none
    // since the latest world was made.
    static int s_latestUnlock;

    // Real seconds; tests set their own clock.
    double (*m_clock)() = nullptr;

private:
    double Now() const;
};
