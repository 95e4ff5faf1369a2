/*
 * Models contraband as odds rather than items: each tracker holds the chance that an item is on
 * its prisoner and the chance it lies in a hiding place. Update visits one prisoner per call,
 * going round the world's object slots. In a room offering contraband he picks an item, each later
 * visit grows the theft's chance, and on reaching his cell his thefts become owned items split
 * between him and a hiding place. Every TickInterval, Tick rebuilds the market's demand, supply
 * and theft figures and drops trackers that are nowhere. Shakedowns queue search jobs and follow
 * their count down to zero.
 */
#include "world/security/contraband_system.h"

#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "math/random.h"
#include "sound/sound_system.h"
#include "world/equipment.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/saved_size.h"
#include "world/security/contraband_tracker.h"
#include "world/security/influence_system.h"
#include "world/work/supply_chain.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Category index c maps to one equipment property bit; m_stolen, m_supply and m_demand are all
// indexed by c in this order.
constexpr int kCategoryBits[ContrabandSystem::NumCategories] = {
    MaterialLibrary::EquipmentPropertyWeapons, MaterialLibrary::EquipmentPropertyTools,
    MaterialLibrary::EquipmentPropertyNarcotics, MaterialLibrary::EquipmentPropertyLuxuries};
// Chances this close to 0 mean the item is nowhere.
constexpr float kNowhere = 1.0e-6f;
// Desires summing to less want nothing at all.
constexpr float kLeastDesire = 0.1f;
// An item is worth stealing above this value.
constexpr float kWorthStealing = 0.2f;
// How far the owner's and the market's value of an item wander.
constexpr float kValueVariance = 0.2f;
// Above this value to him a weapon stays on him and anything else is hidden.
constexpr float kKeepValue = 0.5f;
// The least chance that he keeps an item on him when it can be hidden.
constexpr float kLeastCarried = 0.1f;
// The market's value: demand less these shares of supply and theft.
constexpr float kSupplyWeight = 0.66f;
constexpr float kStolenWeight = 0.33f;
// Luxuries tempt one prisoner in this many.
constexpr int kLuxuryIndexStep = 10;
// Only prisoners whose slot index is a multiple of 10 want luxuries, and how much comes from the
// fractional part of uniqueId times 0.01: uniqueId 1234 gives 12.34, so a desire of 0.34.
constexpr float kLuxuryIdScale = 0.01f;

float Now()
{
    // The world's time index, read as minutes: UpdatePrisoner divides differences by 60 to get
    // hours.
    return static_cast<float>(TheWorld()->m_timeIndex);
}

void PlaySound(const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Contraband", event);
}

Prisoner* AsPrisoner(WorldObject* object)
{
    // The type is checked first, so dynamic_cast runs only on objects that claim to be prisoners.
    return object && object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
}

int PrisonersOnSite()
{
    // The supply chain's census, which can count differently from what the object slots hold.
    return TheWorld()->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner];
}

Room* RoomUnder(const Vector2& pos)
{
    World* world = TheWorld();
    // Truncates the position to the cell it lies in and looks up that cell's room.
    return world->GetRoom(world->GetCell(static_cast<int>(pos.x), static_cast<int>(pos.y))->m_room);
}

// Lost or drawn: the next tick forgets it, so nothing may bring it back.
bool IsNowhere(const ContrabandTracker& tracker)
{
    // Both chances are compared by magnitude, to within 1e-6 of zero.
    return std::fabs(tracker.m_prisonerChance) < kNowhere && std::fabs(tracker.m_objectChance) < kNowhere;
}

bool MatchesAll(const ContrabandTracker& tracker, int properties)
{
    // Zero properties matches every tracker.
    return properties == 0 || tracker.HasAllProperties(properties);
}

// A need's pull towards narcotics: its value once it wants action.
float NeedPull(const Prisoner& prisoner, int type)
{
    // Zero when he lacks the need or its charge is below the action point; a charge at or past
    // that point counts as its value, never below zero.
    const EntityNeed* need = prisoner.m_needs.GetNeed(type);
    if (!need || need->m_charge < need->ActionPoint())
        return 0.0f;
    return std::max(need->m_charge, 0.0f);
}
}  // namespace

PrisonerTracker::PrisonerTracker()
{
    // Saved per prisoner: which prisoner, the last room seen, the last visit time, the item he is
    // stealing (as an equipment name) and the cap on its chance.
    m_prisonerId.RegisterData(m_registry, "PrisonerId");
    m_roomId.RegisterData(m_registry, "RoomId");
    m_registry.RegisterData("TimeIndex", &m_timeIndex);
    m_registry.RegisterData("TheftItem", &m_theftItem);
    m_registry.ProvideEnum("TheftItem", MaterialLibrary::NumEquipment, MaterialLibrary::s_equipmentNames);
    m_registry.RegisterData("MaxChance", &m_maxChance);
}

void PrisonerTracker::Reset(const ObjectId& prisoner)
{
    // Used when the slot now holds a different prisoner, so nothing of the previous one carries
    // over.
    m_prisonerId = prisoner;
    m_roomId.SetInvalid();
    m_timeIndex = 0.0f;
    m_theftItem = 0;
    m_maxChance = 0.0f;
}

