/*
 * Carries out, each frame, the action the needs system has already chosen for a prisoner.
 * PerformAction dispatches on m_action to one handler, which walks him to the captured provider or
 * place and then changes his needs by elapsed seconds times a rate. ClearAction or NeedMet ends
 * the action; either one releases m_provider, unloads him from any seat, drops what he carries and
 * yields his job. ProgressEscapeTunnels stands apart from the actions: it drives tunnel digging
 * from his sleep need, the regime hour and his confinement.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "sound/sound_system.h"
#include "tosser/fast_list.h"
#include "world/facilities/serving_table.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/meal.h"
#include "world/people/entity_needs_library.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/people/status_effect.h"
#include "world/people/thermometer.h"
#include "world/people/visitation_system.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
using Library = EntityNeedsLibrary;

constexpr float kWalkSpeed = 1.0f;
constexpr float kMaxCellCondition = 100.0f;
// Wetting or soiling himself: the need empties, he gets dirty and so does the floor.
constexpr float kRelieveRate = 10.0f;
constexpr float kSleepHygieneRate = 0.1f;
constexpr float kEatRate = 3.0f;
// The drawn food thins out as the meal's quantity passes these marks,
// last recorded ingredient first.
constexpr float kMealPortionMarks[] = {10.0f, 40.0f, 70.0f};
// Must equal the number of entries in kMealPortionMarks, since EatMeal indexes both arrays with
// the same counter.
constexpr int kMealPortions = 3;
// Food quantity plus variation above this gives the good-food effect's rate: quantity 3 and
// variation 3 give 3 + 3 - 4 = 2 per second.
constexpr int kGoodFoodBaseline = 4;
constexpr int kSmallYardCells = 20;
constexpr float kYardLapSpeed = 1.2f;
constexpr float kYardJogSpeed = 1.3f;
// Jog stride is (uniqueId + index) % 7 + 2 cells, so 2 to 8; uniqueId 10 and index 3 give 13 % 7 +
// 2 = 8.
constexpr int kJogStrideSpread = 7;
constexpr float kJogStrideBase = 2.0f;
constexpr float kJogTurnRate = 3.0f;
constexpr float kComplainHangOutSpeed = 0.2f;
constexpr float kRegimeHangOutSpeed = 0.7f;
constexpr float kVisitFamilyRate = -10.0f;
// Slots of the visitation table: the prisoner sits in slot 0 and the visit only counts while the
// party leader is in slot 1.
constexpr int kTableSlotPrisoner = 0;
constexpr int kTableSlotPartyLeader = 1;
constexpr int kToolsCategory = 2;
// Divides the world's time index, plus a tunnel's return time, into whole hours of the regime's
// day.
constexpr float kMinutesPerHour = 60.0f;

// Truncates toward zero: 3.7 gives cell 3, but -0.5 gives 0 rather than -1.
int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

// An all-zero vector serves as "none": no destination in a small yard, no table direction at a
// meal.
bool IsZero(const Vector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// Cell (4, 7) has its centre at (4.5, 7.5).
Vector2 CellCentre(const WorldPosition& cell)
{
    return Vector2(cell.x + 0.5f, cell.y + 0.5f);
}
}  // namespace

// ActionNothing and any unknown value do nothing; the bool that PerformAction_UseProvider returns
// is dropped here.
void NeedsSystem::PerformAction(float elapsed)
{
    switch (m_action)
    {
    case ActionUse:
        PerformAction_UseProvider(elapsed);
        break;
    case ActionConsume:
        PerformAction_ConsumeProvider(elapsed);
        break;
    case ActionSleep:
        PerformAction_Sleep(elapsed);
        break;
    case ActionUrinate:
        PerformAction_UrinateOnWall(elapsed);
        break;
    case ActionSoilSuit:
        PerformAction_SoilSuit(elapsed);
        break;
    case ActionEat:
        PerformAction_Eat(elapsed);
        break;
    case ActionExercise:
        PerformAction_Exercise(elapsed);
        break;
    case ActionComplain:
        PerformAction_Complain(elapsed);
        break;
    case ActionRegime:
        PerformAction_Regime(elapsed);
        break;
    case ActionWork:
        PerformAction_Work(elapsed);
        break;
    case ActionVisitation:
        PerformAction_Visitation(elapsed);
        break;
    default:
        break;
    }
}

// The sound is stopped before the handle is reset, otherwise the handle is lost and the sound
// plays on. The provider id is invalidated even when there is no world to notify.
void NeedsSystem::ClearAction()
{
    if (m_soundHandle >= 0 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_soundHandle, false);
    m_soundHandle = -1;
    TriggerSound(false);

    m_action = ActionNothing;
    m_priority = 0;
    World* world = TheWorld();
    if (m_provider.IsValid())
    {
        if (world)
            world->m_entityNeedsLibrary->NotifyRelease(m_provider);
        m_provider.SetInvalid();
    }
    if (m_parent->IsLoaded())
        m_parent->NotifyUnloaded();
    if (m_parent->IsCarryingSomething())
        m_parent->Drop(true);
    if (m_parent->m_jobId != -1)
        m_parent->YieldJob();
}

// The destination is set and the route plotted again on every call. failed is only ever set to
// true, so callers must start it at false; a null pointer means a missing route looks the same as
// still walking.
bool NeedsSystem::WalkTo(const Vector2& pos, float speed, float elapsed, bool* failed)
{
    m_parent->m_dest = pos;
    if (!m_parent->PlotRouteToDestination())
    {
        if (failed)
            *failed = true;
        return false;
    }
    return m_parent->WalkTowardsDestination(elapsed, speed, Vector2());
}

bool NeedsSystem::IsLoadedInto(const ObjectId& object) const
{
    return m_parent->IsLoaded() && m_parent->m_carrierId == object;
}

// A slot of -1 means the provider has no seat. The loaded check keeps the calls made every frame
// from loading him again.
void NeedsSystem::SitDown(WorldObject* object, const NeedProviderTemplate& providerTemplate)
{
    if (object && providerTemplate.m_slot != -1 && !m_parent->IsLoaded())
        object->LoadObjectInto(m_parent->m_id, providerTemplate.m_slot);
}

// The new action point means the need next wants action at a fresh threshold between 33 and 65.
void NeedsSystem::NeedMet(int type)
{
    if (EntityNeed* need = GetNeed(type))
        need->m_actionPoint = RollActionPoint();
    ClearAction();
}

// --- using and consuming providers ---------------------------------------------------

bool NeedsSystem::PerformAction_UseProvider(float elapsed)
{
    // True while he is at the provider and the need is still changing; false while walking or once
    // the action has ended.
    World& world = *TheWorld();
    NeedProvider* provider = world.m_entityNeedsLibrary->GetProvider(m_provider);
    if (!provider)
    {
        ClearAction();
        return false;
    }
    const NeedProviderTemplate& providerTemplate = Library::s_needProviders[provider->m_template];
    // Only object providers seat him. Once loaded into the object he skips the walk, because his
    // position may differ from the provider's point.
    bool seated = providerTemplate.m_kind == NeedProviderTemplate::KindObject && IsLoadedInto(provider->m_object);
    if (!seated)
    {
        bool failed = false;
        bool arrived = WalkTo(provider->m_pos, kWalkSpeed, elapsed, &failed);
        if (failed)
        {
            ClearAction();
            return false;
        }
        if (!arrived)
            return false;
    }

    TriggerSound(true);
    WorldObject* object = world.GetObject(provider->m_object);
    if (object)
    {
        object->NotifyUsedAsNeedProvider(providerTemplate.m_name);
        SitDown(object, providerTemplate);
    }

    // The rate is per second and its sign sets the direction: a rate of -10 over a 0.5 second
    // frame lowers the need by 5. A negative result means he has no such need, since ChangeNeed
    // gives -1.
    float value = ChangeNeed(providerTemplate.m_need, elapsed * providerTemplate.m_rate);
    if (value < 0.0f)
    {
        ClearAction();
        return false;
    }
    if (providerTemplate.m_secondaryNeed != Library::NeedNothing)
        ChangeNeed(providerTemplate.m_secondaryNeed, elapsed * providerTemplate.m_secondaryRate);
    // Sleep never ends here when the need empties; he stays in bed until the action is cleared
    // elsewhere.
    if (std::fabs(value) >= Negligible || providerTemplate.m_action == ActionSleep)
        return true;
    NeedMet(providerTemplate.m_need);
    return false;
}

void NeedsSystem::PerformAction_Sleep(float elapsed)
{
    // Only runs while he is still using the bed. Hygiene then rises by 0.1 a second, so 10 seconds
    // add 1.
    if (!PerformAction_UseProvider(elapsed))
        return;
    TriggerSound(true);
    m_sleep = 1.0f;
    ChangeNeed(Library::NeedHygiene, elapsed * kSleepHygieneRate);
}

void NeedsSystem::PerformAction_ConsumeProvider(float elapsed)
{
    World& world = *TheWorld();
    NeedProvider* provider = world.m_entityNeedsLibrary->GetProvider(m_provider);
    WorldObject* object = provider ? world.GetObject(provider->m_object) : nullptr;
    if (!object)
    {
        ClearAction();
        return;
    }
    bool failed = false;
    bool arrived = WalkTo(provider->m_pos, kWalkSpeed, elapsed, &failed);
    if (failed)
    {
        ClearAction();
        return;
    }
    if (!arrived)
        return;

    TriggerSound(true);
    const NeedProviderTemplate& providerTemplate = Library::s_needProviders[provider->m_template];
    // Consuming applies the whole rate once on arrival, not scaled by elapsed; the object is then
    // deleted and the action ends in the same frame.
    ChangeNeed(providerTemplate.m_need, providerTemplate.m_rate);
    if (providerTemplate.m_secondaryNeed != Library::NeedNothing)
        ChangeNeed(providerTemplate.m_secondaryNeed, providerTemplate.m_secondaryRate);

    if (providerTemplate.m_type == WorldObject::TypePrisonerUniform)
    {
        WorldObject* dirty = WorldObject::Create(WorldObject::TypeDirtyPrisonerUniform);
        // The dirty uniform lands up to 1 away on each axis from the consumed one. If that cell's
        // material blocks movement, it falls back to his own position.
        float dx = g_random.sfrand(1.0f);
        float dy = g_random.sfrand(1.0f);
        Vector2 pos = object->m_pos + Vector2(dx, dy);
        const MaterialTemplate* material = world.GetCell(CellOf(pos.x), CellOf(pos.y))->GetMaterial();
        if (material && material->m_blockMovement)
            pos = m_parent->m_pos;
        dirty->m_pos = pos;
        float fx = g_random.sfrand(1.0f);
        float fy = g_random.sfrand(1.0f);
        Vector2 facing(fx, fy);
        // A zero facing cannot be normalised, so the new object's orientation is left as it was
        // created.
        if (facing.MagSquared() > 0.0f)
            dirty->m_or = facing.Normalise();
        world.AddObject(dirty);
    }
    object->m_delete = true;
    ClearAction();
}

// --- failures of Bladder and Bowels ---------------------------------------------------

void NeedsSystem::RelieveOnFloor(int need, float elapsed)
{
    // The need falls and hygiene rises by 10 a second. Each of the 3x3 cells around him loses 10
    // condition a second, kept within 0 to 100: a 0.2 second frame takes 2 from each.
    World& world = *TheWorld();
    TriggerSound(true);
    float value = ChangeNeed(need, elapsed * -kRelieveRate);
    ChangeNeed(Library::NeedHygiene, elapsed * kRelieveRate);

    int x = CellOf(m_parent->m_pos.x);
    int y = CellOf(m_parent->m_pos.y);
    for (int cy = y - 1; cy <= y + 1; ++cy)
    {
        for (int cx = x - 1; cx <= x + 1; ++cx)
        {
            // At the map's edge part of the block lies off the grid, where
            // there is no floor to spoil.
            if (!world.ValidCell(cx, cy))
                continue;
            WorldCell* cell = world.GetCell(cx, cy);
            cell->m_condition = std::clamp(cell->m_condition - elapsed * kRelieveRate, 0.0f, kMaxCellCondition);
        }
    }
    if (world.ValidCell(x, y))
        world.NotifyScratched(x, y, true, false, false);

    // The action ends once the need is empty.
    if (std::fabs(value) < Negligible)
        ClearAction();
}

void NeedsSystem::PerformAction_UrinateOnWall(float elapsed)
{
    RelieveOnFloor(Library::NeedBladder, elapsed);
}

void NeedsSystem::PerformAction_SoilSuit(float elapsed)
{
    RelieveOnFloor(Library::NeedBowels, elapsed);
}

// --- meals -----------------------------------------------------------------------------

void NeedsSystem::PerformAction_Eat(float elapsed)
{
    // Eating has stages, one per frame: fetch a meal from the serving table, then find a seat,
    // then walk to the seat and eat there.
    World& world = *TheWorld();
    m_parent->m_redraw = true;
    WorldObject* carried = world.GetObject(m_parent->m_carrying);
    if (!carried || carried->m_type != WorldObject::TypeMeal)
    {
        FetchMeal(elapsed);
        return;
    }
    carried->m_redraw = true;

    NeedProvider* provider = world.m_entityNeedsLibrary->GetProvider(m_provider);
    if (!provider)
    {
        FindSeat();
        return;
    }
    const NeedProviderTemplate& providerTemplate = Library::s_needProviders[provider->m_template];
    // Here the provider is no longer a seat. Releasing it makes the next frame take the FindSeat
    // branch.
    if (std::strcmp(providerTemplate.m_name, "Sit") != 0)
    {
        // Whatever he held is let go before he looks for a seat, so nothing
        // stays captured by a prisoner who no longer uses it.
        world.m_entityNeedsLibrary->NotifyRelease(m_provider);
        m_provider.SetInvalid();
        return;
    }

    if (!IsLoadedInto(provider->m_object))
    {
        bool failed = false;
        bool arrived = WalkTo(provider->m_pos, kWalkSpeed, elapsed, &failed);
        if (failed)
        {
            // That seat cannot be reached: he looks for another.
            world.m_entityNeedsLibrary->NotifyRelease(m_provider);
            m_provider.SetInvalid();
            return;
        }
        if (!arrived)
            return;
    }
    TriggerSound(true);
    SitDown(world.GetObject(provider->m_object), providerTemplate);
    EatMeal(*carried, elapsed);
}

void NeedsSystem::FetchMeal(float elapsed)
{
    World& world = *TheWorld();
    NeedProvider* provider = world.m_entityNeedsLibrary->GetProvider(m_provider);
    // The provider must be a serving table; any other object ends the action.
    auto* table = provider ? dynamic_cast<ServingTable*>(world.GetObject(provider->m_object)) : nullptr;
    if (!table)
    {
        ClearAction();
        return;
    }
    // A route that fails now may open later: he keeps trying.
    if (!WalkTo(provider->m_pos, kWalkSpeed, elapsed, nullptr))
        return;
    ObjectId meal = table->GenerateMeal();
    if (!meal.IsValid())
    {
        ClearAction();
        return;
    }
    m_parent->Pickup(meal);
    // The table is released once the meal is in hand, so others can be served. The empty provider
    // sends him to FindSeat next frame.
    world.m_entityNeedsLibrary->NotifyRelease(m_provider);
    m_provider.SetInvalid();
}

bool NeedsSystem::FindSeat()
{
    World& world = *TheWorld();
    FastList<NeedProvider*> seats;
    world.m_entityNeedsLibrary->FindProviders("Sit", seats);
    // Seats are tried in random order. Each rejected one is removed, so none is tried twice and
    // the loop ends.
    while (seats.Size() > 0)
    {
        int pick = static_cast<int>(g_random.rand() % static_cast<uint64_t>(seats.Size()));
        NeedProvider* seat = seats[pick];
        if (IsValidProvider(seat))
        {
            m_provider = seat->m_id;
            world.m_entityNeedsLibrary->NotifyCapture(m_provider, m_parent->m_id);
            return true;
        }
        seats.RemoveData(pick);
    }
    // Meal time lasts: he keeps his meal and looks again next frame.
    if (world.m_regime->m_currentActivity != Regime::ActivityEat)
        ClearAction();
    return false;
}

void NeedsSystem::EatMeal(WorldObject& meal, float elapsed)
{
    World& world = *TheWorld();
    Prisoner* prisoner = m_parent->ToPrisoner();
    // Seated, he no longer carries it about, but it stays his.
    meal.NotifyCarried(m_parent->m_id);
    if (prisoner)
    {
        // The meal is set on the table beside him and turned back toward him, and he turns to face
        // it.
        Vector2 table =
            prisoner->DetermineTableDirection(WorldPosition(CellOf(m_parent->m_pos.x), CellOf(m_parent->m_pos.y)));
        if (!IsZero(table))
        {
            meal.m_pos = m_parent->m_pos + table;
            meal.m_or = table * -1.0f;
            Vector2 facing = meal.m_pos - m_parent->m_pos;
            m_parent->m_or = facing.Normalise();
        }
    }

    float food = ChangeNeed(Library::NeedFood, -(elapsed * kEatRate));
    auto* tray = dynamic_cast<Meal*>(&meal);
    float quantity = 0.0f;
    if (tray)
    {
        tray->m_quantity -= elapsed * kEatRate;
        quantity = tray->m_quantity;
        // Portions vanish as the quantity falls below the marks. At 35, slots 1 and 2 (marks 40
        // and 70) are emptied and slot 0 stays until below 10.
        for (int portion = 0; portion < kMealPortions; ++portion)
        {
            if (quantity < kMealPortionMarks[portion])
                tray->m_slots[portion].m_index = -1;
        }
    }

    int foodQuantity = world.m_foodQuantity;
    int foodVariation = world.m_foodVariation;
    int goodFood = foodQuantity + foodVariation - kGoodFoodBaseline;
    // With both values at least 2 their sum is at least 4, so goodFood is never negative here. The
    // != 0 test only skips quantity 2 with variation 2.
    if (prisoner && foodQuantity > 1 && foodVariation > 1 && goodFood != 0)
        prisoner->m_statusEffects.IncStatusEffect(StatusEffectGoodFood, static_cast<float>(goodFood) * elapsed);

    // An object that is not a Meal keeps quantity at 0, so the action ends after one bite. Each
    // ended meal is counted by the regime.
    if (std::fabs(food) < Negligible || quantity <= 0.0f)
    {
        ClearAction();
        ++world.m_regime->m_mealsEaten;
    }
}

// --- the yard ---------------------------------------------------------------------------

void NeedsSystem::PerformAction_Exercise(float elapsed)
{
    World& world = *TheWorld();
    NeedProvider* provider = world.m_entityNeedsLibrary->GetProvider(m_provider);
    if (!provider)
    {
        ClearAction();
        return;
    }
    // For an exercise provider, the object is the yard room and the position is its centre.
    Vector2 yardCentre = provider->m_pos;
    ObjectId yardId = provider->m_object;
    if (world.GetCell(CellOf(m_parent->m_pos.x), CellOf(m_parent->m_pos.y))->m_room != yardId)
    {
        // However long the way, he keeps heading for the yard.
        WalkTo(yardCentre, kWalkSpeed, elapsed, nullptr);
        return;
    }
    // On arriving, the route to the centre is dropped and the destination zeroed. A small yard
    // then reads the zero as having arrived and picks its first lap end.
    if (m_parent->m_dest == yardCentre)
    {
        m_parent->ClearRouting();
        m_parent->m_dest.Zero();
    }
    TriggerSound(true);
    Room* room = world.GetRoom(yardId);
    AppAssert(room);
    ExerciseInYard(elapsed, *room);

    // Exercise falls by 1 a second; a negative return means he has no exercise need.
    float value = ChangeNeed(Library::NeedExercise, -elapsed);
    if (value < 0.0f)
        ClearAction();
    else if (std::fabs(value) < Negligible)
        NeedMet(Library::NeedExercise);
}

void NeedsSystem::ExerciseInYard(float elapsed, Room& room)
{
    World& world = *TheWorld();
    Entity& person = *m_parent;
    if (room.m_cells.Size() < kSmallYardCells)
    {
        // A small yard: laps between its first and its last cell.
        bool arrived = IsZero(person.m_dest);
        if (!arrived)
        {
            person.PlotRouteToDestination();
            arrived = person.WalkTowardsDestination(elapsed, kYardLapSpeed, Vector2());
        }
        // Once arrived, he heads for the other end: from the first cell to the last, and from
        // anywhere else to the first.
        if (arrived && room.m_cells.Size() > 0)
        {
            WorldPosition first = room.m_cells[0];
            WorldPosition last = room.m_cells[room.m_cells.Size() - 1];
            bool onFirst = CellOf(person.m_pos.x) == first.x && CellOf(person.m_pos.y) == first.y;
            person.m_dest = CellCentre(onFirst ? last : first);
        }
        return;
    }

    // A large yard: jogging in straight lines, turning along the fence.
    if (person.HasRoute())
    {
        if (person.WalkTowardsDestination(elapsed, kYardJogSpeed, Vector2()))
            person.ClearRouting();
        return;
    }
    float stride = static_cast<float>((person.m_id.m_uniqueId + person.m_id.m_index) % kJogStrideSpread) + kJogStrideBase;
    person.m_dest = person.m_pos + person.m_or * stride;
    // A stride that would leave the yard turns him by elapsed times 3 instead of moving. Even and
    // odd indices turn opposite ways, so joggers do not all circle the same direction.
    if (world.GetCell(CellOf(person.m_dest.x), CellOf(person.m_dest.y))->m_room != room.m_id)
    {
        float turn = elapsed * kJogTurnRate;
        person.m_or.Rotate(person.m_id.m_index % 2 == 0 ? turn : -turn);
        person.m_or.Normalise();
    }
    else if (world.m_navigationSystem->IsDirectWalkable(person.m_pos, person.m_dest, &person))
        person.WalkTowardsDestination(elapsed, kYardJogSpeed, Vector2());
    else
        person.PlotRouteToDestination();
}

// --- regime, complaints, work and visits -----------------------------------------------

void NeedsSystem::PerformAction_Complain(float elapsed)
{
    // The cast assumes the parent is a prisoner. Lockdown and shackles end the complaint at once.
    auto* prisoner = static_cast<Prisoner*>(m_parent);
    World& world = *TheWorld();
    if (prisoner->IsLockedDown() || prisoner->m_shackled)
    {
        ClearAction();
        return;
    }
    if (Room* room = world.GetCell(CellOf(prisoner->m_pos.x), CellOf(prisoner->m_pos.y))->GetRoom())
        prisoner->HangOutInRoom(room->m_roomType, elapsed, kComplainHangOutSpeed);
    world.m_misconductSystem->NotifyComplaining(prisoner, elapsed);
    // The sound only starts while the thermometer reports that he is cooking.
    if (world.m_thermometer->IsCooking(prisoner))
        TriggerSound(true);
}

void NeedsSystem::PerformAction_Regime(float elapsed)
{
    auto* prisoner = static_cast<Prisoner*>(m_parent);
    World& world = *TheWorld();
    if (prisoner->IsLockedDown() || prisoner->m_shackled)
    {
        ClearAction();
        return;
    }
    int roomType = world.m_regime->PrisonersMustBeInRoom();
    // When no room is required (-1), or he cannot hang out in the required one, he idles instead.
    if (roomType != -1 && prisoner->HangOutInRoom(roomType, elapsed, kRegimeHangOutSpeed))
        return;
    prisoner->Update_DoNothing(elapsed);
}

void NeedsSystem::PerformAction_Work(float elapsed)
{
    AppAssert(m_parent->m_type == WorldObject::TypeEntityPrisoner);
    auto* prisoner = static_cast<Prisoner*>(m_parent);
    World& world = *TheWorld();
    // Work needs the work activity and his freedom, and his station, if he has one, must be
    // occupied again every frame. Any failure ends the action and makes him forget his station.
    bool mayWork = !prisoner->IsLockedDown() && !prisoner->m_shackled && !prisoner->IsLoaded() &&
                   world.m_regime->m_currentActivity == Regime::ActivityWork;
    if (mayWork && prisoner->m_station.IsValid())
        mayWork = world.m_sectorSystem->OccupyStation(prisoner->m_station, prisoner);
    if (!mayWork)
    {
        ClearAction();
        prisoner->YieldJob();
        prisoner->m_station.SetInvalid();
        return;
    }
    if (prisoner->m_jobId != -1 || prisoner->SearchForJob())
        prisoner->PerformJob(elapsed);
    else
        prisoner->HangAroundAtStation(elapsed);
}

void NeedsSystem::PerformAction_Visitation(float elapsed)
{
    World& world = *TheWorld();
    VisitationSystem& visits = *world.m_visitationSystem;
    const Visitation& visit = visits.GetArrangement(m_parent->m_id);
    WorldObject* table = world.GetObject(visit.m_table);
    if (!visit.IsValid() || visit.m_state >= Visitation::StateLeaving || !table)
    {
        ClearAction();
        return;
    }
    // Seated, the family need falls by 10 on every call, not scaled by elapsed, and only while the
    // party leader sits in slot 1.
    if (IsLoadedInto(visit.m_table))
    {
        if (table->m_slots[kTableSlotPartyLeader] == visit.m_partyLeader)
            ChangeNeed(Library::NeedFamily, kVisitFamilyRate);
        return;
    }
    Vector2 seat, facing;
    table->GetSlotPosition(kTableSlotPrisoner, seat, facing);
    bool failed = false;
    if (WalkTo(seat, kWalkSpeed, elapsed, &failed))
        table->LoadObjectInto(m_parent->m_id, kTableSlotPrisoner);
    else if (failed)
    {
        // An unreachable seat ends the whole visit, not only his action.
        visits.EndVisit(m_parent->m_id);
        ClearAction();
    }
}

// --- escape tunnels ------------------------------------------------------------------------

bool NeedsSystem::ProgressEscapeTunnels(float elapsed)
{
    // Returns true only when he was already digging before this call.
    auto* prisoner = static_cast<Prisoner*>(m_parent);
    World& world = *TheWorld();
    EscapeTunnelManager& tunnels = *world.m_escapeTunnelManager;
    EntityNeed* sleepNeed = GetNeed(Library::NeedSleep);
    bool sleepy = sleepNeed && sleepNeed->m_charge >= sleepNeed->UrgentPoint();
    bool exhausted = sleepNeed && sleepNeed->m_charge >= MaxCharge;
    bool night = world.m_regime->m_currentActivity == Regime::ActivitySleep;
    bool confined = prisoner->m_shackled || prisoner->IsLockedDown();

    if (!tunnels.IsDiggingTunnel(prisoner->m_id))
    {
        float strength = 0.0f;
        // Digging starts only at the sleep activity, while he sleeps, is not confined, his sleep
        // need is below its urgent point, he wants to escape and tools can be equipped.
        if (night && prisoner->IsSleeping() && !confined && !sleepy && DesiresEscape(strength) &&
            world.m_contrabandSystem->EquipContraband(prisoner, kToolsCategory) != -1)
            tunnels.ProgressTunnel(prisoner->m_id, elapsed);
        return false;
    }

    float returnTime = tunnels.CalculateReturnTime(prisoner->m_id);
    // The hour he would be back: with time index 1320 and return time 90, (1410 / 60) gives hour
    // 23, wrapped by HoursPerDay.
    int backHour = static_cast<int>((returnTime + world.m_timeIndex) / kMinutesPerHour) % Regime::HoursPerDay;
    if (world.m_regime->GetRegime(backHour) != Regime::ActivitySleep || !night || confined ||
        prisoner->IsIncapacitated() || exhausted || world.m_contrabandSystem->ShakedownUnderway())
        tunnels.RequestReturn(prisoner->m_id);
    // The tunnel progresses in this call whether or not a return was requested.
    tunnels.ProgressTunnel(prisoner->m_id, elapsed);
    return true;
}
