/*
 * A file picker window: it lists a directory's files matching a filter in a selection list,
 * narrows them by text the user types, and on Ok sends each chosen name as a callback event to a
 * component of another window. CreateComponents lays the window out from its layout file, binds
 * the input fields to m_filename and m_userFilter and sizes the list to the current file count.
 * Clicking a row chooses a file; with multi-select, shift adds rows to the selection. Any key
 * released other than Enter or shift rereads the directory and reapplies the typed filter.
 */
#include "dialog/file_dialog.h"

#include <algorithm>
#include <cctype>

#include "debug/debug_utils.h"
#include "debug/slice_clock.h"
#include "dialog/components/component_lookup.h"
#include "dialog/components/input_field.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "filesys/file_system.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "math/math_utils.h"
#include "render/render_style_table.h"
#include "render/renderer.h"
#include "text/string_utils.h"

namespace
{

constexpr Colour kPlainNameColour(200, 200, 200, 255);
constexpr Colour kMarkerColour(100, 100, 255, 255);
constexpr Colour kChosenColour(150, 150, 255, 150);
constexpr float kMarkerInset = 4.0f;
constexpr float kMarkerSize = 6.0f;
constexpr float kNameInset = 16.0f;
constexpr float kNameTop = 2.0f;
constexpr float kNameTextSize = 14.0f;

// The timing lines measure the real work, whatever clock the dialogs run on.
int MillisecondsSince(double start)
{
    // Elapsed seconds become whole milliseconds: 0.0127 s gives 12.
    return TruncateToInt((SliceClock::Real().Now() - start) * 1000.0);
}

bool ContainsIgnoringCase(const std::string& text, const std::string& part)
{
    auto sameLetter = [](char a, char b) {
        // Characters go through unsigned char because tolower is undefined for negative values
        // other than EOF.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), sameLetter) != text.end();
}

}  // namespace

void FileDialog::CreateComponents()
{
    // The layout comes first and the base title buttons second, so the buttons lie on top; the
    // fields are bound only after they exist.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (auto* field = FindComponent<InputField>(m_id, "Filename"))
        field->RegisterString(&m_filename, MaxTypedLength);
    if (auto* field = FindComponent<InputField>(m_id, "Filter"))
        field->RegisterString(&m_userFilter, MaxTypedLength);
    if (SelectionList* list = FileList())
    {
        list->m_itemHeight = RowHeight;
        list->m_itemGap = RowGap;
        // Sized to the files listed so far; ApplyUserFilter resizes it later.
        list->m_numItems = m_files.Size();
        list->CreateSelectionList();
    }
    if (DialogComponent* directory = GetComponent("Directory"))
        directory->SetCaption(MakeLString(m_directory + m_filter));
}

void FileDialog::RenderEvent(DialogRenderEvent* event)
{
    // The base draws the row first, so the marker, name and tint go over it.
    DialogWindow::RenderEvent(event);
    // The row decides in its own drawing whether it shows an item.
    const DialogComponent* row = event->m_component;
    int index = ListedIndex(row);
    // ListedIndex gives -1 for anything but a row of the file list, and for rows past the last
    // file.
    if (index == -1 || !row->m_enabled || !g_renderer)
        return;
    float x = event->m_x;
    float y = event->m_y;
    float h = row->m_h;
    const std::string& name = m_files[index];
    // The marker is centred on the row: on a 20-high row at y 100 it spans y 107 to 113.
    g_renderer->RectFill(x + kMarkerInset, y + h * 0.5f - kMarkerSize * 0.5f, kMarkerSize, kMarkerSize,
                         kMarkerColour);
    g_renderer->Text(x + kNameInset, y + kNameTop, NameColour(), kNameTextSize, MakeLString(name));
    // The tint is drawn last, over the name.
    if (m_selection.FindData(name) != -1)
        g_renderer->RectFill(x, y, row->m_w, h, kChosenColour);
}

void FileDialog::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    // Checked after the base handler, which may have closed or rebuilt the window.
    if (event->LeftClick())
    {
        // Gone when the click rebuilt the window.
        const DialogComponent* component = GetComponent(event->m_componentId);
        if (component && stricmp(component->m_name, "Ok") == 0)
        {
            ClickOk();
            return;
        }
        if (component && stricmp(component->m_name, "Cancel") == 0)
        {
            Close();
            return;
        }
        if (int index = ListedIndex(component); index != -1)
            ChooseRow(index);
    }