ContrabandSystem::ContrabandSystem()
{
    // Saved state: whether a shakedown runs, its job maximum, the tick timer and the round's
    // position among the object slots.
    m_registry.RegisterData("Shakedown", &m_shakedown);
    m_registry.RegisterData("SearchJobsMax", &m_searchJobsMax);
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("ObjectIndex", &m_objectIndex);
}

ContrabandSystem::~ContrabandSystem()
{
    // The system owns every tracker in m_trackers and deletes them here.
    m_trackers.EmptyAndDelete();
}

// ---- the update ---------------------------------------------------------------------------

void ContrabandSystem::Update(float elapsed)
{
    // Each call runs three stages: shakedown progress, one prisoner's update and the Tick timer. A
    // prisoner who is incapacitated or being carried is skipped, but the round still moves past
    // him.
    ProfileObject profile("ContrabandSystem");
    if (m_shakedown)
        UpdateShakedown();
    if (Prisoner* prisoner = NextPrisoner())
    {
        if (!prisoner->IsIncapacitated() && !prisoner->IsBeingCarried())
            UpdatePrisoner(prisoner);
    }
    // The timer counts down and reloads to TickInterval, so even a long frame runs Tick once, not
    // several times.
    m_timer -= elapsed;
    if (m_timer <= 0.0f)
    {
        m_timer = TickInterval;
        Tick();
    }
}

void ContrabandSystem::UpdateShakedown()
{
    const WorkQueue& queue = *TheWorld()->m_workQueue;
    // The first count is compared with the last call's: any drop plays the increment sound.
    m_searchJobsLeft = queue.CountJobs(WorkQueueItem::TypeSearchObject, false, false);
    m_searchJobsInProgress = queue.CountJobs(WorkQueueItem::TypeSearchObject, true, false);
    if (m_searchJobsLeft < m_searchJobsPrevious)
        PlaySound("ShakedownSearchIncrement");
    m_searchJobsPrevious = m_searchJobsLeft;
    // The highest count seen becomes the full mark for GetShakedownCompletion.
    m_searchJobsMax = std::max(m_searchJobsMax, m_searchJobsLeft);
    // Only the first count holds the shakedown open; jobs in the second count do not.
    if (m_searchJobsLeft > 0)
        return;
    if (!m_shakedownAborted)
        PlaySound("ShakedownComplete");
    m_shakedown = false;
    m_shakedownAborted = false;
    m_searchJobsMax = 0;
    m_searchJobsPrevious = 0;
    // Clears all shakedown state, the per-type found counts included, ready for the next one.
    std::fill(std::begin(m_numFound), std::end(m_numFound), 0);
}

Prisoner* ContrabandSystem::NextPrisoner()
{
    const DArray<WorldObject*>& objects = TheWorld()->m_objects;
    const int slots = objects.Size();
    // Nothing to do with no slots, or with nobody on site by the census.
    if (slots == 0 || PrisonersOnSite() < 1)
        return nullptr;
    // One lap at most: the census may count a prisoner the slots no longer hold.
    for (int step = 0; step < slots; ++step)
    {
        // Advances the saved index one slot and wraps; a negative index starts at 0, and one
        // beyond a shrunk array is first reduced modulo its size. With 5 slots, index 4 gives 0
        // and index 7 gives 3.
        m_objectIndex = m_objectIndex < 0 ? 0 : (m_objectIndex % slots + 1) % slots;
        if (Prisoner* prisoner = objects.ValidIndex(m_objectIndex) ? AsPrisoner(objects[m_objectIndex]) : nullptr)
            return prisoner;
    }
    return nullptr;
}

