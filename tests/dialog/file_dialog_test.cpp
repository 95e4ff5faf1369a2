/*
 * Tests FileDialog in a temporary working folder that holds sounds/ with three files. The layout
 * is read from the source tree unless a test writes its own. A dialog opens as a child of an
 * Opener window and is drawn once, and the fixture delivers clicks and key strokes and records
 * drawn shapes. The Opener stores each callback the dialog sends for its "Target" button. The
 * tests cover wildcard listing, typed filtering, single and multiple selection, double clicks,
 * relisting on keys, Ok and Cancel, and layouts whose list or fields are missing or of another
 * kind.
 */
#include "dialog/file_dialog.h"

#include <gmock/gmock.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dialog/components/selection_list.h"
#include "dialog_drawing_fixture.h"
#include "filesys/file_system.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "render/render_style_table.h"
#include "source_paths.h"

namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Listed relative to the working folder: the file system reads no other
// folder from disk.
const char* const kFolder = "sounds/";
const char* const kWildcard = "*.*";

// The 6 × 6 mark drawn on a row that shows a file; DrawMarkers counts these.
const Colour kMarkerColour(100, 100, 255, 255);
// The fill behind a chosen row.
const Colour kChosenColour(150, 150, 255, 150);

// A callback as the opener received it.
struct Callback
{
    int m_componentId;
    std::string m_name;

    // Defaulted equality lets gmock compare callbacks, and the printer below shows them in failure
    // messages.
    bool operator==(const Callback&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Callback& callback)
{
    return out << "{component " << callback.m_componentId << ", " << callback.m_name << "}";
}

// The opener: takes down the callbacks it is handed.
class Opener : public DialogWindow
{
public:
    void InputEvent(DialogInputEvent* event) override
    {
        // Callbacks are recorded first, and every event still reaches the base class.
        if (event->m_type == DialogInputEvent::TypeCallback)
            m_callbacks.push_back({event->m_componentId, event->m_string});
        DialogWindow::InputEvent(event);
    }

    std::vector<Callback> m_callbacks;
};

// The listed or chosen names.
template <class List>
std::vector<std::string> Names(const List& list)
{
    std::vector<std::string> names;
    // Works for any list that has Size() and indexed elements convertible to std::string.
    for (int i = 0; i < list.Size(); ++i)
        names.push_back(list[i]);
    return names;
}

}  // namespace

