/*
 * Tests of the object sheet, built on PapersFixture: each test places an object, stack or prisoner
 * in the fixture's world, opens the sheet, draws it through the fixture's recording renderer and
 * checks the recorded texts and shapes or the sheet's action list. Clicks go through ClickOn and
 * Ui(), so the door's mode, the tracked object and orders change as they would in play. A status
 * belongs to an action's row when both texts were drawn at nearly the same height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/components/selection_list.h"
#include "interface/biography_window.h"
#include "papers_fixture.h"
#include "world/facilities/door.h"
#include "world/material_library.h"
#include "world/stack.h"

// The paper sheet of a selected object: its actions, their states, the
// follow button and what it says about the object.
namespace
{

class BiographyWindowTest : public PapersFixture
{
protected:
    // The sheet is reached through the interface's selection rather than built directly, then
    // looked up by the window name "Biography".
    BiographyWindow* OpenSheet(const WorldObject& object)
    {
        Ui().SelectObject(object.m_id, true);
        return Open<BiographyWindow>("Biography");
    }
    // The recorded text on the action row that names the action.
    const RecordedText* StatusOnRow(const std::string& action, const std::string& status) const
    {
        // No text drawn under the action's name means the row is absent, so there is nothing to
        // match against.
        const RecordedText* name = m_renderer.FindText(action);
        if (!name)
            return nullptr;
        for (const RecordedText& text : m_renderer.m_texts)
        {
            // Rows are matched on height alone: a status within one unit of the name's y counts,
            // whatever its x, and the first such text wins.
            if (text.text == status && std::abs(text.at.y - name->at.y) < 1.0f)
                return &text;
        }
        return nullptr;
    }
};

TEST_F(BiographyWindowTest, ADoorListsItsModesAfterAnEmptyRowAndMarksTheCurrentOne)
{
    auto* door = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 90.5f, 80.5f));
    door->m_mode = Door::ModeLockedShut;
    BiographyWindow* sheet = OpenSheet(*door);
    ASSERT_NE(sheet, nullptr);
    // Six entries, the separator among them, which is why the list holds six items.
    const std::vector<int> dismantleDumpGapModes = {1, 2, BiographyWindow::SeparatorRow, 9, 10, 11};
    EXPECT_EQ(sheet->GetActions(), dismantleDumpGapModes);
    auto* list = dynamic_cast<SelectionList*>(sheet->GetComponent("Actions"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_numItems, 6);
    EXPECT_FLOAT_EQ(list->m_itemHeight, 18.0f);

    Draw();
    const RecordedText* selected = StatusOnRow("DoorModeLockedShut", "Selected");
    ASSERT_NE(selected, nullptr) << "the door's mode is marked on its row";
    EXPECT_EQ(selected->colour, Colour(0, 155, 0, 255));
    EXPECT_EQ(StatusOnRow("DoorModeNormal", "Selected"), nullptr);
    EXPECT_NE(m_renderer.FindText("JailDoor"), nullptr) << "the title is the type's data name";

    // A row's click performs its action; the gap does nothing.
    ClickOn(*sheet, list->ItemName(3));
    EXPECT_EQ(door->m_mode, Door::ModeNormal);
    // Item 2 is the separator row, so the mode stays where item 3's click set it.
    ClickOn(*sheet, list->ItemName(2));
    EXPECT_EQ(door->m_mode, Door::ModeNormal);
}

TEST_F(BiographyWindowTest, ARepairShowsItsCostInRedAndAnOrderInProgress)
{
    WorldObject* bed = Place(WorldObject::TypeBed, 90.5f, 80.5f);
    bed->m_damage = 0.5f;
    BiographyWindow* sheet = OpenSheet(*bed);
    ASSERT_NE(sheet, nullptr);
    Draw();
    // The sheet shows the negated repair cost, so a cost of -40 would be drawn as "$40".
    const std::string cost = "$" + std::to_string(-MaterialLibrary::GetRepairCost(bed->m_type, bed->m_damage));
    const RecordedText* price = StatusOnRow("Repair", cost);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->colour, Colour(255, 0, 0, 255));

    // Action 1 is the one the Dismantle row shows; once ordered, that row carries "In progress" in
    // green.
    ASSERT_TRUE(Ui().PerformAction(1, bed->m_id));
    Draw();
    const RecordedText* ordered = StatusOnRow("Dismantle", "In progress");
    ASSERT_NE(ordered, nullptr);
    EXPECT_EQ(ordered->colour, Colour(0, 155, 0, 255));
}

TEST_F(BiographyWindowTest, ShowTogglesTheCameraFollowWithAGreenButton)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 90.5f, 80.5f);
    BiographyWindow* sheet = OpenSheet(*guard);
    ASSERT_NE(sheet, nullptr);
    const DialogComponent* show = sheet->GetComponent("Show");
    // Any filled rectangle in that translucent green counts, wherever it lies.
    auto greenFill = [&] {
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == Colour(0, 255, 0, 100))
                return true;
        }
        return false;
    };

    ClickOn(*sheet, "Show");
    EXPECT_TRUE(Ui().m_tracked == guard->m_id);
    Draw();
    EXPECT_TRUE(greenFill());
    ClickOn(*sheet, "Show");
    EXPECT_FALSE(Ui().m_tracked.IsValid());
    Draw();
    EXPECT_FALSE(greenFill());
    EXPECT_NE(show, nullptr);
}

TEST_F(BiographyWindowTest, ASheetWhoseObjectIsGoneClosesAtTheNextDraw)
{
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 90.5f, 80.5f);
    ASSERT_NE(OpenSheet(*guard), nullptr);
    // The draw lets the sheet find its object gone, and only the dialog frame after it makes the
    // close take effect, so both come before the window count.
    m_world->RemoveObject(guard->m_id);
    Draw();
    DialogFrame();
    EXPECT_EQ(m_dialogs->NumWindows(), 0);
}

TEST_F(BiographyWindowTest, ThePrisonersBlockListsCurrentConvictionsAndPriors)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Crime> crimes;
        int convicted;
        bool priors;
    };
    // Order matters: with the served crime listed first, no "Convicted of" line is drawn even
    // though Arson is current, while priors appear in both orders.
    const Case cases[] = {
        {"current then served", {{"Arson", 6, false}, {"Fraud", 2, true}}, 1, true},
        {"served first", {{"Fraud", 2, true}, {"Arson", 6, false}}, 0, true},
        {"one conviction", {{"Arson", 6, false}}, 1, false},
    };
    for (const Case& c : cases)
    {
        Prisoner* prisoner = AddPrisoner(c.crimes);
        m_dialogs->RegisterWindow(new BiographyWindow(prisoner->m_id), nullptr);
        Draw();
        int convicted = 0;
        for (const RecordedText& text : m_renderer.m_texts)
            convicted += text.text.rfind("Convicted of", 0) == 0;
        EXPECT_EQ(convicted, c.convicted) << c.what;
        const RecordedText* priors = m_renderer.FindText("Priors: ");
        EXPECT_EQ(priors != nullptr, c.priors) << c.what;
        if (priors)
        {
            // The list of priors keeps a trailing comma and space after its last crime.
            EXPECT_EQ(priors->text, "Priors: Fraud, ") << c.what;
        }
        // Each case clears its sheet and prisoner so the next one's texts and windows start empty.
        m_dialogs->CloseAllWindows();
        DialogFrame();
        m_world->RemoveObject(prisoner->m_id);
    }
}

TEST_F(BiographyWindowTest, AStackNamesItsContentsAndQuantity)
{
    Stack* bricks = PlaceStack(WorldObject::TypeBrick, 12, 90.5f, 80.5f);
    ASSERT_NE(OpenSheet(*bricks), nullptr);
    Draw();
    EXPECT_NE(m_renderer.FindText("Contents : Brick x 12"), nullptr);
}

}  // namespace
