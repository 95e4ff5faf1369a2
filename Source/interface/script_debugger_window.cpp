/*
 * Shows one script system in a single selection list, in one of three modes: its log, its Lua
 * stack, or an explorer over tables reached from the global table. A file-wide registry of live
 * debuggers lets Detach reach every window on a script system that is going away. Update resizes
 * the list to NumRows and, at most once per RefreshInterval, calls Populate to re-read the stack
 * or table rows. RenderEvent draws each row in the current mode, and InputEvent handles mode
 * changes, the command line and explorer navigation. Every per-frame path first checks
 * m_scriptSystem, so a detached window stops touching it at once.
 */
#include "interface/script_debugger_window.h"

#include <algorithm>
#include <vector>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/renderer.h"
#include "script/script_system.h"
#include "script/script_system_log.h"
#include "text/lstring.h"

namespace
{
// Indexed by Mode; GetModeName checks the range before reading it.
constexpr const char* kModeNames[ScriptDebuggerWindow::NumModes] = {"Output", "Stack", "Explorer"};

// Tighter than the toolkit's rows, so a long log shows more lines.
constexpr float kRowHeight = 18.0f;
constexpr float kRowGap = 2.0f;
constexpr const char* kFont = "verdana";
constexpr float kTextInset = 10.0f;
constexpr float kTextDrop = 2.0f;
// Each table opened in the explorer indents the rows below it this far.
constexpr float kIndent = 20.0f;
constexpr float kStackValueAt = 150.0f;
constexpr float kExplorerTypeAt = 200.0f;
constexpr float kExplorerValueAt = 300.0f;

constexpr float kLogSize = 13.0f;
constexpr float kPathSize = 15.0f;
constexpr float kKeySize = 14.0f;
constexpr float kTypeSize = 13.0f;
constexpr float kValueSize = 12.0f;

// One colour for each log type, picked by a record's m_type.
const Colour kLogColours[ScriptSystemLog::NumTypes] = {
    Colour(200, 200, 200, 255), Colour(255, 100, 100, 255), Colour(100, 255, 255, 255),
    Colour(100, 100, 255, 255), Colour(100, 255, 100, 255),
};
const Colour kPathColour(255, 255, 255, 255);
const Colour kKeyColour(150, 150, 255, 255);
const Colour kTypeColour(150, 200, 255, 200);
const Colour kStackValueColour(150, 200, 150, 255);
const Colour kEntryValueColour(150, 200, 150, 200);

constexpr const char* kGlobalTable = "_G";
constexpr const char* kTableType = "table";

// Every debugger alive, whichever dialog manager holds it, so that a script
// system going away reaches each one showing it.
std::vector<ScriptDebuggerWindow*> s_debuggers;

// Uses the dialogs' clock when there is a dialog manager, so m_nextRefresh is compared on the
// clock it was set from.
double Now()
{
    return g_dialogManager ? g_dialogManager->Now() : GetHighResTime();
}

void DrawText(float x, float y, const Colour& colour, float size, const std::string& text)
{
    g_renderer->Text(x, y, colour, size, MakeLString(text));
}

// The list index the row shows.
int RowIndex(const DialogRenderEvent* event)
{
    // The cast holds because RenderEvent only reaches the row renderers after checking that the
    // component is a TypeSelectionListItem.
    return static_cast<const SelectionListItem*>(event->m_component)->GetIndex();
}
// Where a row's texts start.
float RowX(const DialogRenderEvent* event)
{
    return static_cast<float>(TruncateToInt(kTextInset + event->m_x));
}
}  // namespace

ScriptDebuggerWindow::ScriptDebuggerWindow(ScriptSystem* scriptSystem) : m_scriptSystem(scriptSystem)
{
    // Named before any layout is read, so a missing layout still keeps
    // failing scripts from opening one debugger each.
    m_name = WindowName;
    // The path starts at the global table, and ClickExplorerRow never shortens it below one entry,
    // so m_path is never empty.
    m_path.PutDataAtEnd(kGlobalTable);
    // Added here and removed in the destructor, so s_debuggers holds exactly the windows that are
    // alive.
    s_debuggers.push_back(this);
}

ScriptDebuggerWindow::~ScriptDebuggerWindow()
{
    // The constructor pushed this pointer, so find always hits it and the erase is in range.
    s_debuggers.erase(std::find(s_debuggers.begin(), s_debuggers.end(), this));
}

