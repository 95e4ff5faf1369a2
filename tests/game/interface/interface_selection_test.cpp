/*
 * Drives the interface through a fixture that fakes mouse input and frames, then checks hover,
 * selection, orders and the sounds each one plays. People are placed at cell centres and found by
 * their distance from the mouse. Doors are hovered through their drawing, so their hover is set by
 * hand. OrderedGuard replaces walking with a list of the targets it was given, so a right-click
 * order can be read back. The action tests ask the interface which of its numbered actions fit an
 * object, then perform some and check the job queue, balance and door state they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface_fixture.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/room.h"
#include "world/work/finance_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

// Picking, box-selecting and ordering people with the mouse, and the object
// actions the information windows offer.
namespace
{

// A guard who remembers the player's orders instead of walking.
class OrderedGuard : public Guard
{
public:
    // The type is set so the interface treats this subclass as a guard when selecting and ordering
    // him.
    OrderedGuard() { m_type = TypeEntityGuard; }
    // Records the clicked point instead of pathing, so a test can compare the order with where the
    // mouse was.
    void PlayerSetsTarget(float x, float y, const ObjectId&) override { m_orders.emplace_back(x, y); }
    std::vector<Vector2> m_orders;
};

class InterfaceSelectionTest : public InterfaceFixture
{
protected:
    // Damage 1.0 makes the person count as dead here; the box test uses 0.8 for a guard who is
    // knocked out but still alive.
    WorldObject* PlaceDead(int type, float x, float y)
    {
        WorldObject* person = Place(type, x, y);
        person->m_damage = 1.0f;
        return person;
    }

    // A left drag between two world points, released at the second.
    void BoxSelect(const Vector2& from, const Vector2& to)
    {
        // The press, the move and the release each get a frame, so the interface sees the drag
        // start, grow and end.
        PressLeftAt(from);
        MoveMouseTo(to);
        Frame();
        Button(SDL_BUTTON_LEFT, false);
        Frame();
    }
};

TEST_F(InterfaceSelectionTest, ClickingNearAPrisonerSelectsHimWithHisSounds)
{
    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 100.5f, 80.5f);
    MoveMouseTo(Vector2(101.0f, 80.5f));
    Frame();
    // The mouse is half a cell right of his centre, close enough for a hover that is found by
    // distance.
    EXPECT_TRUE(Ui().m_hover == prisoner->m_id) << "people are found by distance, without drawings";
    Click(SDL_BUTTON_LEFT);
    EXPECT_EQ(Ui().m_selection, std::vector<ObjectId>{prisoner->m_id});
    EXPECT_EQ(Played("_StaffControl", "SelectUnit"), 1);
    EXPECT_EQ(Played("_Reports", "SelectPrisoner"), 1);
    EXPECT_NE(m_dialogs->FindOpenWindow("Rapsheet"), nullptr) << "his rap sheet opens";
    EXPECT_EQ(Played("_StaffControl", "HighlightUnit"), 0) << "only staff answer a hover";

    // Empty ground, left of his rap sheet, drops him, and says so once.
    MoveMouseTo(Vector2(90.0f, 80.5f));
    // x 90 is 10.5 cells left of him, on empty ground.
    Click(SDL_BUTTON_LEFT);
    EXPECT_TRUE(Ui().m_selection.empty());
    EXPECT_EQ(Played("_StaffControl", "ClearSelection"), 1);
    // A second click with nothing selected must not play the clear sound again.
    Click(SDL_BUTTON_LEFT);
    EXPECT_EQ(Played("_StaffControl", "ClearSelection"), 1) << "nothing was selected to clear";
}

TEST_F(InterfaceSelectionTest, HoveringAGuardHighlightsHimOnceAndOnlyWithinTwoCells)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 100.5f, 80.5f);
    // 102.6 is 2.1 cells from the guard at 100.5, past the two-cell reach; 102.2 is 1.7 cells,
    // inside it.
    MoveMouseTo(Vector2(102.6f, 80.5f));
    Frame();
    EXPECT_FALSE(Ui().m_hover.IsValid());
    MoveMouseTo(Vector2(102.2f, 80.5f));
    // Five frames with the mouse still over him play the highlight once, not once a frame.
    Frames(5);
    EXPECT_TRUE(Ui().m_hover == guard->m_id);
    EXPECT_EQ(Played("_StaffControl", "HighlightUnit"), 1);
}

TEST_F(InterfaceSelectionTest, ABoxSelectsTheLivingStaffInItAndSaysWhenItShrinks)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 100.5f, 80.5f);
    PlaceDead(WorldObject::TypeEntityGuard, 102.5f, 80.5f);
    auto* knockedOut = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityGuard, 103.5f, 81.5f));
    ASSERT_NE(knockedOut, nullptr);
    knockedOut->m_damage = 0.8f;
    ASSERT_TRUE(knockedOut->IsIncapacitated() && !knockedOut->IsDead());
    Place(WorldObject::TypeEntityPrisoner, 101.5f, 81.5f);
    WorldObject* outside = Place(WorldObject::TypeEntityGuard, 110.5f, 80.5f);

    // The box from 99,79 to 104,83 holds the living guard, the dead one at 102.5, the knocked-out
    // one at 103.5 and the prisoner, but only the living guard is taken; the guard at 110.5 lies
    // outside it.
    BoxSelect(Vector2(99.0f, 79.0f), Vector2(104.0f, 83.0f));
    EXPECT_EQ(Ui().m_selection, std::vector<ObjectId>{guard->m_id});
    EXPECT_EQ(Played("_StaffControl", "SelectUnit"), 1);

    // A box over the dead and the knocked-out guard and the prisoner alone
    // takes nobody.
    BoxSelect(Vector2(101.2f, 79.0f), Vector2(104.0f, 83.0f));
    // Starting at 101.2 leaves out the guard at 100.5, so the new selection is empty, and the
    // shrink plays the deselect sound once.
    EXPECT_TRUE(Ui().m_selection.empty());
    EXPECT_EQ(Played("_StaffControl", "DeselectUnit"), 1);
    EXPECT_FALSE(Ui().IsSelected(outside->m_id));
}

TEST_F(InterfaceSelectionTest, ARightClickSendsTheSelectedGuardNextToItAndEndsTheSelection)
{
    // Added to the world directly rather than through Place, so the object is an OrderedGuard
    // whose orders can be read.
    auto* guard = new OrderedGuard;
    guard->m_pos.Set(100.5f, 80.5f);
    m_world->AddObject(guard);
    BoxSelect(Vector2(99.0f, 79.0f), Vector2(102.0f, 82.0f));
    ASSERT_EQ(Ui().m_selection, std::vector<ObjectId>{guard->m_id});

    const Vector2 target(120.3f, 85.7f);
    MoveMouseTo(target);
    Frame();
    Click(SDL_BUTTON_RIGHT);
    ASSERT_EQ(guard->m_orders.size(), 1u);
    // The order may land up to one unit from the clicked point rather than on it.
    EXPECT_LE((guard->m_orders[0] - target).Mag(), 1.0f);
    EXPECT_TRUE(Ui().m_selection.empty());
    EXPECT_EQ(Played("_StaffControl", "MoveOrder"), 1);
}

TEST_F(InterfaceSelectionTest, ARightClickOnAJailDoorInALockdownFlipsThePlayersChoice)
{
    auto* jailDoor = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 100.5f, 80.5f));
    auto* plainDoor = static_cast<Door*>(Place(WorldObject::TypeDoor, 102.5f, 80.5f));
    m_world->m_doorsLockedDown = true;
    // Doors are found by their drawing, which a game without a window has
    // not made: the hover is set as the drawing would set it.
    for (Door* door : {jailDoor, plainDoor})
    {
        // Each pass presses, advances the input, sets the hover, runs the top-level mode once,
        // then releases and advances, so the press is seen while that door is hovered.
        Button(SDL_BUTTON_RIGHT, true);
        m_input->Advance();
        Ui().m_hover = door->m_id;
        Ui().UpdateAndRender_ModeTopLevel();
        Button(SDL_BUTTON_RIGHT, false);
        m_input->Advance();
    }
    // During the lockdown only the jail door flips its choice; the plain door's stays false.
    EXPECT_TRUE(jailDoor->m_playerOpened);
    EXPECT_FALSE(plainDoor->m_playerOpened);
}

TEST_F(InterfaceSelectionTest, ActionsAreValidOnlyForTheObjectsTheyFit)
{
    // A cell room under a bed and its light: what stands in cells is searched.
    CreateZone(95, 75, 4, 4, MaterialLibrary::MaterialConcreteFloor, MaterialLibrary::MaterialBrickWall,
               MaterialLibrary::ZoneCell);
    // Half damage inside the cell zone gives this bed actions that the undamaged bed outside
    // lacks.
    WorldObject* broken = Place(WorldObject::TypeBed, 96.5f, 76.5f);
    broken->m_damage = 0.5f;
    struct Case
    {
        const char* what;
        WorldObject* object;
        // Actions 0 to 16, '1' where valid.
        const char* valid;
    };
    // Each string holds one digit per action: the damaged bed in a cell allows 1 to 3 and 5 to 7,
    // while the light in a cell and the bed outside allow only 1 and 2.
    const Case cases[] = {
        {"damaged bed in a cell", broken, "01110111000000000"},
        {"light in a cell", Place(WorldObject::TypeLight, 97.5f, 76.5f), "01100000000000000"},
        {"bed outside", Place(WorldObject::TypeBed, 120.5f, 76.5f), "01100000000000000"},
        {"prisoner", Place(WorldObject::TypeEntityPrisoner, 120.5f, 90.5f), "00000111000000000"},
        {"guard", Place(WorldObject::TypeEntityGuard, 121.5f, 90.5f), "00000000100000000"},
        {"injured guard", PlaceDead(WorldObject::TypeEntityGuard, 122.5f, 90.5f), "00000000000000000"},
        {"jail door", Place(WorldObject::TypeJailDoor, 130.5f, 90.5f), "01100000011100000"},
        {"power switch", Place(WorldObject::TypePowerSwitch, 132.5f, 90.5f), "01000000000011000"},
        {"pipe valve", Place(WorldObject::TypePipeValve, 134.5f, 90.5f), "01000000000011000"},
        {"bricks", Place(WorldObject::TypeBrick, 136.5f, 90.5f), "00100000000000000"},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.object, nullptr) << c.what;
        std::string valid;
        // The string is built in action order, so a mismatch shows which index differs.
        for (int action = 0; action < Interface::NumActions; ++action)
            valid += Ui().IsValidAction(action, c.object->m_id) ? '1' : '0';
        EXPECT_EQ(valid, c.valid) << c.what;
    }
    // An id with no object, and the indices -1 and NumActions just outside the range, are all
    // refused.
    EXPECT_FALSE(Ui().IsValidAction(1, ObjectId(9999, 9999))) << "a missing object";
    EXPECT_FALSE(Ui().IsValidAction(-1, broken->m_id));
    EXPECT_FALSE(Ui().IsValidAction(Interface::NumActions, broken->m_id));
}

TEST_F(InterfaceSelectionTest, ActionsOrderTheirJobOnceAndRepairsOnlyWhatIsAfforded)
{
    WorldObject* bed = Place(WorldObject::TypeBed, 120.5f, 76.5f);
    bed->m_damage = 0.5f;
    std::string text;
    // The first request queues the job and its status reads 1; a second request for the same bed
    // is refused.
    EXPECT_TRUE(Ui().PerformAction(1, bed->m_id));
    EXPECT_EQ(Ui().GetActionStatus(1, bed->m_id, text), 1);
    EXPECT_FALSE(Ui().PerformAction(1, bed->m_id)) << "already ordered";

    FinanceSystem& finance = *m_world->m_financeSystem;
    const int cost = MaterialLibrary::GetRepairCost(bed->m_type, bed->m_damage);
    ASSERT_LT(cost, 0);
    // The repair cost is negative, so -cost is the price; a balance one short refuses the repair,
    // queues no repair job and shows the price, e.g. a cost of -50 reads "$50".
    finance.m_balance = -cost - 1;
    EXPECT_FALSE(Ui().PerformAction(3, bed->m_id));
    EXPECT_EQ(m_world->m_workQueue->LookupJob(bed->m_id, WorkQueueItem::TypeRepairObject), nullptr);
    EXPECT_EQ(Ui().GetActionStatus(3, bed->m_id, text), 0);
    EXPECT_EQ(text, "$" + std::to_string(-cost));
    // With exactly the price, the repair is ordered and the balance drops to 0.
    finance.m_balance = -cost;
    EXPECT_TRUE(Ui().PerformAction(3, bed->m_id));
    EXPECT_EQ(finance.m_balance, 0);
    EXPECT_EQ(Ui().GetActionStatus(3, bed->m_id, text), 1);

    auto* door = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 130.5f, 90.5f));
    // Action 10 locks the jail door shut; its status becomes 2 while action 9's becomes 0.
    EXPECT_TRUE(Ui().PerformAction(10, door->m_id));
    EXPECT_EQ(door->m_mode, Door::ModeLockedShut);
    EXPECT_EQ(Ui().GetActionStatus(10, door->m_id, text), 2);
    EXPECT_EQ(Ui().GetActionStatus(9, door->m_id, text), 0);
    EXPECT_FALSE(Ui().PerformAction(14, door->m_id)) << "the developer's actions are never performed";
}

TEST_F(InterfaceSelectionTest, SackingSendsTheStaffMemberAwayAtTheNextUpdate)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 120.5f, 76.5f);
    // Sacking flags the guard through m_delete rather than removing him at once.
    EXPECT_TRUE(Ui().PerformAction(8, guard->m_id));
    EXPECT_TRUE(guard->m_delete);
}

}  // namespace
