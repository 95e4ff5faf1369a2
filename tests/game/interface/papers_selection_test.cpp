/*
 * Runs selections through the papers fixture's UI and dialog manager and checks which papers
 * windows are open, where they sit on the 1280 x 720 screen, and which sounds played. A door opens
 * its sheet only when asked, while a prisoner's file opens either way. A click on empty ground or
 * Escape closes the papers. A picked-up photo is deleted, unlocks its tracker and opens a preview
 * with a flash sound. Selecting the letter's objective twice opens and closes the letter, and the
 * UI's toggle opens it again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "interface/biography_window.h"
#include "interface/letter_window.h"
#include "interface/polaroid_window.h"
#include "interface/rapsheet_window.h"
#include "papers_fixture.h"
#include "world/objective_system.h"
#include "world/polaroid.h"
#include "world/polaroid_system.h"

// Selecting things opens their papers, and clearing the selection closes
// them; a picked-up photo and the CEO's letter open their own windows.
namespace
{

using PapersSelectionTest = PapersFixture;

TEST_F(PapersSelectionTest, ADoorOpensItsSheetAndAPrisonerHisFileUntilTheSelectionEnds)
{
    WorldObject* door = Place(WorldObject::TypeJailDoor, 90.5f, 80.5f);
    // Asked for with the second argument true, the door's sheet opens; the same selection with
    // false, two lines down, leaves none open.
    Ui().SelectObject(door->m_id, true);
    auto* sheet = Open<BiographyWindow>("Biography");
    ASSERT_NE(sheet, nullptr);
    // The sheet stands 10 pixels in from the right edge of the 1280-wide screen and is centred on
    // the middle of its 720 height.
    EXPECT_FLOAT_EQ(sheet->m_x, 1270.0f - sheet->m_w);
    EXPECT_FLOAT_EQ(sheet->m_y, 360.0f - sheet->m_h / 2.0f);
    Ui().SelectObject(door->m_id, false);
    EXPECT_EQ(Open<BiographyWindow>("Biography"), nullptr) << "no sheet unless asked for";

    Prisoner* prisoner = AddPrisoner({{"Arson", 6, false}});
    // Even unasked, a prisoner's file opens, sized by the screen's height.
    Ui().SelectObject(prisoner->m_id, false);
    auto* file = Open<RapSheetWindow>("Rapsheet");
    ASSERT_NE(file, nullptr);
    EXPECT_FLOAT_EQ(file->m_w, 468.0f);
    EXPECT_FLOAT_EQ(file->m_h, 648.0f);
    // 812 + 468 = 1280, so the file lies flush against the screen's right edge.
    EXPECT_FLOAT_EQ(file->m_x, 812.0f);
    EXPECT_FLOAT_EQ(file->m_y, 10.0f);
    EXPECT_EQ(Played("_Reports", "SelectPrisoner"), 1);
    EXPECT_EQ(Open<BiographyWindow>("Biography"), nullptr);

    // Empty ground ends the selection and its papers.
    MoveMouseTo(Vector2(80.0f, 75.0f));
    Click(SDL_BUTTON_LEFT);
    EXPECT_EQ(Open<RapSheetWindow>("Rapsheet"), nullptr);

    // Escape closes both kinds at once.
    Ui().SelectObject(prisoner->m_id, true);
    // A door sheet opened directly, so Escape has one of each kind to close.
    m_dialogs->RegisterWindow(new BiographyWindow(door->m_id), nullptr);
    TapKey(SDLK_ESCAPE);
    EXPECT_EQ(Open<RapSheetWindow>("Rapsheet"), nullptr);
    EXPECT_EQ(Open<BiographyWindow>("Biography"), nullptr);
}

TEST_F(PapersSelectionTest, APolaroidIsPickedUpUnlockedAndPreviewedWithAFlash)
{
    // The static photo list is emptied so this test's one tracker is index 0; the list is rebuilt
    // from data/ at the end so other tests do not inherit it.
    PolaroidSystem::s_polaroids.clear();
    PolaroidSystem::AddPolaroidTracker(new PolaroidTracker("polaroids/ill_warden.png", 0, nullptr));
    auto* photo = static_cast<Polaroid*>(Place(WorldObject::TypePolaroid, 90.5f, 80.5f));
    photo->m_polaroidIndex = 0;

    Ui().SelectObject(photo->m_id, true);
    EXPECT_TRUE(photo->m_delete);
    EXPECT_EQ(PolaroidSystem::s_polaroids[0]->m_status, PolaroidTracker::StatusUnlocked);
    EXPECT_EQ(Open<BiographyWindow>("Biography"), nullptr);
    // The preview is the only window: selecting the photo opens no sheet for it.
    ASSERT_EQ(m_dialogs->NumWindows(), 1);
    auto* preview = dynamic_cast<PolaroidPreviewWindow*>(m_dialogs->m_windows[0]);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetImageName(), "polaroids/ill_warden.png");
    EXPECT_NEAR(preview->m_w, 414.8f, 0.05f);
    EXPECT_FLOAT_EQ(preview->m_h, 504.0f);
    EXPECT_FLOAT_EQ(preview->m_x, 20.0f);
    EXPECT_FLOAT_EQ(preview->m_y, 20.0f);
    // The flash sound comes from the _Campaign PhotoFlash event the fixture defines.
    EXPECT_EQ(Played("_Campaign", "PhotoFlash"), 1);
    PolaroidSystem::BuildPolaroidList("data/");
}

TEST_F(PapersSelectionTest, TheCeosLetterTogglesCentredOnTheScreen)
{
    // Picking the letter's objective on the objectives sheet.
    m_world->m_objectiveSystem->SelectObjective(LetterWindow::ObjectiveName);
    auto* letter = Open<LetterWindow>("Letter");
    ASSERT_NE(letter, nullptr);
    EXPECT_FLOAT_EQ(letter->m_w, 684.0f);
    EXPECT_FLOAT_EQ(letter->m_h, 684.0f);
    // Centred: (1280 - 684) / 2 = 298 across and (720 - 684) / 2 = 18 down.
    EXPECT_FLOAT_EQ(letter->m_x, (1280.0f - 684.0f) / 2.0f);
    EXPECT_FLOAT_EQ(letter->m_y, (720.0f - 684.0f) / 2.0f);
    // Selecting the same objective again closes the open letter.
    m_world->m_objectiveSystem->SelectObjective(LetterWindow::ObjectiveName);
    EXPECT_EQ(Open<LetterWindow>("Letter"), nullptr);
    Ui().ToggleCeosLetter();
    EXPECT_NE(Open<LetterWindow>("Letter"), nullptr);
}

}  // namespace