    if (event->m_type == DialogInputEvent::TypeMouseDoubleClick)
    {
        // The first click of the pair chose the file.
        const SelectionList* list = FileList();
        // Only a single-select dialog confirms on a double click; in multi-select it just chooses
        // rows.
        if (!m_multiSelect && list && list->m_selected != -1)
            ClickOk();
    }
    else if (event->m_type == DialogInputEvent::TypeKeyUp && event->m_key == KEY_ENTER)
        ClickOk();
    else if (event->m_type == DialogInputEvent::TypeKeyUp && event->m_key != KEY_SHIFT)
        Relist();
}

void FileDialog::SetCallback(int windowId, int componentId)
{
    m_callbackWindowId = windowId;
    m_callbackComponentId = componentId;
}

void FileDialog::SetDirectory(const std::string& directory, const std::string& filter)
{
    double start = SliceClock::Real().Now();
    // Also clears the selection; m_filename is kept.
    SetEmpty();
    m_directory = directory;
    m_filter = filter;
    if (g_fileSystem)
        g_fileSystem->ListArchiveFast(m_directory, m_filter, m_files, false, m_removeExtensions);
    AppDebugOut("SetDirectory took %dms\n", MillisecondsSince(start));
}

void FileDialog::SetEmpty()
{
    m_files.Empty();
    m_selection.Empty();
}

void FileDialog::AddEntry(const std::string& name)
{
    m_files.PutData(name);
}

void FileDialog::ApplyUserFilter(const std::string& text)
{
    // Empty text keeps every name but still brings the list's item count up to date.
    if (!text.empty())
    {
        // One pass that closes up the kept names, so a long listing is not
        // shifted once per name dropped.
        int kept = 0;
        for (int i = 0; i < m_files.Size(); ++i)
        {
            if (!ContainsIgnoringCase(m_files[i], text))
                continue;
            // For [a.txt, b.map, c.txt] and "txt", a.txt stays at 0, c.txt moves to 1, and the
            // tail is then trimmed to two names.
            if (kept != i)
                m_files[kept] = std::move(m_files[i]);
            ++kept;
        }
        while (m_files.Size() > kept)
            m_files.RemoveData(m_files.Size() - 1);
    }
    if (SelectionList* list = FileList())
    {
        list->m_numItems = m_files.Size();
        list->UpdateSelectionList();
    }
}

void FileDialog::ClickOk()
{
    DialogWindow* target = FindDialogWindow(m_callbackWindowId);
    // Without a live target window and component, nothing is sent and the dialog stays open.
    if (!target || !target->GetComponent(m_callbackComponentId))
        return;
    if (m_multiSelect)
    {
        // Names go in the order they were chosen; an empty selection sends nothing but still
        // closes the dialog.
        for (int i = 0; i < m_selection.Size(); ++i)
            SendCallback(*target, m_selection[i]);
    }
    else
        SendCallback(*target, m_filename);
    Close();
}

Colour FileDialog::NameColour()
{
    // Falls back to light grey when there is no style table.
    return g_styleTable ? g_styleTable->GetPrimaryColour("NormalText") : kPlainNameColour;
}

SelectionList* FileDialog::FileList() const
{
    return FindComponent<SelectionList>(m_id, ListName);
}

int FileDialog::ListedIndex(const DialogComponent* component) const
{
    // A row counts only when it belongs to this dialog's file list.
    const auto* row = dynamic_cast<const SelectionListItem*>(component);
    const SelectionList* list = row ? FileList() : nullptr;
    if (!list || row->m_listId != list->m_id)
        return -1;
    int index = row->GetIndex();
    return m_files.ValidIndex(index) ? index : -1;
}

void FileDialog::ChooseRow(int index)
{
    m_filename = m_files[index];
    // Without shift, or in single-select, the clicked file replaces the selection.
    if (!m_multiSelect || !g_keys[KEY_SHIFT])
        m_selection.Empty();
    m_selection.PutDataAtEnd(m_filename);
}

void FileDialog::Relist()
{
    // Every relist rereads the directory from disk; the second timing line covers only the
    // filtering.
    SetDirectory(m_directory, m_filter);
    double start = SliceClock::Real().Now();
    ApplyUserFilter(m_userFilter);
    AppDebugOut("ApplyFilter took %dms\n", MillisecondsSince(start));
}

void FileDialog::SendCallback(DialogWindow& target, const std::string& name) const
{
    DialogInputEvent callback;
    callback.m_type = DialogInputEvent::TypeCallback;
    // The target window routes the event by this id to the component that asked for the file.
    callback.m_componentId = m_callbackComponentId;
    callback.m_string = name;
    target.InputEvent(&callback);
}