// A file chooser at (100, 50) on "sounds/" of a folder of its own holding
// a.WAV, b.ogg and c.wav, opened by a window whose button "Target" takes
// the chosen names. The layout is the game's own unless a test writes one.
class FileDialogTest : public DialogDrawingFixture
{
protected:
    void SetUp() override
    {
        DialogDrawingFixture::SetUp();
        char pattern[] = "/tmp/halvorn_file_dialog_XXXXXX";
        // mkdtemp replaces the X's in place, creating a new, uniquely named folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        m_previousFolder = std::filesystem::current_path();
        // Relative paths such as "sounds/" now resolve inside the temporary folder.
        std::filesystem::current_path(m_folder);
        // The upper-case a.WAV checks that wildcards and filters ignore case; the files are empty
        // because only names matter.
        for (const char* name : {"a.WAV", "b.ogg", "c.wav"})
            WriteFile(std::string(kFolder) + name, "");
        // Searching the source root finds the layout shipped under data/dialogs.
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_fileSystem;

        m_opener = new Opener;
        m_opener->SetSize(200, 100);
        m_manager.RegisterWindow(m_opener, nullptr);
        m_targetId = AddButton(m_opener, "Target", 20, 40);
    }
    void TearDown() override
    {
        // Shift is global key state, so it is cleared to keep it out of later tests.
        g_keys[KEY_SHIFT] = 0;
        g_fileSystem = nullptr;
        // The old working folder is restored before the temporary one is deleted.
        std::filesystem::current_path(m_previousFolder);
        std::filesystem::remove_all(m_folder);
        DialogDrawingFixture::TearDown();
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        // Parent folders are created first, and an empty text gives an empty file.
        std::filesystem::create_directories(std::filesystem::path(m_folder + name).parent_path());
        std::ofstream(m_folder + name) << text;
    }
    // The layout read from the working folder in place of the game's.
    void UseLayout(const std::string& text)
    {
        WriteFile(std::string("data/dialogs/") + FileDialog::LayoutName, text);
        // With the source root dropped from the search path, the layout written here is the one
        // read.
        m_fileSystem.ClearSearchPath();
    }
    static std::string ShippedLayout()
    {
        std::ifstream in(std::string(HALVORN_SOURCE_ROOT "/data/dialogs/") + FileDialog::LayoutName);
        // Reads the whole file into one string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Opened as an opener would, and drawn once so that its rows know
    // whether they show a file.
    FileDialog* Open(bool multiSelect = false, bool removeExtensions = false)
    {
        auto* dialog = new FileDialog;
        dialog->m_multiSelect = multiSelect;
        dialog->m_removeExtensions = removeExtensions;
        dialog->SetPosition(100, 50);
        dialog->SetDirectory(kFolder, kWildcard);
        dialog->SetCallback(m_opener->m_id, m_targetId);
        m_dialogId = m_manager.RegisterWindow(dialog, m_opener);
        m_manager.Render();
        return dialog;
    }
    // Null once the dialog has closed.
    FileDialog* Dialog() const { return dynamic_cast<FileDialog*>(m_manager.GetWindow(m_dialogId)); }
    // Null when the layout has no "FileList" or it is not a SelectionList.
    SelectionList* List() const { return dynamic_cast<SelectionList*>(Dialog()->GetComponent("FileList")); }
    std::vector<std::string> Listed() const { return Names(Dialog()->m_files); }

    // Drawn first, as every frame is, so rows showing no file take no click.
    void ClickOn(const DialogComponent& component)
    {
        m_manager.Render();
        DialogFixture::ClickOn(*Dialog(), component);
    }
    void DoubleClickOn(const DialogComponent& component)
    {
        ClickOn(component);
        // A second press and release at the same spot, straight after the first click, makes a
        // double click.
        Press();
        Release();
    }
    const DialogComponent& Named(const std::string& name) const
    {
        const DialogComponent* component = Dialog()->GetComponent(name);
        EXPECT_NE(component, nullptr) << name;
        // After a failed expectation, the first component is returned so that the test can
        // continue with a valid reference.
        return component ? *component : *Dialog()->m_components[0];
    }
    const DialogComponent& RowShowing(const std::string& name) const
    {
        // The row is found from the file's index in m_files, so it follows the current filter.
        const DialogComponent* row = List()->GetItem(Dialog()->m_files.FindData(name));
        EXPECT_NE(row, nullptr) << name;
        return row ? *row : *Dialog()->m_components[0];
    }
    void ClickRow(const std::string& name, bool shift = false)
    {
        g_keys[KEY_SHIFT] = shift;
        ClickOn(RowShowing(name));
        g_keys[KEY_SHIFT] = 0;
    }
    void Key(int keyCode, int character = 0)
    {
        m_input.AddKeyStroke(keyCode, character);
        // The frame delivers the queued key stroke.
        Frame();
    }
    void Type(const std::string& lowerCaseLetters)
    {
        for (char letter : lowerCaseLetters)
            Key(KEY_A + letter - 'a', letter);
    }
    // The rectangles of that size and colour drawn since the last clear.
    int CountFills(float w, float h, const Colour& colour) const
    {
        return static_cast<int>(std::count_if(m_screenRecorder.m_shapes.begin(), m_screenRecorder.m_shapes.end(),
                                              [&](const Shape& shape) {
                                                  return shape.kind == Shape::KindRectFill && shape.to.x == w &&
                                                         shape.to.y == h && shape.colour == colour;
                                              }));
    }
    int DrawMarkers()
    {
        // Clearing first counts only the shapes of this one draw.
        m_screenRecorder.m_shapes.clear();
        m_manager.Render();
        return CountFills(6.0f, 6.0f, kMarkerColour);
    }

    std::string m_folder;
    std::filesystem::path m_previousFolder;
    FileSystem m_fileSystem;
    Opener* m_opener = nullptr;
    int m_targetId = -1;
    int m_dialogId = -1;
};

TEST_F(FileDialogTest, ListsTheFolderThroughTheWildcardInAnyCase)
{
    WriteFile("music/music.ogg", "");
    struct Case
    {
        const char* m_folder;
        const char* m_wildcard;
        bool m_removeExtensions;
        std::vector<std::string> m_names;
    };
    // "*.wav" matches a.WAV, so the wildcard ignores case; a missing folder lists nothing.
    const Case cases[] = {
        {"sounds/", "*.*", false, {"a.WAV", "b.ogg", "c.wav"}},
        {"sounds/", "*.wav", false, {"a.WAV", "c.wav"}},
        {"sounds/", "*.*", true, {"a", "b", "c"}},
        {"music/", "*.ogg", true, {"music"}},
        {"missing/", "*.*", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_folder << c.m_wildcard << (c.m_removeExtensions ? " bare" : ""));
        FileDialog dialog;
        dialog.m_removeExtensions = c.m_removeExtensions;
        // A stale entry and selection check that SetDirectory drops what was listed and chosen
        // before.
        dialog.AddEntry("stale");
        dialog.m_selection.PutDataAtEnd("stale");
        testing::internal::CaptureStderr();
        dialog.SetDirectory(c.m_folder, c.m_wildcard);
        // SetDirectory logs its duration to stderr.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::ContainsRegex("SetDirectory took [0-9]+ms\n"));
        std::vector<std::string> listed = Names(dialog.m_files);
        // Sorted because this test checks which files are listed, not their order.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.m_names);
        EXPECT_EQ(dialog.m_selection.Size(), 0);
        EXPECT_EQ(dialog.m_directory, c.m_folder);
        EXPECT_EQ(dialog.m_filter, c.m_wildcard);
    }
}

TEST_F(FileDialogTest, TheLayoutShowsTheFolderAndAListOfEveryFile)
{
    FileDialog* dialog = Open();
    EXPECT_EQ(dialog->m_name, "FileDialog");
    // The Directory field shows the folder and the wildcard joined.
    EXPECT_EQ(Named("Directory").m_caption, U"sounds/*.*");
    SelectionList* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_numItems, 3);
    EXPECT_EQ(list->m_itemHeight, 18.0f);
    EXPECT_EQ(list->m_itemGap, 2.0f);
    // One marker per file row.
    EXPECT_EQ(DrawMarkers(), 3);

