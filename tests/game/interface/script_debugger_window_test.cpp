/*
 * Drives the script debugger window through a ScriptSystem whose failing commands open it, using
 * the recorded drawing, mouse clicks and typed keys. At most one debugger is open, bound to the
 * system that failed first, until that system is deleted. In explorer mode the list shows the path
 * rows first and the current table's entries after them; clicking a path row goes back along the
 * path and clicking a table entry goes into it. Stack mode indents by the path's depth. The
 * command line keeps at most eight characters, logs the command and runs it.
 */
#include "interface/script_debugger_window.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "developer_tools_fixture.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/components/selection_list.h"
#include "math/colour.h"
#include "script/script_system.h"
#include "script/script_system_log.h"

namespace
{

// Text colours the debugger draws path rows, key or type names, and errors in.
const Colour kPathColour(255, 255, 255, 255);
const Colour kKeyColour(150, 150, 255, 255);
const Colour kErrorColour(255, 100, 100, 255);

class ScriptDebuggerTest : public DeveloperToolsFixture
{
protected:
    void SetUp() override
    {
        DeveloperToolsFixture::SetUp();
        m_scripts.Initialise();
    }
    void TearDown() override
    {
        // Empties the Lua stack, which the stack test pushes onto, before the base teardown.
        lua_settop(m_scripts.m_luaState, 0);
        DeveloperToolsFixture::TearDown();
    }

    // Every open debugger, so a test can see whether a second one opened.
    std::vector<ScriptDebuggerWindow*> Debuggers() const
    {
        std::vector<ScriptDebuggerWindow*> found;
        for (int i = 0; i < m_dialogs.m_windows.Size(); ++i)
        {
            if (auto* window = dynamic_cast<ScriptDebuggerWindow*>(m_dialogs.m_windows[i]))
                found.push_back(window);
        }
        return found;
    }
    // The one debugger open.
    ScriptDebuggerWindow& Debugger() const
    {
        std::vector<ScriptDebuggerWindow*> open = Debuggers();
        EXPECT_EQ(open.size(), 1u);
        // at(0) throws when none is open, so the test fails there rather than reading past an
        // empty vector.
        return *open.at(0);
    }
    // Opens the debugger on m_scripts, as a failing script does.
    ScriptDebuggerWindow& Fail()
    {
        // The failure is what opens the debugger; one frame lets it appear.
        m_scripts.ParseCommand("error(\"boom\")");
        Frame();
        return Debugger();
    }

    // Chooses a mode from the "Mode" menu with the mouse.
    void ChooseMode(ScriptDebuggerWindow& window, int mode)
    {
        // Opens the Mode menu, then clicks the option whose value matches.
        ClickOn(window, *window.GetComponent(ScriptDebuggerWindow::ModeName));
        DropDownWindow* options = DropDownWindow::GetOpenWindow();
        ASSERT_NE(options, nullptr);
        for (int i = 0; i < options->m_components.Size(); ++i)
        {
            const auto* option = dynamic_cast<const DropDownMenuOption*>(options->m_components[i]);
            if (option && option->m_value == mode)
            {
                ClickOn(*options, *option);
                return;
            }
        }
        FAIL() << "no option " << mode;
    }

    // The list row showing the index, scrolled into view.
    const SelectionListItem& Row(ScriptDebuggerWindow& window, int index)
    {
        auto* list = static_cast<SelectionList*>(window.GetComponent(ScriptDebuggerWindow::ListName));
        // A row scrolled off the list has no item, so the bar is moved to its index and a frame
        // builds it.
        if (ScrollBar* bar = list->GetScrollbar(); bar && !list->GetItem(index))
        {
            bar->SetCurrentValue(index);
            Frame();
        }
        const SelectionListItem* row = list->GetItem(index);
        EXPECT_NE(row, nullptr) << index;
        return *row;
    }
    // Clicks the explorer's entry of the key.
    void ClickEntry(ScriptDebuggerWindow& window, const std::string& key)
    {
        int entry = window.m_names.FindData(key);
        ASSERT_GE(entry, 0) << key;
        // Path rows come first: at path {_G, Outer}, entry 0 is row 2.
        ClickOn(window, Row(window, window.m_path.Size() + entry));
    }
    static std::vector<std::string> Path(const ScriptDebuggerWindow& window)
    {
        std::vector<std::string> path;
        for (int i = 0; i < window.m_path.Size(); ++i)
            path.push_back(window.m_path[i]);
        return path;
    }
    // Where the list's rows start their texts.
    static float RowTextX(const ScriptDebuggerWindow& window)
    {
        // Row text starts 10 pixels into the list, in screen terms, truncated to whole pixels.
        return static_cast<float>(static_cast<int>(10.0f + window.m_x +
                                                   window.GetComponent(ScriptDebuggerWindow::ListName)->m_x));
    }