void ScriptDebuggerWindow::OpenOn(ScriptSystem* scriptSystem)
{
    // A debugger closed this frame (its script system gone with a chapter
    // change) must not keep the next chapter's failure from showing.
    if (!g_dialogManager || g_dialogManager->FindOpenWindow(WindowName))
        return;
    auto* window = new ScriptDebuggerWindow(scriptSystem);
    // The dialog manager receives the new window here; OpenOn keeps no pointer to it.
    g_dialogManager->RegisterWindow(window, nullptr);
    window->Centralise();
}

void ScriptDebuggerWindow::Detach(ScriptSystem* scriptSystem)
{
    for (ScriptDebuggerWindow* window : s_debuggers)
    {
        if (window->m_scriptSystem != scriptSystem)
            continue;
        // Cleared before Close, so Update, RenderEvent and InputEvent stop reading the script
        // system at once, whenever the window itself is destroyed.
        window->m_scriptSystem = nullptr;
        window->Close();
    }
}

std::string ScriptDebuggerWindow::GetModeName(int mode)
{
    // An out-of-range mode stops here instead of reading past kModeNames.
    AppReleaseAssert(mode >= 0 && mode < NumModes, "ScriptDebuggerWindow : no mode %d", mode);
    return kModeNames[mode];
}

void ScriptDebuggerWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (auto* list = dynamic_cast<SelectionList*>(GetComponent(ListName)))
    {
        list->m_itemHeight = kRowHeight;
        list->m_itemGap = kRowGap;
        // Starts empty; the first Update sets the row count from NumRows.
        list->m_numItems = 0;
        list->CreateSelectionList();
    }
    if (auto* menu = dynamic_cast<DropDownMenu*>(GetComponent(ModeName)))
    {
        for (int mode = 0; mode < NumModes; ++mode)
            menu->AddOption(MakeLString(GetModeName(mode)));
        // The menu writes the chosen mode into m_mode, and InputEvent repopulates when it reports
        // the change.
        menu->RegisterInt(&m_mode);
    }
    if (auto* field = dynamic_cast<InputField*>(GetComponent(InputFieldName)))
    {
        // The field edits m_command, up to CommandLength characters, and RunCommand takes it when
        // the field reports a value change.
        field->RegisterString(&m_command, CommandLength);
        field->m_align = InputField::AlignLeft;
    }
}

void ScriptDebuggerWindow::Populate()
{
    // Emptied first, so a detached script system or output mode leaves no stale rows behind;
    // output rows come straight from the log instead.
    m_names.Empty();
    m_types.Empty();
    m_values.Empty();
    if (!m_scriptSystem)
        return;
    if (m_mode == ModeStack)
        m_scriptSystem->StackTrace(m_names, m_values);
    else if (m_mode == ModeExplorer)
        m_scriptSystem->EnumTable(m_path, m_names, m_types, m_values);
}

// Output mode reads the log, so the caller must have a script system. Explorer rows are the path
// entries followed by the table entries: with path "_G","a" and three keys, rows 0 to 1 are the
// path and rows 2 to 4 are the entries.
int ScriptDebuggerWindow::NumRows() const
{
    switch (m_mode)
    {
    case ModeOutput:
        return m_scriptSystem->m_log.Size();
    case ModeStack:
        return m_names.Size();
    default:
        return m_path.Size() + m_names.Size();
    }
}

bool ScriptDebuggerWindow::Update()
{
    if (m_scriptSystem)
    {
        if (auto* list = dynamic_cast<SelectionList*>(GetComponent(ListName)))
        {
            int rows = NumRows();
            // The list is only rebuilt when the count has changed, not every frame.
            if (rows != list->m_numItems)
            {
                list->m_numItems = rows;
                list->UpdateSelectionList();
            }
        }
        // The list catches up with a reading's new row count next frame.
        double now = Now();
        // With an interval of 0.2, a reading at 10.0 sets the next one for 10.2, and every update
        // before that skips Populate.
        if (now >= m_nextRefresh)
        {
            m_nextRefresh = now + RefreshInterval;
            Populate();
        }
    }
    return DialogWindow::Update();
}

void ScriptDebuggerWindow::RenderEvent(DialogRenderEvent* event)
{
    // The base draws the row first; the texts go on top of it.
    DialogWindow::RenderEvent(event);
    if (!g_renderer || !m_scriptSystem)
        return;
    const DialogComponent* component = event->m_component;
    // Only enabled list rows get text; every other component is left as the base drew it.
    if (component->m_type != DialogComponent::TypeSelectionListItem || !component->m_enabled)
        return;
    g_renderer->SetFont(kFont, false);
    {
        // The clip ends at the closing brace, before the font is reset, and keeps long texts
        // inside their row.
        ClipScope clip(event->m_x, event->m_y, component->m_w, component->m_h);
        if (m_mode == ModeOutput)
            RenderListItem_ModeOutput(event);
        else if (m_mode == ModeStack)
            RenderListItem_ModeStack(event);
        else
            RenderListItem_ModeExplorer(event);
    }
    g_renderer->SetFont("", false);
}