    // Each row marks and names its file at its left; the names are grey
    // without a style table.
    const DialogComponent& row = *list->GetItem(0);
    float x = dialog->m_x + row.m_x;
    float y = dialog->m_y + row.m_y;
    EXPECT_NE(std::find_if(m_screenRecorder.m_shapes.begin(), m_screenRecorder.m_shapes.end(),
                           [&](const Shape& shape) {
                               // The marker sits 4 pixels right of and 6 pixels below the row's
                               // corner.
                               return shape.kind == Shape::KindRectFill && shape.from.x == x + 4.0f &&
                                      shape.from.y == y + 6.0f && shape.colour == kMarkerColour;
                           }),
              m_screenRecorder.m_shapes.end());
    EXPECT_EQ(FileDialog::NameColour(), Colour(200, 200, 200, 255));
    RenderStyleTable styles;
    auto* normal = new RenderStyle("NormalText");
    normal->m_primaryColour = Colour(10, 20, 30, 255);
    styles.AddStyle(normal);
    RenderStyleTable* previous = std::exchange(g_styleTable, &styles);
    // With a style table, names take the NormalText style's primary colour; the old table is put
    // back straight after.
    EXPECT_EQ(FileDialog::NameColour(), Colour(10, 20, 30, 255));
    g_styleTable = previous;
}

TEST_F(FileDialogTest, TypingIntoTheFilterNarrowsTheListAndEveryBackspaceWidensIt)
{
    Open();
    // Clicking the Filter field makes it receive the typed keys.
    ClickOn(Named("Filter"));
    testing::internal::CaptureStderr();
    Type("wav");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Dialog()->m_userFilter, "wav");
    // The filter matches a substring and ignores case, so "wav" keeps a.WAV.
    EXPECT_THAT(Listed(), UnorderedElementsAre("a.WAV", "c.wav"));
    EXPECT_EQ(List()->m_numItems, 2);
    EXPECT_EQ(DrawMarkers(), 2);
    EXPECT_THAT(log, testing::ContainsRegex("ApplyFilter took [0-9]+ms\n"));

    Type("x");
    // "wavx" matches no name, so no row shows a marker.
    EXPECT_THAT(Listed(), IsEmpty());
    EXPECT_EQ(DrawMarkers(), 0);
    Key(KEY_BACKSPACE);
    Key(KEY_BACKSPACE);
    Key(KEY_BACKSPACE);
    EXPECT_EQ(Dialog()->m_userFilter, "w");
    // Each backspace applies the shorter filter again, widening the list: "w" matches the two .wav
    // names, and an empty filter shows all three.
    EXPECT_THAT(Listed(), UnorderedElementsAre("a.WAV", "c.wav"));
    Key(KEY_BACKSPACE);
    EXPECT_THAT(Listed(), UnorderedElementsAre("a.WAV", "b.ogg", "c.wav"));
    EXPECT_EQ(DrawMarkers(), 3);
}