    ScriptSystem m_scripts;
};

TEST_F(ScriptDebuggerTest, AFailingScriptOpensOneDebuggerOnItsOwnScriptSystem)
{
    ScriptDebuggerWindow& window = Fail();
    EXPECT_EQ(window.m_scriptSystem, &m_scripts);
    EXPECT_EQ(window.m_name, ScriptDebuggerWindow::WindowName);
    EXPECT_EQ(window.m_mode, ScriptDebuggerWindow::ModeOutput);

    ScriptSystem other;
    other.Initialise();
    // A failure in another system neither opens a second debugger nor moves this one.
    other.ParseCommand("error(\"bang\")");
    m_scripts.ParseCommand("error(\"boom again\")");
    Frame();
    EXPECT_EQ(&Debugger(), &window);
    EXPECT_EQ(window.m_scriptSystem, &m_scripts);

    // The log reads oldest first, the failure in the error colour.
    std::vector<RecordedText> errors = TextsIn(kErrorColour);
    // Only this system's two failures appear, in the order they happened.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].text.find("ERROR: ERROR : "), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("boom"), std::string::npos);
    EXPECT_NE(errors[1].text.find("boom again"), std::string::npos);
}

TEST_F(ScriptDebuggerTest, TheFirstUpdateReadsAtOnceAndLaterOnesEveryFifthOfASecond)
{
    // Built by hand in explorer mode, so its first update reads the globals.
    auto* window = new ScriptDebuggerWindow(&m_scripts);
    window->m_mode = ScriptDebuggerWindow::ModeExplorer;
    m_dialogs.RegisterWindow(window, nullptr);
    m_scripts.ParseCommand("Early = 1");
    Frame();
    // The first update reads straight away.
    EXPECT_GE(window->m_names.FindData("Early"), 0);

    m_scripts.ParseCommand("Late = 1");
    Frame();
    m_clock.m_now += 0.15;
    Frame();
    // 0.15 s later, the names have not been read again.
    EXPECT_EQ(window->m_names.FindData("Late"), -1);
    m_clock.m_now += 0.05;
    Frame();
    // Another 0.05 s, 0.2 s in all, and the new global shows.
    EXPECT_GE(window->m_names.FindData("Late"), 0);
}

TEST_F(ScriptDebuggerTest, TheExplorerOpensTablesAndGoesBackAlongItsPath)
{
    m_scripts.ParseCommand("Outer = { Inner = { Leaf = 7 } }  Count = 3");
    ScriptDebuggerWindow& window = Fail();
    ChooseMode(window, ScriptDebuggerWindow::ModeExplorer);
    ASSERT_EQ(window.m_mode, ScriptDebuggerWindow::ModeExplorer);
    Frame();

    // Row 0 is the global table at the rows' left, its entries one step in.
    const RecordedText* path = m_renderer.FindText("_G");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->colour, kPathColour);
    // The path row starts at the row text's left edge.
    EXPECT_EQ(path->at.x, RowTextX(window));
    const RecordedText* game = m_renderer.FindText("Game");
    ASSERT_NE(game, nullptr);
    // Entries are indented 20 pixels past the path.
    EXPECT_EQ(game->at.x, RowTextX(window) + 20.0f);

    ClickEntry(window, "Outer");
    EXPECT_EQ(Path(window), (std::vector<std::string>{"_G", "Outer"}));
    ClickEntry(window, "Inner");
    EXPECT_EQ(Path(window), (std::vector<std::string>{"_G", "Outer", "Inner"}));
    EXPECT_EQ(window.m_names.Size(), 1);
    // A number is shown quoted with two decimals.
    EXPECT_EQ(window.m_values[0], "'7.00'");

    // A number opens nothing; the last path row is where we are already.
    ClickEntry(window, "Leaf");
    // Row 2 is the last path row, Inner, where the explorer already is.
    ClickOn(window, Row(window, 2));
    EXPECT_EQ(Path(window), (std::vector<std::string>{"_G", "Outer", "Inner"}));
    EXPECT_EQ(window.m_names.Size(), 1);

