#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "tosser/llist.h"

class DialogInputEvent;
class DialogRenderEvent;
class ScriptSystem;

// The developer's window on one script system: its log, the Lua stack or an
// explorer over the global tables in one list, and a command line that runs
// Lua in that script system. It opens by itself when a script fails.
class ScriptDebuggerWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "script-debugger.txt";
    // The name a failing script looks for, so that one debugger stays open.
    static constexpr const char* WindowName = "ScriptDebugger";
    static constexpr const char* ListName = "List";
    static constexpr const char* ModeName = "Mode";
    static constexpr const char* InputFieldName = "InputField";
    // Command lines are short: the field is for poking at a running chapter.
    static constexpr int CommandLength = 8;
    // Seconds between two readings of the script system.
    static constexpr double RefreshInterval = 0.2;

    enum Mode
    {
        ModeOutput = 0,
        ModeStack = 1,
        ModeExplorer = 2,
        NumModes = 3,
    };

    // The caller registers the window; the script system must tell it when
    // it goes (Detach).
    explicit ScriptDebuggerWindow(ScriptSystem* scriptSystem);
    ~ScriptDebuggerWindow() override;

    // Opens a debugger on the script system unless one is open already,
    // whichever script system that one shows. Without dialogs, nothing.
    static void OpenOn(ScriptSystem* scriptSystem);
    // Called as a script system is destroyed: every debugger showing it lets
    // go of it at once and is gone after the dialogs' next update.
    static void Detach(ScriptSystem* scriptSystem);

    // "Output", "Stack" or "Explorer".
    static std::string GetModeName(int mode);

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Re-reads the rows of the current mode from the script system.
    void Populate();

    void RenderListItem_ModeOutput(DialogRenderEvent* event);
    void RenderListItem_ModeStack(DialogRenderEvent* event);
    void RenderListItem_ModeExplorer(DialogRenderEvent* event);

    // Null once the script system has gone.
    ScriptSystem* m_scriptSystem;
    int m_mode = ModeOutput;
    // "_G" and the keys of the tables opened from it; never empty.
    LList<std::string> m_path;
    // The rows of the last reading: the stack's type names or the table's
    // keys, the table's type texts, and the value texts.
    LList<std::string> m_names;
    LList<std::string> m_types;
    LList<std::string> m_values;
    // On the dialogs' clock; 0 so that the first update reads at once.
    double m_nextRefresh = 0.0;
    std::string m_command;

private:
    int NumRows() const;
    // Logs the command line, runs it and empties it.
    void RunCommand();
    // A path row goes back to its table, a table row opens it.
    void ClickExplorerRow(int index);
};
