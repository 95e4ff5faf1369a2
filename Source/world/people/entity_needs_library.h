#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "math/vector2.h"
#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Room;
class WorldObject;

// One need type: how it ranks and what happens when it fails.
struct NeedTemplate
{
    const char* m_name;
    int m_priority;
    bool m_hidden;
    bool m_autoGrowth;
    int m_failureAction;
    bool m_failWhenHeld;
    bool m_canFail;
};

// One way of meeting a need: which object or room type, where to stand,
// when it may be used and what it does to the user's needs.
struct NeedProviderTemplate
{
    enum
    {
        KindObject = 1,
        KindRoom = 2
    };

    enum
    {
        FlagShared = 1,
        FlagNoViolence = 2,
        FlagWholeObject = 4,
        FlagNightOnly = 8
    };

    const char* m_name;
    int m_kind;
    int m_type;
    int m_slot;
    int m_regime;
    int m_need;
    float m_rate;
    int m_secondaryNeed;
    float m_secondaryRate;
    int m_action;
    int m_flags;
};

// A place where a provider template applies, bound to one object or room.
struct NeedProvider
{
    ObjectId m_id;
    int m_template = -1;
    ObjectId m_object;  // fixed once registered: the library finds records by it
    Vector2 m_pos;
    ObjectId m_capturedBy;
};

// The world's registry of need providers. Rebuilt from objects and rooms as
// they initialise, move and go away; never saved.
class EntityNeedsLibrary
{
public:
    // Need types, in table order.
    enum
    {
        NeedNothing,
        NeedBladder,
        NeedBowels,
        NeedSleep,
        NeedFood,
        NeedSafety,
        NeedHygiene,
        NeedExercise,
        NeedFamily,
        NeedRecreation,
        NeedComfort,
        NeedEnvironment,
        NeedPrivacy,
        NeedFreedom,
        NeedClothing,
        NumNeeds
    };

    EntityNeedsLibrary();
    ~EntityNeedsLibrary();
    EntityNeedsLibrary(const EntityNeedsLibrary&) = delete;
    EntityNeedsLibrary& operator=(const EntityNeedsLibrary&) = delete;

    static NeedTemplate GetNeed(int type);
    static NeedProviderTemplate GetProvider(int row);
    static void GetAllProviders(int kind, int type, FastList<int>& rows);

    NeedProvider* GetProvider(const ObjectId& id);

    void NotifyProviderCreated(WorldObject* object);
    void NotifyProviderCreated(Room* room);
    void NotifyProviderMoved(Room* room);
    void NotifyProviderDestroyed(WorldObject* object);
    void NotifyProviderDestroyed(Room* room);

    // A prisoner holds a provider from setting out for it until he is done,
    // so nobody else takes the seat; shared providers are never held.
    void NotifyCapture(const ObjectId& provider, const ObjectId& user);
    void NotifyRelease(const ObjectId& provider);

    // The template's own conditions for the object now: regime, hour,
    // violence, food on the table, repair. A missing object passes the last three.
    bool IsValidProvider(const NeedProviderTemplate& providerTemplate, const ObjectId& object);

    void FindProviders(const std::string& name, FastList<NeedProvider*>& result);
    void ListExistingProviders(const ObjectId& object, FastList<NeedProvider*>& result);
    // A kind of -1 lists every kind.
    void ListExistingProviders(int kind, const ObjectId& object, FastList<NeedProvider*>& result);
    ObjectId LookupProviderInProgress(int x, int y);

    void Update(float dt);

    // The "NeedProviders" view: every record as a labelled bar where its
    // user stands, in the world; and a count of records by name on the screen.
    void RenderDebug();
    void Render2DDebug() const;

    // The registry's slots, used or not, and the record in one (null when free).
    int SlotCount() const { return m_providers.Size(); }
    NeedProvider* GetProviderInSlot(int slot) const { return m_providers.ValidIndex(slot) ? m_providers[slot] : nullptr; }
    // Number of used registry slots.
    int NumProviders() const;

    static const NeedTemplate s_needs[NumNeeds];
    static const NeedProviderTemplate s_needProviders[];
    // Rows before the terminator; -1 until the first library is made.
    static int s_numNeedProviders;
    static const char* s_needNames[NumNeeds];

    // Rows of the provider table, counted even before any library exists.
    static int NumProviderRows();

private:
    void AddProvider(int row, const ObjectId& object, const Vector2& pos);
    void RemoveProviders(int kind, const ObjectId& object);
    void SetCapturer(NeedProvider* provider, const ObjectId& user);
    // The slots of the records bound to the object; null when none are.
    std::vector<int>* BoundSlots(const ObjectId& object);

    DArray<NeedProvider*> m_providers;
    // The array slots of the records bound to each object or room, ascending,
    // keyed by its id: a prison tears down thousands of objects at once, and
    // each would otherwise walk every record.
    std::unordered_map<uint64_t, std::vector<int>> m_boundSlots;
};