TEST_F(FileDialogTest, TheFilterKeepsTheListedOrderAndScrollsALongList)
{
    FileDialog* dialog = Open();
    dialog->SetEmpty();
    for (int i = 0; i < 40; ++i)
        dialog->AddEntry((i % 2 ? "Track" : "voice") + std::to_string(i));
    dialog->ApplyUserFilter("");
    // Forty rows need a scrollbar, and the next filter must take it away.
    ASSERT_NE(List()->GetScrollbar(), nullptr) << "40 rows do not fit";
    dialog->ApplyUserFilter("TRACK3");
    // Case is ignored and the listed order is kept: among the odd tracks, only 3 and 31 to 39
    // contain "track3".
    EXPECT_THAT(Listed(), ElementsAre("Track3", "Track31", "Track33", "Track35", "Track37", "Track39"));
    EXPECT_EQ(List()->GetScrollbar(), nullptr) << "six rows fit";
    EXPECT_EQ(DrawMarkers(), 6);
}

TEST_F(FileDialogTest, AClickedNameGoesToTheOpenerOnOk)
{
    FileDialog* dialog = Open();
    ClickRow("b.ogg");
    // m_filename holds the clicked name.
    EXPECT_EQ(dialog->m_filename, "b.ogg");
    EXPECT_THAT(Names(dialog->m_selection), ElementsAre("b.ogg"));
    m_screenRecorder.m_shapes.clear();
    m_manager.Render();
    // One chosen fill, as wide as the row and RowHeight high.
    EXPECT_EQ(CountFills(RowShowing("b.ogg").m_w, FileDialog::RowHeight, kChosenColour), 1);

    ClickOn(Named("Ok"));
    EXPECT_THAT(m_opener->m_callbacks, ElementsAre(Callback{m_targetId, "b.ogg"}));
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(FileDialogTest, ShiftClicksAddToAMultipleSelectionAndAPlainClickStartsItOver)
{
    FileDialog* dialog = Open(true);
    ClickRow("a.WAV");
    ClickRow("b.ogg", true);
    ClickRow("c.wav");
    // A plain click drops the earlier selection.
    EXPECT_THAT(Names(dialog->m_selection), ElementsAre("c.wav"));
    ClickRow("a.WAV", true);
    ClickRow("b.ogg", true);
    // Shift-clicks append names in click order.
    EXPECT_THAT(Names(dialog->m_selection), ElementsAre("c.wav", "a.WAV", "b.ogg"));
    m_screenRecorder.m_shapes.clear();
    m_manager.Render();
    // The rows share one width, so a single count covers all three chosen fills.
    EXPECT_EQ(CountFills(RowShowing("b.ogg").m_w, FileDialog::RowHeight, kChosenColour), 3);

    ClickOn(Named("Ok"));
    // Ok sends one callback per chosen name in selection order, then closes.
    EXPECT_THAT(m_opener->m_callbacks, ElementsAre(Callback{m_targetId, "c.wav"}, Callback{m_targetId, "a.WAV"},
                                                   Callback{m_targetId, "b.ogg"}));
    EXPECT_EQ(Dialog(), nullptr);

    // Without multiple selection Shift changes nothing.
    dialog = Open();
    ClickRow("a.WAV");
    ClickRow("b.ogg", true);
    EXPECT_THAT(Names(dialog->m_selection), ElementsAre("b.ogg"));
}

TEST_F(FileDialogTest, ADoubleClickSendsTheNameAtOnceUnlessSeveralMayBeChosen)
{
    Open();
    DoubleClickOn(RowShowing("c.wav"));
    // With single selection, a double click sends the name at once and closes the dialog.
    EXPECT_THAT(m_opener->m_callbacks, ElementsAre(Callback{m_targetId, "c.wav"}));
    EXPECT_EQ(Dialog(), nullptr);

    Open(true);
    DoubleClickOn(RowShowing("c.wav"));
    // With multiple selection, the double click adds no callback, since only the earlier one is
    // held, and the dialog stays open with the name chosen.
    EXPECT_THAT(m_opener->m_callbacks, ElementsAre(Callback{m_targetId, "c.wav"}));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_THAT(Names(Dialog()->m_selection), ElementsAre("c.wav"));
}

TEST_F(FileDialogTest, ReleasingAKeyRelistsTheFolderSaveForShiftAndEnter)
{
    struct Case
    {
        int m_key;
        int m_character;
        bool m_relists;
        bool m_sends;
    };
    // A letter or Escape relists the folder and clears the selection, Shift changes nothing, and
    // Enter sends the chosen name as Ok does.
    const Case cases[] = {
        {KEY_A, 'a', true, false},
        {KEY_ESC, 0, true, false},
        {KEY_SHIFT, 0, false, false},
        {KEY_ENTER, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_key);
        // Deletes the file the previous case wrote, so each case starts with three files.
        std::filesystem::remove(m_folder + kFolder + "new.wav");
        m_opener->m_callbacks.clear();
        Open();
        ClickRow("a.WAV");
        // Written after the dialog listed the folder, so only a relist shows it.
        WriteFile(std::string(kFolder) + "new.wav", "");
        Key(c.m_key, c.m_character);

        if (c.m_sends)
        {
            EXPECT_THAT(m_opener->m_callbacks, ElementsAre(Callback{m_targetId, "a.WAV"}));
            EXPECT_EQ(Dialog(), nullptr);
            continue;
        }
        EXPECT_THAT(m_opener->m_callbacks, IsEmpty());
        ASSERT_NE(Dialog(), nullptr);
        // A relist picks up new.wav, making four files, and drops the selection.
        EXPECT_EQ(Dialog()->m_files.Size(), c.m_relists ? 4 : 3);
        EXPECT_EQ(Dialog()->m_selection.Size(), c.m_relists ? 0 : 1);
        ClickOn(Named("Cancel"));
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(FileDialogTest, OkStaysOpenWithoutItsTargetAndCancelSendsNothing)
{
    Open();
    ClickRow("a.WAV");
    // The opener has no component 99, so Ok cannot deliver and the dialog stays open.
    Dialog()->SetCallback(m_opener->m_id, 99);
    ClickOn(Named("Ok"));
    ASSERT_NE(Dialog(), nullptr);
    // No window has this id, with the same result.
    Dialog()->SetCallback(m_opener->m_id + 50, m_targetId);
    ClickOn(Named("Ok"));
    ASSERT_NE(Dialog(), nullptr);

    Dialog()->SetCallback(m_opener->m_id, m_targetId);
    ClickOn(Named("Cancel"));
    EXPECT_EQ(Dialog(), nullptr);
    // Cancel closes the dialog, and the failed Oks sent nothing either.
    EXPECT_THAT(m_opener->m_callbacks, IsEmpty());
}

// Layouts that lack the list or name other components as the list and
// fields: the dialog binds none of them and still works as a window.
TEST_F(FileDialogTest, WorksWithoutAListOrFieldsOfTheRightKind)
{
    std::string shipped = ShippedLayout();
    // Replaces every occurrence, resuming the search past the inserted text so it is never matched
    // again.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    size_t listStart = shipped.find("BEGIN SelectionList");
    ASSERT_NE(listStart, std::string::npos);
    std::string withoutList = shipped;
    // Erases from the list's BEGIN through its END plus one more character; the 4 is END's three
    // letters and that character.
    withoutList.erase(listStart, shipped.find("END", listStart) + 4 - listStart);

    // Three layouts: the list is a button, the list is removed, or the list and the input fields
    // are all buttons.
    const std::pair<const char*, std::string> layouts[] = {
        {"list is a button", replaced(shipped, "BEGIN SelectionList", "BEGIN Button")},
        {"no list", withoutList},
        {"fields are buttons", replaced(replaced(shipped, "BEGIN SelectionList", "BEGIN Button"),
                                        "BEGIN InputField", "BEGIN Button")},
    };
    for (const auto& [what, layout] : layouts)
    {
        SCOPED_TRACE(what);
        UseLayout(layout);
        FileDialog* dialog = Open();
        ASSERT_EQ(dialog->m_name, "FileDialog") << "the test's layout was read";
        EXPECT_EQ(dialog->m_files.Size(), 3);
        // Without a list no rows are drawn, so there are no markers, though all three files are
        // still listed.
        EXPECT_EQ(DrawMarkers(), 0);
        // Each of these names that still exists is clicked and double-clicked, and none may choose
        // a file or close the dialog.
        for (const char* name : {"FileList", "Filename", "Filter"})
        {
            if (const DialogComponent* component = dialog->GetComponent(name))
            {
                ClickOn(*component);
                DoubleClickOn(*component);
            }
        }
        ClickOn(Named("Filter"));
        Type("wav");
        // Typing filters only when Filter is still an input field; as a button it leaves all three
        // files.
        EXPECT_EQ(dialog->m_files.Size(), dialog->GetComponent("Filter")->m_type == DialogComponent::TypeInputField
                                              ? 2
                                              : 3);
        ASSERT_NE(Dialog(), nullptr) << "a double click without a list chooses nothing";
        ClickOn(Named("Cancel"));
        EXPECT_EQ(Dialog(), nullptr);
        // Cancel closes the dialog, and nothing was ever sent.
        EXPECT_THAT(m_opener->m_callbacks, IsEmpty());
    }
}