void ContrabandSystem::Tick()
{
    ProfileObject profile("Tick");
    // The market figures are rebuilt from zero each tick, so with nobody on site they stay zero.
    std::fill(std::begin(m_stolen), std::end(m_stolen), 0.0f);
    std::fill(std::begin(m_supply), std::end(m_supply), 0.0f);
    std::fill(std::begin(m_demand), std::end(m_demand), 0.0f);
    const int prisoners = PrisonersOnSite();
    if (prisoners < 1)
        return;

    World* world = TheWorld();
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        Prisoner* prisoner = world->m_objects.ValidIndex(slot) ? AsPrisoner(world->m_objects[slot]) : nullptr;
        // Prisoners with damage of 1 or more add neither demand nor supply.
        if (!prisoner || prisoner->m_damage >= 1.0f)
            continue;
        // An item in his hand adds one unit of supply to each category its equipment properties
        // carry.
        const int held = prisoner->m_equipment != 0 ? MaterialLibrary::GetEquipment(prisoner->m_equipment).m_properties : 0;
        for (int c = 0; c < NumCategories; ++c)
        {
            m_demand[c] += DetermineDesire(prisoner, kCategoryBits[c]);
            if (held & kCategoryBits[c])
                m_supply[c] += 1.0f;
        }
    }
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        const ContrabandTracker& tracker = *m_trackers[i];
        for (int c = 0; c < NumCategories; ++c)
        {
            if (!tracker.HasAnyProperty(kCategoryBits[c]))
                continue;
            // Stolen trackers add their chance so far to theft, owned and traded ones add one unit
            // of supply, and found ones add nothing.
            if (tracker.m_state == ContrabandTracker::StateStolen)
                m_stolen[c] += tracker.m_prisonerChance;
            else if (tracker.m_state == ContrabandTracker::StateOwned || tracker.m_state == ContrabandTracker::StateTraded)
                m_supply[c] += 1.0f;
        }
    }
    // Each sum is log-scaled against the prisoner count and clamped to 0..1. With 9 prisoners on
    // site the scale is ln 10, so a demand sum of 9 becomes 1 and a sum of 2 becomes about 0.48.
    const float scale = std::log(static_cast<float>(prisoners) + 1.0f);
    for (float* values : {m_stolen, m_supply, m_demand})
    {
        for (int c = 0; c < NumCategories; ++c)
        {
            if (values[c] > 0.0f)
                values[c] = std::log(values[c] + 1.0f) / scale;
            values[c] = std::clamp(values[c], 0.0f, 1.0f);
        }
    }

    // i advances only when the tracker stays, since RemoveTracker shifts the later ones down.
    for (int i = 0; i < m_trackers.Size();)
    {
        ContrabandTracker* tracker = m_trackers[i];
        // Found trackers are neither logged nor removed here, whatever their chances.
        if (tracker->IsFound())
        {
            ++i;
            continue;
        }
        // A tracker with some chance of being on its prisoner logs his position while he still
        // exists.
        if (tracker->m_prisonerChance > 0.0f)
        {
            if (const WorldObject* owner = world->GetObject(tracker->m_prisonerId))
                tracker->Log(owner->m_pos, ContrabandLog::TypePosition);
        }
        if (IsNowhere(*tracker))
        {
            RemoveTracker(i);
            continue;
        }
        ++i;
    }
}

// ---- wanting and valuing ----------------------------------------------------------------

float ContrabandSystem::DetermineDesire(Prisoner* prisoner, int category) const
{
    if (!prisoner)
        return 0.0f;
    switch (category)
    {
        // Only violent prisoners want weapons, in proportion to the thermometer's temperature over
        // its maximum.
        case MaterialLibrary::EquipmentPropertyWeapons:
            if (!prisoner->m_bio.HasTrait(Biography::TraitViolent))
                return 0.0f;
            return TheWorld()->m_thermometer->m_temperature / Thermometer::MaxTemperature;
        case MaterialLibrary::EquipmentPropertyTools:
        {
            float strength = 0.0f;
            // An escape desire, clamped to 0..1, sets the want of tools; without one, tools are
            // wanted as much as narcotics.
            if (prisoner->m_needs.DesiresEscape(strength))
                return std::clamp(strength, 0.0f, 1.0f);
            return DetermineDesire(prisoner, MaterialLibrary::EquipmentPropertyNarcotics);
        }
        case MaterialLibrary::EquipmentPropertyNarcotics:
            // The stronger of the recreation and comfort pulls, divided by 100, and only for
            // prisoners with the narcotics trait.
            if (!prisoner->m_bio.HasTrait(Biography::TraitNarcotics))
                return 0.0f;
            return std::max(NeedPull(*prisoner, EntityNeedsLibrary::NeedRecreation),
                            NeedPull(*prisoner, EntityNeedsLibrary::NeedComfort)) /
                   100.0f;
        case MaterialLibrary::EquipmentPropertyLuxuries:
        {
            if (prisoner->m_id.m_index % kLuxuryIndexStep != 0)
                return 0.0f;
            const float scaled = static_cast<float>(prisoner->m_id.m_uniqueId) * kLuxuryIdScale;
            return scaled - std::floor(scaled);
        }
        default:
            return 0.0f;
    }
}

float ContrabandSystem::DetermineValueToUs(Prisoner* prisoner, int equipmentType) const
{
    // Sums his desire over every category the item belongs to, capped at 1: an item that is both
    // weapon and tool, with desires 0.7 and 0.5, is worth 1.
    const int properties = MaterialLibrary::GetEquipment(equipmentType).m_properties;
    float value = 0.0f;
    for (int bit : kCategoryBits)
    {
        if (properties & bit)
            value += DetermineDesire(prisoner, bit);
    }
    return std::clamp(value, 0.0f, 1.0f);
}

float ContrabandSystem::DetermineValueToMarket(int equipmentType) const
{
    const int properties = MaterialLibrary::GetEquipment(equipmentType).m_properties;
    float value = 0.0f;
    for (int c = 0; c < NumCategories; ++c)
    {
        // Per category, demand less 0.66 of supply less 0.33 of theft. Demand 0.8, supply 0.6 and
        // stolen 0.3 give 0.8 - 0.396 - 0.099 = 0.305.
        if (properties & kCategoryBits[c])
            value += m_demand[c] - kSupplyWeight * m_supply[c] - kStolenWeight * m_stolen[c];
    }
    return std::clamp(value, 0.0f, 1.0f);
}

