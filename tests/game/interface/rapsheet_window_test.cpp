/*
 * Tests the prisoner's file window and its static helpers. OpenFile selects the prisoner before
 * opening, and the window follows that selection. DrawTimeServed draws the time bar alone: it
 * points g_renderer at the recording renderer only for that call, then removes its temporary
 * prisoner. ChooseCategory opens the category menu's list and sends it a mouse-down on an option,
 * as a real click would. Other tests check that the menu and the search button follow the
 * prisoner, and that both let go once he or his world is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "interface/rapsheet_window.h"
#include "papers_fixture.h"
#include "world/people/biography_generator.h"
#include "world/people/name_in_the_game.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

// A prisoner's file: his story and family, his convictions, the bar of his
// time, his category menu and the search buttons.
namespace
{

// Colours of the bar's tick marks and of its served part, used to pick those fills out of the
// shapes.
const Colour kTickGrey(128, 128, 128, 255);
const Colour kServedRed(222, 32, 32, 255);

class RapSheetWindowTest : public PapersFixture
{
protected:
    RapSheetWindow* OpenFile(const Prisoner& prisoner)
    {
        Ui().SelectObject(prisoner.m_id, true);
        return Open<RapSheetWindow>("Rapsheet");
    }
    static void AddRelative(Prisoner& prisoner, int type, float age)
    {
        auto* member = new FamilyMember;
        member->m_type = type;
        member->m_age = age;
        // The member is made with new and put in the biography's family list.
        prisoner.m_bio.m_family.PutData(member);
    }
    // The bar of a prisoner's time drawn alone in a 400 x 40 box.
    std::vector<Shape> DrawTimeServed(int sentence, int parole, float served)
    {
        Prisoner* prisoner = AddPrisoner({});
        prisoner->m_bio.m_sentence = sentence;
        prisoner->m_bio.m_parole = parole;
        prisoner->m_bio.m_served = served;
        m_renderer.m_shapes.clear();
        g_renderer = &m_renderer;
        RapSheetWindow::RenderTimeServed(*prisoner, 0.0f, 0.0f, 400.0f, 40.0f);
        g_renderer = nullptr;
        m_world->RemoveObject(prisoner->m_id);
        return m_renderer.m_shapes;
    }
    static std::vector<const Shape*> Fills(const std::vector<Shape>& shapes, const Colour& colour)
    {
        std::vector<const Shape*> found;
        for (const Shape& shape : shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == colour)
                found.push_back(&shape);
        }
        return found;
    }
    // Chooses the option of the open file's category menu as a click on the
    // open list would.
    void ChooseCategory(RapSheetWindow& file, int option)
    {
        auto* menu = dynamic_cast<DropDownMenu*>(file.GetComponent("CategoryDropDown"));
        ASSERT_NE(menu, nullptr);
        // CreateMenu opens the list window and returns its id. Each option is a component named
        // after the menu, a space and the option, such as "CategoryDropDown 2".
        const int listId = menu->CreateMenu(-1, -1);
        DialogWindow* list = m_dialogs->GetWindow(listId);
        ASSERT_NE(list, nullptr);
        DialogInputEvent click;
        click.m_type = DialogInputEvent::TypeMouseDown;
        click.m_key = 0;
        click.m_componentId = list->GetComponent(menu->m_name + " " + std::to_string(option))->m_id;
        list->InputEvent(&click);
    }
};

TEST_F(RapSheetWindowTest, TheStoryTellsTheCurrentConvictionsAndTheFamilyButTheLawyer)
{
    struct Case
    {
        std::initializer_list<Crime> crimes;
        const char* story;
    };
    // Served convictions are left out of the story, and the years are always 6, not the sum: 6 + 3
    // makes 9. Two names are joined with "and"; three use commas and "and" before the last.
    const Case cases[] = {
        {{}, "His file holds no current conviction."},
        {{{"Fraud", 2, true}, {"Arson", 6, false}}, "His file holds no current conviction."},
        {{{"Arson", 6, false}}, "Sentenced to 6 years for Arson."},
        {{{"Arson", 6, false}, {"Theft", 3, false}, {"Fraud", 2, true}}, "Sentenced to 6 years for Arson and Theft."},
        {{{"Arson", 6, false}, {"Theft", 3, false}, {"Assault", 4, false}, {"Fraud", 2, true}},
         "Sentenced to 6 years for Arson, Theft and Assault."},
    };
    for (const Case& c : cases)
    {
        Prisoner* prisoner = AddPrisoner(c.crimes);
        EXPECT_EQ(LStringToString(RapSheetWindow::GenerateBioDescription(*prisoner)), c.story);
    }

    Prisoner* family = AddPrisoner({{"Arson", 6, false}});
    AddRelative(*family, FamilyMember::TypeWife, 34.7f);
    AddRelative(*family, FamilyMember::TypeLawyer, 51.0f);
    RapSheetWindow withFamily(family->m_id);
    EXPECT_EQ(LStringToString(withFamily.GetName()), "Eddie Crane");
    // The wife's age of 34.7 shows as 34, and the lawyer is not listed as family.
    EXPECT_EQ(LStringToString(withFamily.GetBio()), "Sentenced to 6 years for Arson.\n\nFamily: Wife(34)");
    Prisoner* alone = AddPrisoner({{"Arson", 6, false}});
    EXPECT_EQ(LStringToString(RapSheetWindow(alone->m_id).GetBio()),
              "Sentenced to 6 years for Arson.\n\nFamily: None");
}

TEST_F(RapSheetWindowTest, ANamedCharacterBringsHisNameStoryAndPicture)
{
    NameInTheGame character;
    // Number 900 links the character to the prisoner through m_nitg.
    character.m_id = 900;
    character.m_combinedName = "Harlan \"Ace\" Moss";
    character.m_bio = "Ran the docks.";
    // A picture that is there: the file's own, not a generated mugshot.
    character.m_mugshotPath = "tests/data/mugshots/7.png";
    m_world->m_biographyGenerator->m_namesInTheGame.PutData(character);
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}});
    prisoner->m_bio.m_nitg = 900;

    RapSheetWindow file(prisoner->m_id);
    EXPECT_EQ(LStringToString(file.GetName()), "Harlan \"Ace\" Moss");
    EXPECT_EQ(LStringToString(file.GetBio()), "Ran the docks.\n\nFamily: None");
    EXPECT_TRUE(file.HasMugshot());
    // A prisoner without a named character has no picture of his own.
    EXPECT_FALSE(RapSheetWindow(AddPrisoner({})->m_id).HasMugshot()) << "others get a generated mugshot";
}

TEST_F(RapSheetWindowTest, AServedConvictionIsGreyAndStruckAndSaysServedOnlyWhenGuilty)
{
    // The third conviction's last flag is false: it is served but not guilty.
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}, {"Fraud", 2, true}, {"Perjury", 1, true, false}});
    m_renderer.m_glyphWidth = 0.5f;
    RapSheetWindow* file = OpenFile(*prisoner);
    ASSERT_NE(file, nullptr);
    auto* list = dynamic_cast<SelectionList*>(file->GetComponent("Convictions"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_numItems, 3);
    // Each conviction takes a row 25 px high.
    EXPECT_FLOAT_EQ(list->m_itemHeight, 25.0f);
    Draw();

    const RecordedText* current = m_renderer.FindText("Arson, 6 years");
    const RecordedText* served = m_renderer.FindText("Fraud, 2 years");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(current->colour, Black);
    EXPECT_EQ(served->colour, Colour(64, 64, 64, 255));
    int strikes = 0;
    for (const Shape& shape : m_renderer.m_shapes)
        strikes += shape.kind == Shape::KindRectFill && shape.colour == Colour(0, 0, 0, 150);
    EXPECT_EQ(strikes, 2) << "both served convictions are struck through";
    int servedMarks = 0;
    for (const RecordedText& text : m_renderer.m_texts)
        servedMarks += text.text == "SERVED";
    EXPECT_EQ(servedMarks, 1) << "only the guilty served conviction says so";
}

TEST_F(RapSheetWindowTest, TheTimeBarTicksYearsAndDecadesWithinItsWidth)
{
    struct Case
    {
        int sentence;
        int lowTicks;
        std::vector<float> fullTicksAtYears;
    };
    const Case cases[] = {
        {40, 0, {0, 10, 20, 30}},
        {8, 8, {0}},
        {0, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Parole is half the sentence and one year is served, so the bar has something to draw.
        const std::vector<Shape> shapes = DrawTimeServed(c.sentence, c.sentence / 2, 1.0f);
        int low = 0;
        std::vector<float> full;
        for (const Shape* tick : Fills(shapes, kTickGrey))
        {
            // Ticks reaching below y = 20 are full ones. Their x is mapped back to years over a
            // track that starts at 5 and is 390 wide: for 40 years, x = 102.5 gives 97.5 / 390 ×
            // 40 = 10.
            if (tick->to.y > 20.0f)
                full.push_back((tick->from.x - 5.0f) / 390.0f * static_cast<float>(c.sentence));
            else
                ++low;
        }
        EXPECT_EQ(low, c.lowTicks) << c.sentence;
        ASSERT_EQ(full.size(), c.fullTicksAtYears.size()) << c.sentence;
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_NEAR(full[i], c.fullTicksAtYears[i], 0.01f) << c.sentence;
    }
    // With a sentence of 0 and 3 years served, no red is drawn.
    EXPECT_TRUE(Fills(DrawTimeServed(0, 0, 3.0f), kServedRed).empty()) << "no bar under a year";

    // A saved sentence of two billion years: a bounded number of ticks, and
    // time served beyond the sentence fills the bar and no more.
    const std::vector<Shape> huge = DrawTimeServed(2000000000, 0, 3.0e9f);
    // At most 390 grey ticks, one for each pixel of the track.
    EXPECT_LE(Fills(huge, kTickGrey).size(), 390u);
    ASSERT_EQ(Fills(huge, kServedRed).size(), 1u);
    // The red fill ends at x = 390, where the bar ends, however far past the sentence the time
    // served goes.
    EXPECT_FLOAT_EQ(Fills(huge, kServedRed)[0]->to.x, 390.0f);
}

TEST_F(RapSheetWindowTest, AWholeFileDrawsWithoutAFont)
{
    // Without a font every text measures -1: the leader dots must not run
    // for ever, nor a huge sentence's ticks.
    Prisoner* prisoner = AddPrisoner({{"Arson", 2000000000, false}, {"Fraud", 0, true}});
    prisoner->m_bio.m_sentence = 2000000000;
    ASSERT_NE(OpenFile(*prisoner), nullptr);
    Draw();
    EXPECT_NE(m_renderer.FindText("Eddie Crane"), nullptr);
    // Fewer than 2000 shapes means neither the dots nor the ticks ran on.
    EXPECT_LT(m_renderer.m_shapes.size(), 2000u);
}

TEST_F(RapSheetWindowTest, TheCategoryMenuChangesHimAtOnceAndLetsGoOnceHeIsGone)
{
    // He starts at minimum security. The menu's three options run from minimum at 0 to maximum at
    // 2.
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}}, Prisoner::CategoryMinSec);
    RapSheetWindow* file = OpenFile(*prisoner);
    ASSERT_NE(file, nullptr);
    auto* menu = dynamic_cast<DropDownMenu*>(file->GetComponent("CategoryDropDown"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetNumOptions(), 3);
    EXPECT_EQ(LStringToString(menu->GetSelectionName()), "Minimum security");

    ChooseCategory(*file, 2);
    EXPECT_EQ(prisoner->m_category, Prisoner::CategoryMaxSec);
    // Changed elsewhere, the menu follows him.
    prisoner->m_category = Prisoner::CategoryNormal;
    // One dialog frame is enough for the menu to show the category set elsewhere.
    DialogFrame();
    EXPECT_EQ(LStringToString(menu->GetSelectionName()), "Normal security");

    // Gone before the choice: the choice reaches nobody.
    m_world->RemoveObject(prisoner->m_id);
    ChooseCategory(*file, 0);
    // The choice is made after he is removed, and after the next frame the menu is disabled. The
    // Draw that follows must still finish.
    DialogFrame();
    EXPECT_FALSE(menu->m_enabled);
    Draw();
}

TEST_F(RapSheetWindowTest, AChoiceAfterTheMapIsReplacedReachesNoOldPrisoner)
{
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}});
    RapSheetWindow* file = OpenFile(*prisoner);
    ASSERT_NE(file, nullptr);
    // A load or a land purchase puts a new world in place of the old one.
    MakeWorld(kMapW, kMapH);
    // The choice comes after the new world is made, and the menu is disabled once a frame has run.
    ChooseCategory(*file, 2);
    DialogFrame();
    Draw();
    EXPECT_FALSE(dynamic_cast<DropDownMenu*>(file->GetComponent("CategoryDropDown"))->m_enabled);
}

TEST_F(RapSheetWindowTest, SearchingTwiceOrdersOneSearch)
{
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}});
    RapSheetWindow* file = OpenFile(*prisoner);
    ASSERT_NE(file, nullptr);
    ClickOn(*file, "Search");
    ClickOn(*file, "Search");
    // The second click orders no second job and plays no second sound: the button is already
    // disabled and reads "Searching".
    EXPECT_EQ(m_world->m_workQueue->CountJobs(WorkQueueItem::TypeSearchObject, false, false), 1);
    EXPECT_EQ(Played("_Contraband", "OrderPrisonerSearch"), 1);
    const DialogComponent* search = file->GetComponent("Search");
    EXPECT_FALSE(search->m_enabled);
    EXPECT_EQ(LStringToString(search->m_caption), "Searching");
}

TEST_F(RapSheetWindowTest, MisconductListsTheKindsOnRecordButNotComplaints)
{
    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}});
    // A family, so that his story says no "None" of its own.
    AddRelative(*prisoner, FamilyMember::TypeMother, 60.0f);
    RapSheetWindow* file = OpenFile(*prisoner);
    ASSERT_NE(file, nullptr);
    Draw();
    EXPECT_NE(m_renderer.FindText("None"), nullptr) << "an empty record";

    MisconductReport* report = m_world->m_misconductSystem->GetOrCreateReport(prisoner);
    // Three complaints are enough for the record to stop saying "None", though complaints are not
    // listed.
    report->GetOrCreateEntry(MisconductComplaint, false)->m_quantity = 3.0f;
    Draw();
    EXPECT_EQ(m_renderer.FindText("None"), nullptr) << "a complaint is on record, though not listed";
    EXPECT_EQ(m_renderer.FindText("Complaining"), nullptr);

    // Murder is added before destruction, yet destruction is drawn above it, in the order of the
    // kinds.
    report->GetOrCreateEntry(MisconductMurder, false)->m_quantity = 1.0f;
    report->GetOrCreateEntry(MisconductDestruction, false)->m_quantity = 2.0f;
    Draw();
    const RecordedText* destruction = m_renderer.FindText("Destruction");
    const RecordedText* murder = m_renderer.FindText("Murder");
    ASSERT_NE(destruction, nullptr);
    ASSERT_NE(murder, nullptr);
    EXPECT_LT(destruction->at.y, murder->at.y) << "in the order of the kinds";
}

}  // namespace
