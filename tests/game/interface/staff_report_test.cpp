/*
 * Drives the reports screen's staff and prisoner views through RulesReportFixture. Each test
 * places people or sets world counts, opens the report and draws frames with the mouse at a point,
 * then reads back the recorded texts and fills. HeaderY, IconCentre and CountOf rebuild positions
 * from the last drawn frame, so a draw must have run first; OpenReport does one. The tests cover
 * firing staff by clicking their icon, group counts and order, and the prisoner intake buttons.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dialog/components/canvas.h"
#include "interface/interface.h"
#include "interface/staff_report.h"
#include "rules_report_fixture.h"
#include "world/people/intake_system.h"
#include "world/people/prisoner.h"

namespace
{

class StaffReportTest : public RulesReportFixture
{
protected:
    // Opens the report with that id and, if it opened, draws one frame with the mouse at the
    // origin so the helpers have texts to search; it returns null when Open fails, which each test
    // asserts against.
    StaffWindow* OpenReport(int id)
    {
        StaffWindow* screen = Open<StaffWindow>(id);
        if (screen)
            Draw(0.0f, 0.0f);
        return screen;
    }
    const Canvas& CanvasOf(const StaffWindow& screen) const
    {
        // Requires the report to hold a component named Canvas that is a Canvas, since the cast
        // result is dereferenced directly.
        return *dynamic_cast<const Canvas*>(screen.GetComponent("Canvas"));
    }
    // The icon's side: a share of the canvas's width.
    int IconSize(const StaffWindow& screen) const
    {
        // Truncates the canvas width to whole pixels, takes 9 percent and truncates again: a
        // 500-wide canvas gives 45.
        return static_cast<int>(static_cast<float>(static_cast<int>(CanvasOf(screen).m_w)) * 0.09f);
    }
    // Where the group's header was drawn in the last frame: its label's top.
    float HeaderY(const std::string& label) const
    {
        std::vector<RecordedText> found = TextsNamed(label);
        // Each label is expected exactly once in the frame; when none is found the failure is
        // reported and 0 is returned so callers still get a number.
        EXPECT_EQ(found.size(), 1u) << label;
        return found.empty() ? 0.0f : found[0].at.y;
    }
    // The middle of the n-th icon of the group's first row.
    Vector2 IconCentre(const StaffWindow& screen, const std::string& label, int n) const
    {
        int size = IconSize(screen);
        // Icons repeat at the size shrunk to 80 percent, then widened by 20 percent, truncated at
        // each stage: a 45-pixel icon gives 36, then 43.2, so a 43-pixel step.
        int step = static_cast<int>(static_cast<float>(static_cast<int>(size * 0.8f)) * 1.2f);
        float left = static_cast<float>(static_cast<int>(Corner(screen, CanvasOf(screen)).x) + n * step);
        // The first row sits 37.5 pixels under the header label's top, truncated to a whole pixel.
        float top = static_cast<float>(static_cast<int>(HeaderY(label) + 37.5f));
        return Vector2(left + 0.5f * size, top + 0.5f * size);
    }
    // The count written at the right end of the group's header.
    std::string CountOf(const std::string& label) const
    {
        float y = HeaderY(label);
        for (const RecordedText& text : m_renderer.m_texts)
        {
            // The count is the first text on the header's exact line that starts with a digit; the
            // cast to unsigned char keeps isdigit defined for every char value.
            if (text.at.y == y && !text.text.empty() && std::isdigit(static_cast<unsigned char>(text.text[0])))
                return text.text;
        }
        // A header with no count on its line yields "none", which never equals an expected digit
        // string and shows in the failure message.
        return "none";
    }
    WorldObject* Hire(int type) { return Place(type, 5.5f, 5.5f); }
    Prisoner* Admit(int category)
    {
        auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 6.5f, 6.5f));
        prisoner->m_category = category;
        return prisoner;
    }
};

TEST_F(StaffReportTest, FiresTheOneUnderTheMouseUnlessBrokenOrAWindowLiesOverHim)
{
    WorldObject* guard = Hire(WorldObject::TypeEntityGuard);
    WorldObject* broken = Hire(WorldObject::TypeEntityGuard);
    broken->m_damage = 0.7f;
    StaffWindow* screen = OpenReport(ReportsWindow::ReportStaff);
    ASSERT_NE(screen, nullptr);
    Vector2 first = IconCentre(*screen, "Security", 0);
    Vector2 second = IconCentre(*screen, "Security", 1);

    // A biography lying over the report takes the click.
    DialogWindow* biography = CoverWith("Biography", first.x - 20.0f, first.y - 20.0f, 40.0f, 40.0f);
    // Pressing over the covered icon must not fire the guard, show the FIRE label or play the fire
    // sound.
    Draw(first.x, first.y, ButtonPressed);
    EXPECT_FALSE(guard->m_delete);
    EXPECT_EQ(TextsNamed("FIRE").size(), 0u);
    EXPECT_EQ(Played("_Reports FireStaff"), 0);
    biography->Close();
    // The manager update runs between closing the biography and the next press, so later frames
    // see the report uncovered.
    m_manager.Update();

    // The broken guard, at damage 0.7, shows no FIRE label, and a press leaves him in place.
    Draw(second.x, second.y, ButtonPressed);
    EXPECT_FALSE(broken->m_delete);
    EXPECT_EQ(TextsNamed("FIRE").size(), 0u);

    // Only hovering the first guard shows his FIRE label once and does not delete him.
    Draw(first.x, first.y);
    EXPECT_EQ(TextsNamed("FIRE").size(), 1u);
    EXPECT_FALSE(guard->m_delete);
    // Resting on him hovers him and brings him left of the screen's centre.
    Interface& ui = m_app.m_interface;
    EXPECT_EQ(ui.m_hover, guard->m_id);
    // Camera x is the guard's x plus a tenth of the screen width scaled by zoom, which puts him
    // left of the screen's centre.
    EXPECT_FLOAT_EQ(ui.m_camera.x, guard->m_pos.x + kScreenW * ui.m_zoom * 0.1f);

    // A press on the hovered, unbroken and uncovered guard marks him for deletion and plays the
    // sound exactly once.
    Draw(first.x, first.y, ButtonPressed);
    EXPECT_TRUE(guard->m_delete);
    EXPECT_EQ(Played("_Reports FireStaff"), 1);
}

TEST_F(StaffReportTest, GroupsCountEveryoneOnceInTheirTrade)
{
    // With two guards plus the dog handler, Security counts three; the cook and doctor make two
    // service staff, and the warden and accountant make two administrators.
    for (int type : {WorldObject::TypeEntityWorkman, WorldObject::TypeEntityGuard, WorldObject::TypeEntityDogHandler,
                     WorldObject::TypeEntityGuard, WorldObject::TypeEntityCook, WorldObject::TypeEntityDoctor,
                     WorldObject::TypeEntityWarden, WorldObject::TypeEntityAccountant})
        Hire(type);
    // The admitted prisoner must appear in no staff group; the groups add up to eight, the same as
    // m_numStaff.
    Admit(Prisoner::CategoryNormal);
    m_world->m_numStaff = 8;
    StaffWindow* screen = OpenReport(ReportsWindow::ReportStaff);
    ASSERT_NE(screen, nullptr);

    const struct
    {
        const char* label;
        const char* count;
    } groups[] = {{"Workmen", "1"}, {"Security", "3"}, {"Service staff", "2"}, {"Administrators", "2"}};
    for (const auto& group : groups)
        EXPECT_EQ(CountOf(group.label), group.count) << group.label;
    // Builders, guards, staff, administrators, from the top.
    EXPECT_LT(HeaderY("Workmen"), HeaderY("Security"));
    EXPECT_LT(HeaderY("Security"), HeaderY("Service staff"));
    EXPECT_LT(HeaderY("Service staff"), HeaderY("Administrators"));
    EXPECT_EQ(TextsNamed("Staff: 8").size(), 1u);
    EXPECT_EQ(TextsNamed("Normal security").size(), 0u);
    EXPECT_EQ(TextsNamed("OPEN").size() + TextsNamed("CLOSED").size(), 0u);
    // The canvas holds every group, however far it reaches.
    EXPECT_GT(CanvasOf(*screen).m_canvasH, HeaderY("Administrators") - Corner(*screen, CanvasOf(*screen)).y);
}

TEST_F(StaffReportTest, PrisonersReportTogglesIntakesAndFiresNoOne)
{
    Prisoner* prisoner = Admit(Prisoner::CategoryMaxSec);
    Admit(Prisoner::CategoryMinSec);
    // Two on site plus three on order give the five in the header, and the seven complete cells
    // give its maximum.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = 2;
    m_world->m_supplyChain->m_onOrder[WorldObject::TypeEntityPrisoner] = 3;
    m_world->m_numCompleteCells = 7;
    IntakeSystem& intake = *m_world->m_intakeSystem;
    // With MaxSec intake off, the test expects one OPEN and two CLOSED buttons.
    intake.m_requestMaxSec = false;
    StaffWindow* screen = OpenReport(ReportsWindow::ReportPrisoners);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextsNamed("Prisoners 5  (Max 7)").size(), 1u);
    EXPECT_EQ(CountOf("Maximum security"), "1");
    EXPECT_EQ(CountOf("Normal security"), "0");
    EXPECT_EQ(CountOf("Minimum security"), "1");
    EXPECT_EQ(TextsNamed("OPEN").size(), 1u);
    EXPECT_EQ(TextsNamed("CLOSED").size(), 2u);

    // His own icon shows no fire button and a click fires no one.
    Vector2 icon = IconCentre(*screen, "Maximum security", 0);
    // On the prisoners view an icon press shows no FIRE label and removes no one.
    Draw(icon.x, icon.y, ButtonPressed);
    EXPECT_EQ(TextsNamed("FIRE").size(), 0u);
    EXPECT_FALSE(prisoner->m_delete);

    // The MaxSec button stands on its group's header, in the canvas's middle.
    const Canvas& canvas = CanvasOf(*screen);
    // The button's x is the canvas's left edge plus 60 percent of its width; its y is 12 pixels
    // under the header label's top.
    float buttonX = Corner(*screen, canvas).x + 0.5f * canvas.m_w + 0.1f * canvas.m_w;
    float buttonY = HeaderY("Maximum security") + 12.0f;
    Draw(buttonX, buttonY, ButtonPressed);
    // The first press turns MaxSec intake on, and afterwards Normal is expected on and MinSec off.
    EXPECT_TRUE(intake.m_requestMaxSec);
    EXPECT_TRUE(intake.m_requestNormal);
    EXPECT_FALSE(intake.m_requestMinSec);
    EXPECT_TRUE(HasFill(Colour(255, 200, 200, 255)));  // drawn closed and hovered, then opened
    Draw(buttonX, buttonY, ButtonPressed);
    EXPECT_FALSE(intake.m_requestMaxSec);

    // Once intake is enabled in the world, the buttons are not drawn and a press changes nothing.
    m_world->m_enabledIntake = true;
    Draw(buttonX, buttonY, ButtonPressed);
    EXPECT_FALSE(intake.m_requestMaxSec);
    EXPECT_EQ(TextsNamed("OPEN").size() + TextsNamed("CLOSED").size(), 0u);
}

}  // namespace