int ContrabandSystem::DetermineWhatToSteal(Prisoner* prisoner, int roomType, float& value) const
{
    // A room type of 0 or below offers nothing; on every 0 return, value is left as it was.
    if (roomType <= 0)
        return 0;
    float desire = 0.0f;
    for (int bit : kCategoryBits)
        desire += DetermineDesire(prisoner, bit);
    // A prisoner whose desires sum below 0.1 steals nothing, not even to sell.
    if (desire < kLeastDesire)
        return 0;
    const FastList<int>& offered = MaterialLibrary::GetZone(roomType).m_contraband;
    std::vector<int> wanted;
    std::vector<int> saleable;
    for (int i = 0; i < offered.Size(); ++i)
    {
        // An item can land in both lists. His own want wins, and the market list is used only when
        // he wants nothing on offer.
        if (DetermineValueToUs(prisoner, offered[i]) > kWorthStealing)
            wanted.push_back(offered[i]);
        if (DetermineValueToMarket(offered[i]) > kWorthStealing)
            saleable.push_back(offered[i]);
    }
    const auto pick = [](const std::vector<int>& list) {
        // The min keeps the index inside the list should frand return the bound itself.
        const int index = static_cast<int>(g_random.frand(static_cast<float>(list.size())));
        return list[std::min(index, static_cast<int>(list.size()) - 1)];
    };
    if (!wanted.empty())
    {
        const int type = pick(wanted);
        value = DetermineValueToUs(prisoner, type);
        return type;
    }
    if (!saleable.empty())
    {
        const int type = pick(saleable);
        value = DetermineValueToMarket(type);
        return type;
    }
    return 0;
}

// ---- one prisoner's update ---------------------------------------------------------------

PrisonerTracker* ContrabandSystem::GetPrisonerTracker(const ObjectId& prisoner) const
{
    // The slot comes from the id's index. The record is returned only when its stored id matches
    // in full, so a slot reused by another object gives null.
    const int slot = prisoner.m_index;
    if (slot < 0 || slot >= static_cast<int>(m_prisoners.size()) || !m_prisoners[slot])
        return nullptr;
    PrisonerTracker* record = m_prisoners[slot].get();
    return record->m_prisonerId == prisoner ? record : nullptr;
}

void ContrabandSystem::UpdatePrisoner(Prisoner* prisoner)
{
    World* world = TheWorld();
    const int slot = prisoner->m_id.m_index;
    if (slot < 0)
        return;
    // Grows the table to the object array's size, or past the slot if that is larger, so every
    // slot in use has a place.
    if (static_cast<int>(m_prisoners.size()) < std::max(world->m_objects.Size(), slot + 1))
        m_prisoners.resize(std::max(world->m_objects.Size(), slot + 1));
    std::unique_ptr<PrisonerTracker>& used = m_prisoners[slot];
    if (!used)
        used = std::make_unique<PrisonerTracker>();
    PrisonerTracker& record = *used;
    // The slot last held a different prisoner, so his record starts over.
    if (record.m_prisonerId != prisoner->m_id)
        record.Reset(prisoner->m_id);

    const int x = static_cast<int>(prisoner->m_pos.x);
    const int y = static_cast<int>(prisoner->m_pos.y);
    const ObjectId roomId = world->GetCell(x, y)->m_room;
    Room* room = world->GetRoom(roomId);
    const float now = Now();
    // Entering a different room ends any theft in progress. His own cell resolves what he holds;
    // any other room may start a theft, with the item's value stored in m_maxChance as the cap.
    if (roomId != record.m_roomId)
    {
        record.m_maxChance = 0.0f;
        record.m_theftItem = 0;
        record.m_roomId = roomId;
        if (roomId == prisoner->m_cell)
            ResolvePrisonerInCell(prisoner);
        else if (room)
            record.m_theftItem = DetermineWhatToSteal(prisoner, room->m_roomType, record.m_maxChance);
    }
    else if (record.m_theftItem != 0)
    {
        // In the same room with a theft chosen, the chance grows by the hours since his last
        // visit. The cap is the item's value halved once per unit of guard influence: value 0.8
        // with 2 guards caps at 0.2.
        const float hours = (now - record.m_timeIndex) / 60.0f;
        const int guards = world->m_influenceSystem->GetInfluence(x, y, InfluenceCell::TypeGuards);
        const float cap = record.m_maxChance * std::pow(0.5f, static_cast<float>(guards));
        RecordPotentialTheft(prisoner, room, record.m_theftItem, hours, cap);
    }
    // Stamped on every visit, so the next growth counts only the time since this one.
    record.m_timeIndex = now;
}

void ContrabandSystem::RecordPotentialTheft(Prisoner* prisoner, Room* room, int equipmentType, float amount, float cap)
{
    // A theft outside any room is filed under a default-constructed room id.
    const ObjectId roomId = room ? room->m_id : ObjectId();
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker& tracker = *m_trackers[i];
        if (tracker.m_prisonerId != prisoner->m_id || tracker.m_fromRoom != roomId || tracker.m_itemType != equipmentType)
            continue;
        // What the staff took is theirs: this theft is a new item.
        if (tracker.IsFound())
            continue;
        // A chance already at the cap stays put, but one below may step past it: 0.15 with cap 0.2
        // and amount 0.1 becomes 0.25.
        if (tracker.m_prisonerChance < cap)
            tracker.m_prisonerChance = std::clamp(tracker.m_prisonerChance + amount, 0.0f, 1.0f);
        return;
    }
    ContrabandTracker* tracker = NewTracker(prisoner, equipmentType, ContrabandTracker::StateStolen);
    // A new theft starts at the amount, held to the cap.
    tracker->m_prisonerChance = std::clamp(amount, 0.0f, cap);
    tracker->m_fromRoom = roomId;
    if (room)
    {
        // Items taken in visitation are logged as smuggled and others as stolen; a theft with no
        // room is not logged.
        const bool visit = room->m_roomType == MaterialLibrary::ZoneVisitation;
        tracker->Log(prisoner->m_pos, visit ? ContrabandLog::TypeSmuggled : ContrabandLog::TypeStolen);
    }
}