    // Row 0 goes back to the global table.
    ClickOn(window, Row(window, 0));
    EXPECT_EQ(Path(window), (std::vector<std::string>{"_G"}));
    EXPECT_GE(window.m_names.FindData("Count"), 0);
    int count = window.m_names.FindData("Count");
    ClickEntry(window, "Count");
    EXPECT_EQ(Path(window), (std::vector<std::string>{"_G"}));
    // Clicking a number at the top level changes neither the path nor the entry's place.
    EXPECT_EQ(window.m_names.FindData("Count"), count);
}

TEST_F(ScriptDebuggerTest, StackRowsAreIndentedByTheExplorersPath)
{
    m_scripts.ParseCommand("Outer = { Inner = { } }");
    ScriptDebuggerWindow& window = Fail();
    ChooseMode(window, ScriptDebuggerWindow::ModeExplorer);
    ClickEntry(window, "Outer");
    ClickEntry(window, "Inner");

    lua_pushnumber(m_scripts.m_luaState, 5);
    lua_pushstring(m_scripts.m_luaState, "held");
    ChooseMode(window, ScriptDebuggerWindow::ModeStack);
    Frame();
    std::vector<RecordedText> types = TextsIn(kKeyColour);
    // Types are listed from the top of the stack down: the string pushed last comes first.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].text, "string");
    EXPECT_EQ(types[1].text, "number");
    for (const RecordedText& type : types)
        EXPECT_EQ(type.at.x, RowTextX(window) + 60.0f);
    EXPECT_NE(m_renderer.FindText("held"), nullptr);
}

TEST_F(ScriptDebuggerTest, TheCommandLineLogsAndRunsItsFirstEightCharactersAndEmpties)
{
    ScriptDebuggerWindow& window = Fail();
    auto* field = static_cast<InputField*>(window.GetComponent(ScriptDebuggerWindow::InputFieldName));
    ClickOn(window, *field);
    Type("print(123456)");
    // Only the first eight characters are kept.
    EXPECT_EQ(window.m_command, "print(12");
    int before = m_scripts.m_log.Size();

    Enter();
    // Enter logs the command as debug text; running "print(12" then adds an error.
    ASSERT_EQ(m_scripts.m_log.Size(), before + 2);
    EXPECT_EQ(m_scripts.m_log[before]->m_type, ScriptSystemLog::TypeDebug);
    EXPECT_EQ(m_scripts.m_log[before]->m_text, "print(12");
    EXPECT_EQ(m_scripts.m_log[before + 1]->m_type, ScriptSystemLog::TypeError);
    // The field is emptied after running, and the failure opens no second debugger.
    EXPECT_EQ(window.m_command, "");
    EXPECT_EQ(Debuggers().size(), 1u);

    // A new command starts from nothing, and a "%" is no format.
    ClickOn(window, *field);
    Type("x=\"%s\"");
    Enter();
    EXPECT_EQ(m_scripts.m_log[m_scripts.m_log.Size() - 1]->m_text, "x=\"%s\"");
    lua_getglobal(m_scripts.m_luaState, "x");
    // The Lua string is exactly "%s", so the text was run as typed and not used as a format.
    EXPECT_STREQ(lua_tostring(m_scripts.m_luaState, -1), "%s");
}

TEST_F(ScriptDebuggerTest, ADeletedScriptSystemClosesItsDebuggerAtTheNextUpdate)
{
    auto chapter = std::make_unique<ScriptSystem>();
    chapter->Initialise();
    chapter->ParseCommand("error(\"boom\")");
    Frame();
    // The debugger is bound to the chapter's own system.
    ASSERT_EQ(Debugger().m_scriptSystem, chapter.get());

    // Drawn once more before the update, it reads nothing of the freed one.
    chapter.reset();
    // A draw before the next update, after the system is freed, must not read it.
    m_dialogs.Render();
    Frame();
    // The update closes the debugger whose system is gone.
    EXPECT_TRUE(Debuggers().empty());

    // A chapter change: the old scripts go and the next chapter fails in
    // the same frame, which shows the new chapter's failure.
    chapter = std::make_unique<ScriptSystem>();
    chapter->Initialise();
    chapter->ParseCommand("error(\"boom\")");
    Frame();
    chapter.reset();
    m_scripts.ParseCommand("error(\"next chapter\")");
    Frame();
    // The old system's debugger closes and the next failure's debugger opens in the same frame,
    // bound to m_scripts.
    EXPECT_EQ(Debugger().m_scriptSystem, &m_scripts);
}

}  // namespace
