/*
 * Checks the rich-text popup built for what lies under the cursor. PopupOf aims the hover at an
 * object, moves the fake clock on, runs the popup step and reads back each line's text, while
 * PopupLine finds a single line for the tests that check size or colour. The cases cover a
 * container's contents line and position, the fallback phrase when no language table is loaded, a
 * prisoner's needs and punishment timers, and which parts building modes show or hide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_fixture.h"
#include "world/container.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"

// The tooltip over the world, filled from what lies under the cursor.
namespace
{

using namespace BuildModes;

class InterfacePopupTest : public HudFixture
{
protected:
    // The popup of the object, rebuilt as the per-frame step asks for it.
    std::vector<std::string> PopupOf(const WorldObject& object)
    {
        Ui().m_hover = object.m_id;
        // The clock moves on by twice the popup's update interval so that this step rebuilds the
        // popup instead of keeping the lines it last built.
        m_clock.m_now += 2.0 * RichTextPopup::UpdateInterval;
        Ui().UpdateAndRender_Popup(true, true, true);
        return Texts();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // With no popup open the list is empty, which the size checks in the tests catch.
        if (const RichTextPopup* popup = Popup())
        {
            for (const RichTextPopupLine& line : popup->m_textLines)
                texts.push_back(LStringToString(line.m_text));
        }
        return texts;
    }
    Container* BoxOfBricks()
    {
        // The cast relies on a box being placed as a Container; the bricks set as its contents are
        // what the popup's second line names.
        auto* box = dynamic_cast<Container*>(Place(WorldObject::TypeBox, 20.5f, 20.5f));
        box->m_contents = WorldObject::TypeBrick;
        return box;
    }
    Prisoner* PlacePrisoner(const Vector2& at)
    {
        return dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, at.x, at.y));
    }
    std::string Text(const std::string& key) const { return LStringToString(m_language.LookupPhrase(key)); }
};

TEST_F(InterfacePopupTest, ABoxOfBricksNamesItsContents)
{
    const std::vector<std::string> texts = PopupOf(*BoxOfBricks());
    ASSERT_GE(texts.size(), 2u);
    // The first line is the box's display name, and the second is the box_contents phrase with its
    // X flag replaced by the brick's name.
    EXPECT_EQ(texts[0], LStringToString(MaterialLibrary::GetObject(WorldObject::TypeBox).m_displayName));
    EXPECT_EQ(texts[1],
              LStringToString(ReplaceFlags(m_language.LookupPhrase("box_contents"), 'X',
                                           MaterialLibrary::GetObject(WorldObject::TypeBrick).m_displayName)));
    // Placed beside the mouse.
    EXPECT_FLOAT_EQ(Popup()->m_x, kScreenW / 2.0f + 40.0f);

    // Without a language table every phrase says so.
    g_languageTable = nullptr;
    const std::vector<std::string> untranslated = PopupOf(*BoxOfBricks());
    ASSERT_GE(untranslated.size(), 2u);
    // With the table gone, a phrase lookup yields the marker text, so the contents line reads it
    // in place of the phrase.
    EXPECT_EQ(untranslated[1], "??? LANGUAGE ???");
}

TEST_F(InterfacePopupTest, AFullNeedShoutsWithTenMarksAndPunishmentsCountDownInMinutesUpToTheHour)
{
    // Mental health research is activated before the prisoner is placed; both charge fields are
    // set to 100 so the need reads as full.
    Activate(ResearchSystem::ItemMentalHealth);
    Prisoner* prisoner = PlacePrisoner(Vector2(30.5f, 30.5f));
    ASSERT_NE(prisoner, nullptr);
    EntityNeed* food = prisoner->m_needs.GetNeed(EntityNeedsLibrary::NeedFood);
    ASSERT_NE(food, nullptr);
    food->m_charge = 100.0f;
    food->m_previousCharge = 100.0f;
    MisconductReport* report = m_world->m_misconductSystem->GetOrCreateReport(prisoner);
    report->GetOrCreateEntry(MisconductDestruction, false);
    // Seventy-five minutes is past the hour, so it reads as 1h 15m, while sixty stays 60m; the
    // current punishment is marked ACTIVE.
    report->m_punishmentTimes[PunishmentLockdown] = 75.0f;
    report->m_punishmentTimes[PunishmentSolitary] = 60.0f;
    report->m_currentPunishment = PunishmentSolitary;

    PopupOf(*prisoner);
    const RichTextPopupLine* need = PopupLine("FOOD");
    ASSERT_NE(need, nullptr);
    // A full need shows ten marks before its name, drawn at size 16.
    EXPECT_EQ(LStringToString(need->m_text), "++++++++++ FOOD");
    EXPECT_FLOAT_EQ(need->m_size, 16.0f);
    EXPECT_NE(PopupLine("=[Misconduct]="), nullptr);
    EXPECT_NE(PopupLine(LStringToString(MisconductSystem::GetReportNameTranslated(MisconductDestruction))), nullptr);
    const RichTextPopupLine* lockdown = PopupLine("+ Lockdown");
    ASSERT_NE(lockdown, nullptr);
    EXPECT_EQ(LStringToString(lockdown->m_text), "+ Lockdown 1h 15m");
    const RichTextPopupLine* solitary = PopupLine("+ Solitary");
    ASSERT_NE(solitary, nullptr);
    EXPECT_EQ(LStringToString(solitary->m_text), "+ Solitary 60m  ACTIVE");

    // Below its action point, and met by nothing he does, a need is left out.
    food->m_charge = 1.0f;
    PopupOf(*prisoner);
    EXPECT_EQ(PopupLine("Food"), nullptr);
}

// A 3 x 3 cell zone is laid around the cell under the mouse, a construction job is queued on that
// cell and marked rendered, and a prisoner stands beside it as the hovered object.
TEST_F(InterfacePopupTest, BuildingModesShowTheRoomAndTheCellsJobsButNotTheObject)
{
    const Vector2 cell(Ui().m_mousePos.x, Ui().m_mousePos.y);
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    MaterialLibrary::SetZone(x - 1, y - 1, 3, 3, MaterialLibrary::ZoneCell);
    m_world->m_workQueue->Request_Construction(x, y, MaterialLibrary::MaterialBrickWall);
    WorkQueueItem* job = m_world->m_workQueue->LookupJob(x, y, -1, -1);
    ASSERT_NE(job, nullptr);
    job->m_rendered = true;
    Prisoner* prisoner = PlacePrisoner(Vector2(cell.x + 0.2f, cell.y));
    const std::string name = prisoner->m_bio.m_forename + " " + prisoner->m_bio.m_surname;

    struct Case
    {
        int mode;
        bool objectShown;
    };
    // The top level shows the prisoner's name line and the foundations mode does not, while both
    // still show the room's failed requirements, the queued job in colour (255, 200, 0) and the
    // right-click-to-cancel line.
    for (const Case c : {Case{ModeTopLevel, true}, Case{ModeFoundations, false}})
    {
        SCOPED_TRACE(c.mode);
        Ui().SelectMode(c.mode);
        // The clock is moved on before each frame so that the popup is rebuilt for the newly
        // selected mode.
        m_clock.m_now += 2.0 * RichTextPopup::UpdateInterval;
        Frame();
        EXPECT_EQ(Ui().m_hover, prisoner->m_id);
        EXPECT_EQ(PopupLine(name) != nullptr, c.objectShown);
        EXPECT_NE(PopupLine("=[Room Requirements]="), nullptr);
        EXPECT_NE(PopupLine("[FAILED] "), nullptr);
        const RichTextPopupLine* queued = PopupLine(Text("job_queued"));
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->m_colour, Colour(255, 200, 0, 255));
        EXPECT_NE(PopupLine(Text("job_rightclicktocancel")), nullptr);
    }
}

}  // namespace