void ContrabandSystem::RemoveTracker(int index)
{
    // Deletes the tracker and keeps m_selectedTracker on the same tracker: cleared when it was
    // this one, shifted down when it came after.
    delete m_trackers[index];
    m_trackers.RemoveData(index);
    if (index == m_selectedTracker)
        m_selectedTracker = -1;
    else if (index < m_selectedTracker)
        --m_selectedTracker;
}

ContrabandTracker* ContrabandSystem::GetSelectedTracker()
{
    // A stale selection is reset before the lookup.
    if (!m_trackers.ValidIndex(m_selectedTracker))
        m_selectedTracker = -1;
    return GetTracker(m_selectedTracker);
}

ContrabandTracker* ContrabandSystem::NewTracker(Prisoner* prisoner, int equipmentType, int state)
{
    // The new tracker goes into m_trackers, which owns it; with a null prisoner its prisoner id
    // stays default-constructed.
    auto* tracker = new ContrabandTracker;
    tracker->m_itemType = equipmentType;
    tracker->m_state = state;
    tracker->m_birthTime = Now();
    if (prisoner)
        tracker->m_prisonerId = prisoner->m_id;
    m_trackers.PutData(tracker);
    return tracker;
}

// ---- resolution ---------------------------------------------------------------------------

void ContrabandSystem::ResolveStolenItems(Prisoner* prisoner)
{
    // Of his stolen trackers only the one with the highest chance survives, and Remove is called
    // on the rest. The survivor becomes owned with its chance as the probability, otherwise it is
    // removed too. With chances 0.3 and 0.6, the 0.3 one goes and a roll up to 0.6 makes the item
    // his.
    ContrabandTracker* kept = nullptr;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        if (tracker->m_state != ContrabandTracker::StateStolen || tracker->m_prisonerId != prisoner->m_id)
            continue;
        // On a tie the earlier tracker is kept.
        if (!kept || tracker->m_prisonerChance > kept->m_prisonerChance)
        {
            if (kept)
                kept->Remove();
            kept = tracker;
        }
        else
        {
            tracker->Remove();
        }
    }
    if (kept)
    {
        if (g_random.frand(1.0f) <= kept->m_prisonerChance)
        {
            kept->m_state = ContrabandTracker::StateOwned;
            kept->m_prisonerChance = 1.0f;
        }
        else
        {
            kept->Remove();
        }
    }
    // His theft in progress ends whatever the roll.
    if (PrisonerTracker* record = GetPrisonerTracker(prisoner->m_id))
    {
        record->m_theftItem = 0;
        record->m_maxChance = 0.0f;
    }
}

void ContrabandSystem::EnsureValidHidingPlace(Prisoner* prisoner, ContrabandTracker& tracker)
{
    World* world = TheWorld();
    // A hiding place that still exists is kept.
    if (world->GetObject(tracker.m_objectId))
        return;
    tracker.m_objectId.SetInvalid();
    LList<ObjectId> inCell;
    world->GetObjectsInRoom(prisoner->m_cell, inCell);
    std::vector<WorldObject*> places;
    // Candidates are distinct objects in his cell room that pass IsValidHidingPlace.
    for (int i = 0; i < inCell.Size(); ++i)
    {
        WorldObject* object = world->GetObject(inCell[i]);
        if (object && IsValidHidingPlace(object->m_type) &&
            std::find(places.begin(), places.end(), object) == places.end())
            places.push_back(object);
    }
    // With no candidate the tracker is left without a hiding place.
    if (places.empty())
        return;
    const int index = static_cast<int>(g_random.frand(static_cast<float>(places.size())));
    WorldObject* place = places[std::min(index, static_cast<int>(places.size()) - 1)];
    tracker.m_objectId = place->m_id;
    tracker.Log(place->m_pos, ContrabandLog::TypeHidden);
}