void ScriptDebuggerWindow::RenderListItem_ModeOutput(DialogRenderEvent* event)
{
    int index = RowIndex(event);
    // The row count can lag the log by a frame, so an index past the log draws nothing.
    if (!m_scriptSystem->m_log.ValidIndex(index))
        return;
    const ScriptSystemLog* record = m_scriptSystem->m_log[index];
    DrawText(RowX(event), event->m_y + kTextDrop, kLogColours[record->m_type], kLogSize,
             ScriptSystemLog::GetLogTypeName(record->m_type) + ": " + record->m_text);
}

void ScriptDebuggerWindow::RenderListItem_ModeStack(DialogRenderEvent* event)
{
    int index = RowIndex(event);
    // Names and values are separate lists and the list's size can lag a reading, so both are
    // checked.
    if (!m_names.ValidIndex(index) || !m_values.ValidIndex(index))
        return;
    // Indented as the explorer's entries, so the two modes line up.
    float x = RowX(event) + kIndent * static_cast<float>(m_path.Size());
    float y = event->m_y + kTextDrop;
    DrawText(x, y, kKeyColour, kKeySize, m_names[index]);
    DrawText(x + kStackValueAt, y, kStackValueColour, kTypeSize, m_values[index]);
}

void ScriptDebuggerWindow::RenderListItem_ModeExplorer(DialogRenderEvent* event)
{
    int index = RowIndex(event);
    float x0 = RowX(event);
    float y = event->m_y + kTextDrop;
    int pathLength = m_path.Size();
    if (index < 0)
        return;
    if (index < pathLength)
    {
        // Path row i is indented i steps, so each opened table sits one step right of its parent,
        // and entries sit one step past the last path row.
        DrawText(x0 + kIndent * static_cast<float>(index), y, kPathColour, kPathSize, m_path[index]);
        return;
    }
    // Entries are numbered after the path rows: row 5 with a path of 2 is entry 3.
    int entry = index - pathLength;
    if (!m_names.ValidIndex(entry) || !m_types.ValidIndex(entry) || !m_values.ValidIndex(entry))
        return;
    float x = x0 + kIndent * static_cast<float>(pathLength);
    DrawText(x, y, kKeyColour, kKeySize, m_names[entry]);
    DrawText(x + kExplorerTypeAt, y, kTypeColour, kTypeSize, m_types[entry]);
    DrawText(x + kExplorerValueAt, y, kEntryValueColour, kValueSize, m_values[entry]);
}

void ScriptDebuggerWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    if (!m_scriptSystem)
        return;
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (!component)
        return;
    if (event->m_type == DialogInputEvent::TypeValueChanged)
    {
        if (component->m_name == ModeName)
            Populate();
        else if (component->m_name == InputFieldName)
            RunCommand();
        return;
    }
    // Clicks only navigate in explorer mode. The rows are re-read at once, so the new table shows
    // without waiting for the refresh.
    if (event->LeftClick() && m_mode == ModeExplorer && component->m_type == DialogComponent::TypeSelectionListItem)
    {
        ClickExplorerRow(static_cast<const SelectionListItem*>(component)->GetIndex());
        Populate();
    }
}

void ScriptDebuggerWindow::RunCommand()
{
    // Copied first: the command may fail and log, and the field is emptied
    // whatever happens.
    std::string command = m_command;
    m_command.clear();
    // Registered again on the emptied string, so the field shows empty.
    if (auto* field = dynamic_cast<InputField*>(GetComponent(InputFieldName)))
        field->RegisterString(&m_command, CommandLength);
    // Logged before it runs, so the output shows the command ahead of anything the command logs.
    m_scriptSystem->Log(ScriptSystemLog::TypeDebug, "%s", command.c_str());
    m_scriptSystem->ParseCommand(command);
}

void ScriptDebuggerWindow::ClickExplorerRow(int index)
{
    int pathLength = m_path.Size();
    // Clicking path row i keeps the first i+1 entries: row 0 of "_G","a","b" leaves just "_G".
    if (index >= 0 && index < pathLength)
    {
        while (m_path.Size() > index + 1)
            m_path.RemoveData(m_path.Size() - 1);
        return;
    }
    int entry = index - pathLength;
    // Only a row whose type text is "table" opens. Its key is appended, so the next Populate
    // enumerates that table.
    if (m_names.ValidIndex(entry) && m_types.ValidIndex(entry) && m_types[entry] == kTableType)
        m_path.PutDataAtEnd(m_names[entry]);
}
