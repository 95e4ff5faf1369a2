/*
 * Exercises the sprite-bank editor on a 256-pixel atlas of 8 × 8 cells, so each cell is 32 pixels
 * and the fixture's cell coordinates map straight to screen points. The tests drag cells onto the
 * selected sprite and create, delete and rotate sprites. They also place, number and remove
 * markers, check grid-line widths and banks with no canvas, and save a bank that a fresh bank
 * reads back. SetUp loads the atlas before any test opens the editor, and a test may call
 * LoadAtlas again for another size before OpenEditor.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "filesys/file_system.h"
#include "read_whole_file.h"
#include "sprite_bank_editor_fixture.h"

namespace
{

// Grid lines are told apart from all other drawn lines by this colour alone.
constexpr Colour kGridColour(255, 200, 200, 255);

class SpriteBankEditorTest : public SpriteBankEditorFixture
{
protected:
    void SetUp() override
    {
        SpriteBankEditorFixture::SetUp();
        LoadAtlas(256, 8);
    }

    const Sprite& SpriteNamed(const std::string& name)
    {
        // After a failed lookup the test carries on with a shared empty sprite instead of
        // dereferencing null.
        const Sprite* sprite = m_bank.LookupSprite(name);
        EXPECT_NE(sprite, nullptr) << name;
        static const Sprite s_none;
        return sprite ? *sprite : s_none;
    }
    void SwitchToMarkerMode() { ClickOn(*m_editor, "MarkerMode"); }
    int NumMarkers() const
    {
        // Counts only the filled slots, since a slot may hold no marker.
        int count = 0;
        for (int i = 0; i < m_bank.NumMarkerSlots(); ++i)
            count += m_bank.GetMarker(i) ? 1 : 0;
        return count;
    }

    // The grid's lines drawn on the canvas: the atlas position of each
    // vertical line and its width.
    std::map<int, float> VerticalGridLines()
    {
        // Shapes are cleared and one render is done, so only the current frame's lines are read.
        // Keys are x relative to the canvas's left edge in atlas pixels, since a cell spans
        // CellSize canvas pixels. A repeated x keeps the last width.
        m_renderer.m_shapes.clear();
        m_dialogs->Render();
        float left = 0.0f;
        float top = 0.0f;
        CanvasPoint(0.0f, 0.0f, left, top);
        std::map<int, float> lines;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindLine && shape.colour == kGridColour && shape.from.x == shape.to.x)
                lines[static_cast<int>(shape.from.x - left)] = shape.width;
        }
        return lines;
    }
};

TEST_F(SpriteBankEditorTest, ADragSetsTheListedSpriteToTheCellsBetweenPressAndRelease)
{
    m_bank.SetSprite("Bed", 0, 0, 1, 1);
    OpenEditor();
    ClickRow(0);
    EXPECT_EQ(m_editor->GetSelected(), 0);

    struct Case
    {
        float fromX, fromY, toX, toY;
    };
    // Either way round, and a release off the atlas stops at its last cell.
    for (const Case& c : {Case{2.5f, 3.5f, 4.5f, 5.5f}, Case{4.5f, 5.5f, 2.5f, 3.5f}})
    {
        // From cell (2, 3) to cell (4, 5), either way round, gives x 2, y 3 and a size of 3 × 3.
        Drag(c.fromX, c.fromY, c.toX, c.toY);
        const Sprite& bed = SpriteNamed("Bed");
        EXPECT_EQ(bed.m_x, 2);
        EXPECT_EQ(bed.m_y, 3);
        EXPECT_EQ(bed.m_w, 3);
        EXPECT_EQ(bed.m_h, 3);
    }
    // The release at x 9.5 is past the last cell, 7, so the sprite spans cells 6 and 7 and its
    // width is 2.
    Drag(6.5f, 6.5f, 9.5f, 7.5f);
    EXPECT_EQ(SpriteNamed("Bed").m_x, 6);
    EXPECT_EQ(SpriteNamed("Bed").m_w, 2);
    EXPECT_EQ(SpriteNamed("Bed").m_h, 2);
}

TEST_F(SpriteBankEditorTest, CreateResetsAnExistingNameAndAddsNone)
{
    m_bank.SetSprite("Chair", 1, 1, 1, 1);
    m_bank.SetSprite("New", 3, 4, 2, 2);
    OpenEditor();
    // Create uses the name New, which already exists, so it resets that sprite to cell 0, 0 at 1 ×
    // 1 and the slot count stays 2.
    ClickOn(*m_editor, "Create");
    EXPECT_EQ(m_bank.NumSpriteSlots(), 2);
    const Sprite& created = SpriteNamed("New");
    EXPECT_EQ(created.m_x, 0);
    EXPECT_EQ(created.m_y, 0);
    EXPECT_EQ(created.m_w, 1);
    EXPECT_EQ(created.m_h, 1);
}

TEST_F(SpriteBankEditorTest, RotateFollowsTheSelectedSpriteAndLetsGoOfADeletedOne)
{
    m_bank.SetSprite("Bed", 0, 0, 1, 1);
    m_bank.SetSprite("Door", 2, 2, 1, 1);
    OpenEditor();
    auto* rotate = dynamic_cast<DropDownMenu*>(m_editor->GetComponent("Rotate"));
    ASSERT_NE(rotate, nullptr);
    ASSERT_EQ(rotate->GetNumOptions(), SpriteBankEditor::NumRotateTypes);
    EXPECT_EQ(LStringToString(rotate->m_options[6].m_text), "Eight Sprites Interpolated");
    EXPECT_EQ(rotate->m_value, nullptr) << "no sprite is selected yet";

    // Row 1 is Door. The menu is bound to its rotation field, so choosing option 2 writes 2 there.
    ClickRow(1);
    rotate->SelectOption(2);
    EXPECT_EQ(SpriteNamed("Door").m_rotateType, 2);

    // Deleting clears the selection and unbinds the menu.
    ClickOn(*m_editor, "Delete");
    EXPECT_EQ(m_bank.LookupSprite("Door"), nullptr);
    EXPECT_EQ(m_editor->GetSelected(), -1);
    EXPECT_EQ(rotate->m_value, nullptr);
    // A choice now writes into no sprite, freed or not.
    rotate->SelectOption(3);
    EXPECT_EQ(SpriteNamed("Bed").m_rotateType, 0);
}

TEST_F(SpriteBankEditorTest, MarkersArePlacedMovedNumberedAndDeleted)
{
    OpenEditor();
    SwitchToMarkerMode();
    ASSERT_TRUE(dynamic_cast<CheckBox*>(m_editor->GetComponent("MarkerMode"))->GetValue());

    // In marker mode a press places a marker at the mouse in cell units and selects it while held.
    // Moving drags the marker and release deselects it.
    MoveToCell(2.25f, 3.5f);
    Hold(SDL_BUTTON_LEFT, true);
    ASSERT_NE(m_bank.GetMarker(0), nullptr);
    EXPECT_FLOAT_EQ(m_bank.GetMarker(0)->m_x, 2.25f);
    EXPECT_FLOAT_EQ(m_bank.GetMarker(0)->m_y, 3.5f);
    EXPECT_EQ(m_editor->GetSelected(), 0);
    MoveToCell(5.75f, 1.5f);
    Hold(SDL_BUTTON_LEFT, false);
    EXPECT_FLOAT_EQ(m_bank.GetMarker(0)->m_x, 5.75f);
    EXPECT_FLOAT_EQ(m_bank.GetMarker(0)->m_y, 1.5f);
    EXPECT_EQ(m_editor->GetSelected(), -1);
    EXPECT_EQ(NumMarkers(), 1);

    // A digit key sets the index of the marker under the mouse, and rendering draws that index.
    PressKey(SDLK_7);
    EXPECT_EQ(m_bank.GetMarker(0)->m_index, 7);
    m_renderer.m_texts.clear();
    m_dialogs->Render();
    EXPECT_NE(m_renderer.FindText("7"), nullptr);

    // One press of Delete removes one of two markers under the mouse.
    m_bank.AddMarker(5.5f, 1.5f, -1);
    PressKey(SDLK_DELETE);
    EXPECT_EQ(NumMarkers(), 1);

    // The right button removes the marker left under the mouse.
    Hold(SDL_BUTTON_RIGHT, true);
    Hold(SDL_BUTTON_RIGHT, false);
    EXPECT_EQ(NumMarkers(), 0);
}

TEST_F(SpriteBankEditorTest, GridLinesAreWiderAtTheHalvesQuartersAndEighths)
{
    // 1024 pixels over 32 cells gives a line every 32 pixels, 33 counting both edges. Lines at 0,
    // 512 and 1024 are 4 wide, at 256 and 768 they are 2, at the other multiples of 128 they are
    // 1, and all the rest are 0.5.
    LoadAtlas(1024, 32);
    OpenEditor();
    std::map<int, float> lines = VerticalGridLines();
    ASSERT_EQ(lines.size(), 33u);
    for (const auto& [x, width] : lines)
    {
        float expected = 0.5f;
        if (x % 512 == 0)
            expected = 4.0f;
        else if (x % 256 == 0)
            expected = 2.0f;
        else if (x % 128 == 0)
            expected = 1.0f;
        EXPECT_EQ(width, expected) << "line at " << x;
    }
}

TEST_F(SpriteBankEditorTest, AtlasesOfTinyCellsOrFewPixelsStillDrawTheirGrid)
{
    struct Case
    {
        int size, cells;
        size_t lines;
    };
    // Cells under a pixel step a pixel at a time; an atlas under 8 pixels
    // has no eighths to mark.
    for (const Case& c : {Case{32, 128, 33}, Case{4, 2, 3}})
    {
        SCOPED_TRACE(c.size);
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        LoadAtlas(c.size, c.cells);
        OpenEditor();
        std::map<int, float> lines = VerticalGridLines();
        EXPECT_EQ(lines.size(), c.lines);
        for (const auto& [x, width] : lines)
            EXPECT_GE(width, 0.5f) << x;
    }
}

TEST_F(SpriteBankEditorTest, ABankWithoutAtlasOrCellsShowsNoCanvas)
{
    SpriteBank unloaded;
    SpriteBank noCells;
    LoadAtlas(64, 4);
    // One bank never loads an image and the other loads one with zero cells; neither gets a
    // canvas.
    noCells.LoadImage(m_image.get(), 0, 0);
    for (SpriteBank* bank : {&unloaded, &noCells})
    {
        auto* editor = new SpriteBankEditor(bank, "Broken");
        m_dialogs->RegisterWindow(editor, nullptr);
        editor->SetPosition(kWindowX, kWindowY);
        EXPECT_EQ(editor->GetComponent("Canvas"), nullptr);
        // Where the canvas would be, a click and a drawing do nothing.
        ClickAt(kWindowX + 500.0f, kWindowY + 300.0f);
        m_dialogs->Render();
        // The click must place no marker.
        EXPECT_EQ(bank->NumMarkerSlots(), 0);
        editor->Close();
        ToolbarFrame();
    }
}

// Saved, then read into a new bank: the same sprites, rotations and
// markers, written the same.
TEST_F(SpriteBankEditorTest, SaveWritesWhatANewBankReadsBack)
{
    m_bank.SetSprite("Bed", 0, 0, 1, 1);
    m_bank.SetSprite("Table", 5, 5, 1, 1);
    OpenEditor();
    ClickRow(0);
    // Bed gets cells 2..4 across and 3..5 down with rotation 1, and a marker at (1.25, 6.75) gets
    // index 3.
    Drag(2.5f, 3.5f, 4.5f, 5.5f);
    dynamic_cast<DropDownMenu*>(m_editor->GetComponent("Rotate"))->SelectOption(1);
    SwitchToMarkerMode();
    MoveToCell(1.25f, 6.75f);
    Hold(SDL_BUTTON_LEFT, true);
    Hold(SDL_BUTTON_LEFT, false);
    PressKey(SDLK_3);

    const std::filesystem::path home = std::filesystem::current_path();
    // A folder of its own, as the optimised and the sanitizer builds may
    // run this test at once.
    char pattern[] = "/tmp/halvorn_sprite_editor_XXXXXX";
    // mkdtemp replaces the X's with a unique name in place and returns null on failure.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // Save writes the bank under data and a header under source/render, relative to the working
    // directory, so both folders are made first inside the temporary one.
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "source" / "render");
    std::filesystem::current_path(folder);
    ClickOn(*m_editor, "Save");
    FileSystem files;
    FileSystem* previous = g_fileSystem;
    // Loading goes through the global file system, which is swapped for a plain one while the new
    // bank reads and then restored.
    g_fileSystem = &files;
    SpriteBank readBack;
    readBack.Load(kBankName);
    g_fileSystem = previous;
    // All reading happens before the working directory is restored and the folder removed, and the
    // checks come after. A failed check therefore never leaves the directory pointing into a
    // deleted folder.
    const std::string written = ReadWholeFile("data/editortest.spritebank");
    const bool headerWritten = std::filesystem::exists("source/render/spritebank_editortest.h");
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(headerWritten);
    // The reloaded bank and the editor's bank must each write exactly the saved file's text.
    EXPECT_EQ(readBack.WriteSpriteFile(), written);
    EXPECT_EQ(m_bank.WriteSpriteFile(), written);
    const Sprite bed = readBack.GetSprite(readBack.LookupSpriteId("Bed"));
    EXPECT_EQ(bed.m_x, 2);
    EXPECT_EQ(bed.m_h, 3);
    EXPECT_EQ(bed.m_rotateType, 1);
    ASSERT_NE(readBack.GetMarker(0), nullptr);
    EXPECT_FLOAT_EQ(readBack.GetMarker(0)->m_x, 1.25f);
    EXPECT_EQ(readBack.GetMarker(0)->m_index, 3);
}

}  // namespace