void ContrabandSystem::ResolvePrisonerInCell(Prisoner* prisoner)
{
    // On reaching his cell, his thefts are settled and then each owned item's chances are split
    // afresh between his person and a hiding place.
    ResolveStolenItems(prisoner);
    const Room* cell = TheWorld()->GetRoom(prisoner->m_cell);
    const bool holding = cell && cell->m_roomType == MaterialLibrary::ZoneHoldingCell;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker& tracker = *m_trackers[i];
        if (tracker.m_state != ContrabandTracker::StateOwned || tracker.m_prisonerId != prisoner->m_id)
            continue;
        const float oldChance = tracker.m_prisonerChance;
        tracker.m_prisonerChance = 0.0f;
        tracker.m_objectChance = 0.0f;
        EnsureValidHidingPlace(prisoner, tracker);
        // Without a hiding place the item is certainly on him.
        if (!tracker.HasHidingPlace())
        {
            tracker.m_prisonerChance = 1.0f;
            tracker.ResolveLog(true);
            continue;
        }
        // ResolveLog gets true only when the item was certain to be on him before this split.
        tracker.ResolveLog(oldChance >= 1.0f);
        const float us = g_random.ApplyVariance(DetermineValueToUs(prisoner, tracker.m_itemType), kValueVariance);
        const float market = g_random.ApplyVariance(DetermineValueToMarket(tracker.m_itemType), kValueVariance);
        // At a value to him of 0.5 or more after variance, a weapon stays on him with that chance
        // and anything else is hidden with it: 0.7 gives a weapon 0.7 on him and a tool 0.3. Below
        // that, the market value is the chance he carries it.
        if (us >= kKeepValue)
        {
            const bool weapon = tracker.HasAnyProperty(MaterialLibrary::EquipmentPropertyWeapons);
            tracker.m_prisonerChance = weapon ? us : 1.0f - us;
            tracker.m_objectChance = weapon ? 1.0f - us : us;
        }
        else
        {
            tracker.m_prisonerChance = market;
            tracker.m_objectChance = 1.0f - market;
        }
        // A holding cell is searched often: half as much is left there.
        if (holding)
        {
            // An object chance of 0.6 becomes 0.3, and he carries 0.7.
            tracker.m_objectChance *= 0.5f;
            tracker.m_prisonerChance = 1.0f - tracker.m_objectChance;
        }
        // Never below 0.1 on him; the rest goes to the hiding place.
        if (tracker.m_prisonerChance < kLeastCarried)
        {
            tracker.m_prisonerChance = kLeastCarried;
            tracker.m_objectChance = 1.0f - kLeastCarried;
        }
        tracker.m_prisonerChance = std::clamp(tracker.m_prisonerChance, 0.0f, 1.0f);
        tracker.m_objectChance = std::clamp(tracker.m_objectChance, 0.0f, 1.0f);
    }
}

void ContrabandSystem::HandlePrisonerTransfer(Prisoner* prisoner)
{
    if (!prisoner)
        return;
    // After a transfer, if he stands in his cell, every live item of his is certainly on him.
    // Otherwise items that ResolveLocation puts on him lose their hiding place, and Remove is
    // called on the others.
    ResolveStolenItems(prisoner);
    const Room* standing = RoomUnder(prisoner->m_pos);
    const bool inNewCell = standing && standing->m_id == prisoner->m_cell;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker& tracker = *m_trackers[i];
        // The staff's finds stay where the staff put them.
        if (tracker.m_prisonerId != prisoner->m_id || tracker.IsFound() || IsNowhere(tracker))
            continue;
        if (inNewCell)
        {
            tracker.m_prisonerChance = 1.0f;
            tracker.m_objectChance = 0.0f;
            tracker.m_objectId.SetInvalid();
            tracker.ResolveLog(true);
        }
        else if (tracker.ResolveLocation() == prisoner->m_id)
        {
            tracker.m_objectId.SetInvalid();
        }
        else
        {
            tracker.Remove();
        }
    }
}

// ---- questions -----------------------------------------------------------------------------

ContrabandTracker* ContrabandSystem::IsCarrying(Prisoner* prisoner, int categories)
{
    if (!prisoner)
        return nullptr;
    // Thefts are settled first, then the first owned tracker in any of the categories whose
    // ResolveLocation comes out as him is returned.
    ResolveStolenItems(prisoner);
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        if (tracker->m_state == ContrabandTracker::StateOwned && tracker->m_prisonerId == prisoner->m_id &&
            tracker->HasAnyProperty(categories) && tracker->ResolveLocation() == prisoner->m_id)
            return tracker;
    }
    return nullptr;
}

int ContrabandSystem::EquipContraband(Prisoner* prisoner, int categories)
{
    if (!prisoner)
        return -1;
    ResolveStolenItems(prisoner);
    const Room* standing = RoomUnder(prisoner->m_pos);
    const bool inOwnCell = standing && standing->m_id == prisoner->m_cell;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        if (tracker->m_prisonerId != prisoner->m_id || tracker->IsFound() || IsNowhere(*tracker) ||
            !tracker->HasAnyProperty(categories))
            continue;
        // In his own cell the first matching item is put wholly on him and its type returned.
        if (inOwnCell)
        {
            tracker->m_prisonerChance = 1.0f;
            tracker->m_objectChance = 0.0f;
            return tracker->m_itemType;
        }
        // Elsewhere only an item that ResolveLocation puts on him can be equipped; -1 when none.
        if (tracker->ResolveLocation() == prisoner->m_id)
            return tracker->m_itemType;
    }
    return -1;
}

float ContrabandSystem::ProbabilityOfCarrying(const Prisoner* prisoner, int properties) const
{
    if (!prisoner)
        return 0.0f;
    // Sums the on-him chances of his unfound trackers with all the properties, stolen ones
    // included without settling them, capped at 1.
    float chance = 0.0f;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        const ContrabandTracker& tracker = *m_trackers[i];
        if (tracker.m_prisonerId == prisoner->m_id && !tracker.IsFound() && tracker.HasAllProperties(properties))
            chance += tracker.m_prisonerChance;
    }
    return std::clamp(chance, 0.0f, 1.0f);
}

int ContrabandSystem::IsDefinatelyCarrying(const Prisoner* prisoner) const
{
    if (!prisoner)
        return -1;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        const ContrabandTracker& tracker = *m_trackers[i];
        // The first unfound tracker certain to be on him, whether stolen or owned.
        if (tracker.m_prisonerId == prisoner->m_id && tracker.m_prisonerChance >= 1.0f && !tracker.IsFound())
            return tracker.m_itemType;
    }
    return -1;
}

void ContrabandSystem::ResolveAllTrackers(const ObjectId& id, FastList<ContrabandTracker*>& out, int properties)
{
    WorldObject* object = TheWorld()->GetObject(id);
    if (!object)
        return;
    // For a prisoner, thefts are settled first so that they can show up as owned.
    if (Prisoner* prisoner = AsPrisoner(object))
        ResolveStolenItems(prisoner);
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        if (tracker->m_state != ContrabandTracker::StateOwned || !MatchesAll(*tracker, properties))
            continue;
        // The id may be the prisoner or the hiding place; ResolveLocation then decides whether the
        // item is with this id.
        if (tracker->m_prisonerId != id && tracker->m_objectId != id)
            continue;
        if (tracker->ResolveLocation() == id)
            out.PutData(tracker);
    }
}

void ContrabandSystem::ListAllContraband(const ObjectId& id, FastList<ContrabandTracker*>& out, int state) const
{
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        // State -1 lists every state; nothing is settled or removed here.
        if ((tracker->m_prisonerId == id || tracker->m_objectId == id) && (state == -1 || tracker->m_state == state))
            out.PutData(tracker);
    }
}

void ContrabandSystem::DiminishProbabilities(const ObjectId& id, int properties, float factor)
{
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker& tracker = *m_trackers[i];
        if ((tracker.m_prisonerId != id && tracker.m_objectId != id) || !MatchesAll(tracker, properties))
            continue;
        // For a stolen item only the chance on him is scaled. For an owned item with a hiding
        // place the rest moves to the place: factor 0.5 on 0.6 leaves 0.3 on him and 0.7 hidden.
        if (tracker.m_state == ContrabandTracker::StateStolen)
        {
            tracker.m_prisonerChance *= factor;
        }
        else if (tracker.m_state == ContrabandTracker::StateOwned && tracker.HasHidingPlace())
        {
            tracker.m_prisonerChance *= factor;
            tracker.m_objectChance = 1.0f - tracker.m_prisonerChance;
        }
    }
}

bool ContrabandSystem::IsValidHidingPlace(int objectType)
{
    // A light hangs out of reach.
    if (objectType == WorldObject::TypeLight)
        return false;
    // Any other object counts when its type has the static-object property.
    return (MaterialLibrary::GetObject(objectType).m_properties & MaterialLibrary::PropertyStaticObject) != 0;
}

// ---- items entering and leaving ------------------------------------------------------

void ContrabandSystem::GivePrisonerContraband(Prisoner* prisoner, int equipmentType)
{
    if (!prisoner)
        return;
    // A given item is owned and certainly on him.
    ContrabandTracker* tracker = NewTracker(prisoner, equipmentType, ContrabandTracker::StateOwned);
    tracker->m_prisonerChance = 1.0f;
}

void ContrabandSystem::NotifyFoundContraband(const ObjectId& item)
{
    // Only Equipment objects count. The find is tallied by type and kept as a found tracker at the
    // item's position, with no prisoner.
    auto* equipment = dynamic_cast<Equipment*>(TheWorld()->GetObject(item));
    if (!equipment || equipment->m_type != WorldObject::TypeEquipment)
        return;
    CountFound(equipment->m_equipmentType);
    ContrabandTracker* tracker = NewTracker(nullptr, equipment->m_equipmentType, ContrabandTracker::StateFound);
    tracker->m_foundPos = equipment->m_pos;
}

void ContrabandSystem::CountFound(int equipmentType)
{
    // Out-of-range types are not counted.
    if (equipmentType >= 0 && equipmentType < MaterialLibrary::NumEquipment)
        ++m_numFound[equipmentType];
}

void ContrabandSystem::NotifyPrisonerJustFinishedTunneling(const ObjectId& prisoner)
{
    // Forgetting his last room makes the next UpdatePrisoner treat where he stands as a room
    // change.
    if (PrisonerTracker* record = GetPrisonerTracker(prisoner))
        record->m_roomId.SetInvalid();
}

// ---- shakedowns ---------------------------------------------------------------------------

void ContrabandSystem::TriggerShakedown()
{
    // Ignored while a shakedown runs. Every prisoner gets a search job, and each existing cell
    // room gets one room search even when several prisoners share it.
    if (m_shakedown)
        return;
    World* world = TheWorld();
    WorkQueue& queue = *world->m_workQueue;
    std::vector<ObjectId> searchedCells;
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        Prisoner* prisoner = world->m_objects.ValidIndex(slot) ? AsPrisoner(world->m_objects[slot]) : nullptr;
        if (!prisoner)
            continue;
        queue.Request_SearchObject(prisoner->m_id);
        const ObjectId cell = prisoner->m_cell;
        if (!world->GetRoom(cell) || std::find(searchedCells.begin(), searchedCells.end(), cell) != searchedCells.end())
            continue;
        searchedCells.push_back(cell);
        LList<int> jobs;
        // The returned job ids are not kept.
        queue.Request_SearchRoom(cell, jobs, true);
    }
    m_shakedown = true;
    PlaySound("ShakedownStart");
}

void ContrabandSystem::CancelShakedown()
{
    if (!m_shakedown)
        return;
    WorkQueue& queue = *TheWorld()->m_workQueue;
    // Cancelling takes the job out of the queue, so walk it from the back.
    for (int i = queue.Size() - 1; i >= 0; --i)
    {
        // Jobs of other types are left in the queue.
        const WorkQueueItem* job = queue.GetJob(i);
        if (job->m_type == WorkQueueItem::TypeSearchObject)
            queue.CancelJob(job->m_id, false);
    }
    // The shakedown ends on the next UpdateShakedown that counts no search jobs left, and then
    // without the completion sound.
    m_shakedownAborted = true;
    PlaySound("ShakedownAbort");
}

float ContrabandSystem::GetShakedownCompletion() const
{
    if (!m_shakedown || m_searchJobsMax <= 0)
        return 0.0f;
    // A maximum of 20 jobs with 5 left gives 0.75.
    const float done = static_cast<float>(m_searchJobsMax - m_searchJobsLeft) / static_cast<float>(m_searchJobsMax);
    return std::clamp(done, 0.0f, 1.0f);
}

// ---- saving --------------------------------------------------------------------------------

void ContrabandSystem::Write(Directory* directory)
{
    m_registry.Write(directory, true);
    Directory* prisoners = directory->AddDirectory("Prisoners");
    // Records are written under their slot numbers, so empty slots leave gaps that Read matches
    // back by name.
    prisoners->CreateData("Size", static_cast<int>(m_prisoners.size()));
    for (int slot = 0; slot < static_cast<int>(m_prisoners.size()); ++slot)
    {
        if (m_prisoners[slot])
            m_prisoners[slot]->m_registry.Write(prisoners->AddDirectory(Directory::ElementName(slot)), true);
    }
    Directory* trackers = directory->AddDirectory("Trackers");
    trackers->CreateData("Size", m_trackers.Size());
    for (int i = 0; i < m_trackers.Size(); ++i)
        m_trackers[i]->Write(trackers->AddDirectory(Directory::ElementName(i)));
}

void ContrabandSystem::Read(Directory* directory)
{
    // A missing directory leaves the system as it is.
    if (!directory)
        return;
    m_registry.Read(directory);
    if (Directory* prisoners = directory->GetDirectory("Prisoners"))
        ReadPrisoners(prisoners);
    if (Directory* trackers = directory->GetDirectory("Trackers"))
        ReadTrackers(trackers);
}

void ContrabandSystem::ReadPrisoners(Directory* prisoners)
{
    // The clamped size bounds both the table and the slot names accepted; children named outside
    // it are skipped.
    const int size = ReadSavedSize(*prisoners, MaxSavedPrisonerSlots, "ContrabandSystem::Read", "prisoner records");
    // The table only grows here, never shrinks.
    if (static_cast<int>(m_prisoners.size()) < size)
        m_prisoners.resize(size);
    for (int child = 0; child < prisoners->NumDirectorySlots(); ++child)
    {
        Directory* saved = prisoners->GetDirectoryAt(child);
        const int slot = saved ? Directory::ParseElementName(saved->GetName()) : -1;
        if (slot < 0 || slot >= size)
            continue;
        // A saved record replaces whatever the slot held.
        m_prisoners[slot] = std::make_unique<PrisonerTracker>();
        m_prisoners[slot]->m_registry.Read(saved);
    }
}

void ContrabandSystem::ReadTrackers(Directory* trackers)
{
    const int size = ReadSavedSize(*trackers, MaxSavedTrackers, "ContrabandSystem::Read", "trackers");
    // Trackers are appended to any already held; the size only filters the element names.
    for (int child = 0; child < trackers->NumDirectorySlots(); ++child)
    {
        Directory* saved = trackers->GetDirectoryAt(child);
        const int index = saved ? Directory::ParseElementName(saved->GetName()) : -1;
        if (index < 0 || index >= size)
            continue;
        auto tracker = std::make_unique<ContrabandTracker>();
        // Birth time starts at the current time before the saved fields are read over it.
        tracker->m_birthTime = Now();
        tracker->Read(saved);
        // Item types of EquipmentNone or below, or past the equipment range, are dropped with a
        // warning.
        if (tracker->m_itemType <= MaterialLibrary::EquipmentNone || tracker->m_itemType >= MaterialLibrary::NumEquipment)
        {
            AppDebugOut("ContrabandSystem::Read WARNING : tracker %d holds item type %d, no equipment; dropped\n", index,
                        tracker->m_itemType);
            continue;
        }
        // Ownership passes from the unique_ptr to m_trackers.
        m_trackers.PutData(tracker.release());
    }
}
