/*
 * Runs the book shared by every codex page. A static stack of screen ids, newest at index 0,
 * records the pages turned through. Push and pop swap the one open window for a fresh page built
 * by CreateScreen, which keeps the old window's size and place; they also play the book's sounds
 * and stop the world while the book is open. Each page owns its entries. CreateComponents turns
 * them into a selection list or an icon grid, InputEvent selects a clicked unlocked entry or flips
 * its toggle, and RenderEvent draws rows, the title and the selected entry's boxes.
 */
#include "interface/codex/codex_window.h"

#include "app.h"
#include "debug/debug_utils.h"
#include "dialog/components/canvas.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/window_manager.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/world.h"

// Index 0 is the page on show; an empty stack means the book is closed.
LList<int> CodexWindow::s_stack;

namespace
{

constexpr const char* kSoundObject = "_Campaign";
constexpr const char* kBookPicture = "codex.png";
const Colour kScreenDim(0, 0, 0, 200);
constexpr float kResizeGripSize = 15.0f;
const Colour kResizeGripColour(255, 255, 255, 100);
// Rows are never lowered below this height.
constexpr float kMinRowHeight = 1.0f;

// Icon lists: five portrait icons a row across the box, less a margin.
constexpr float kIconBoxMargin = 30.0f;
constexpr float kIconsPerRow = 5.0f;
constexpr float kIconFill = 0.9f;
// A portrait icon is 486 / 400 times as tall as it is wide.
constexpr float kIconHeightPerWidth = 486.0f / 400.0f;
constexpr const char* kLockedIcon = "polaroids/blank.png";

void PlayBookSound(const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(kSoundObject, event);
}

DialogWindow* FindBookWindow()
{
    return g_dialogManager ? g_dialogManager->FindOpenWindow(CodexWindow::WindowName) : nullptr;
}

void ReportMissingBook()
{
    AppDebugOut("CodexWindow ERROR : Existing codex window is not found\n");
}

void SetWorldSpeed(float speed)
{
    if (g_app && g_app->m_world)
        g_app->m_world->m_gameSpeed = speed;
}

}  // namespace

CodexWindow::~CodexWindow()
{
    // The window owns its entries and its thumbnail and deletes both.
    m_entries.EmptyAndDelete();
    delete m_thumbnail;
}

void CodexWindow::PushCodexScreen(int screen)
{
    // Pushing the page already on top does nothing: no sound and no new window. A missing window
    // is only logged.
    if (s_stack.Size() > 0)
    {
        if (!FindBookWindow())
            ReportMissingBook();
        if (s_stack[0] == screen)
            return;
    }
    // The first push opens the book and later ones turn a page; either way the world stops.
    PlayBookSound(s_stack.Size() == 0 ? "CodexOpen" : "CodexTurnPage");
    s_stack.PutDataAtStart(screen);
    ChangeCodexScreen(screen);
    SetWorldSpeed(0.0f);
}

void CodexWindow::PopCodexScreen()
{
    if (s_stack.Size() > 0)
    {
        DialogWindow* window = FindBookWindow();
        if (!window)
            ReportMissingBook();
        auto* book = dynamic_cast<CodexWindow*>(window);
        // A page that refuses to be left keeps the stack unchanged, and no sound plays.
        if (book && !book->CanPopFromStack())
            return;
        s_stack.RemoveData(0);
    }
    // The page-turn sound plays even when the stack was already empty.
    PlayBookSound("CodexTurnPage");
    if (s_stack.Size() > 0)
    {
        ChangeCodexScreen(s_stack[0]);
        return;
    }
    // Popping the last page passes -1, for which CreateScreen makes no page, so the window closes
    // and the world resumes at speed 1.
    ChangeCodexScreen(-1);
    PlayBookSound("CodexClose");
    SetWorldSpeed(1.0f);
}

void CodexWindow::ChangeCodexScreen(int screen)
{
    DialogWindow* old = FindBookWindow();
    // Without a dialog manager, or for an id CreateScreen makes no page for, any open book window
    // is closed and nothing replaces it.
    CodexWindow* page = g_dialogManager ? CreateScreen(screen) : nullptr;
    if (!page)
    {
        if (old)
            old->Close();
        return;
    }
    // Set here for every page, overriding whatever the constructor stored.
    page->m_screenId = screen;
    g_dialogManager->RegisterWindow(page, nullptr);
    page->Centralise();
    // A first page stays centred at its own size.
    if (!old)
        return;
    // The book keeps the size and place the player gave it.
    page->SetSize(old->m_w, old->m_h);
    page->SetPosition(old->m_x, old->m_y);
    // The new page lays out its components for the inherited size before the old window closes.
    page->HandleResize();
    old->Close();
}

void CodexWindow::CloseCodex()
{
    ChangeCodexScreen(-1);
    // Unlike popping, this empties the whole stack at once and never asks CanPopFromStack.
    s_stack.Empty();
    SetWorldSpeed(1.0f);
}

bool CodexWindow::IsCodexRunning()
{
    // A stack without an open book window does not count as running.
    return s_stack.Size() > 0 && FindBookWindow() != nullptr;
}

// Keeps RowHeight when n rows plus gaps fit strictly inside the list; a list exactly (RowHeight +
// RowGap) × n tall still loses at least one pixel. With no rows, any list of positive height keeps
// RowHeight.
float CodexWindow::FitRowHeight(float listHeight, int numRows)
{
    float height = RowHeight;
    const float rows = static_cast<float>(numRows);
    if (listHeight > (RowHeight + RowGap) * rows)
        return height;
    do
    {
        height -= 1.0f;
    } while (height > kMinRowHeight && !(listHeight > (height + RowGap) * rows));
    return height;
}

CodexEntry* CodexWindow::AddEntry(const std::string& name, const std::string& titleKey)
{
    auto* entry = new CodexEntry(name, LookupGlobalPhrase(titleKey));
    m_entries.PutDataAtEnd(entry);
    return entry;
}

void CodexWindow::AddSeparator()
{
    // A separator's empty name makes NamedEntry treat it as no entry, so it can be neither
    // selected nor drawn as a row.
    m_entries.PutDataAtEnd(new CodexEntry(std::string(), LString()));
}

void CodexWindow::AddLockedRows()
{
    for (int i = 0; i < NumLockedRows; ++i)
    {
        // Locked rows carry a name, so they count as entries and draw as locked, but InputEvent
        // ignores clicks on them.
        auto* locked = new CodexEntry("Locked", LString());
        locked->m_locked = true;
        m_entries.PutDataAtEnd(locked);
    }
}

void CodexWindow::BuildPage(const std::string& layout, const std::string& titleKey)
{
    CreateFromBlueprint(layout);
    // The base version is called by name so that a page's own CreateComponents, which calls
    // BuildPage, is not entered again.
    CodexWindow::CreateComponents();
    SetTitle(LookupGlobalPhrase(titleKey));
}

void CodexWindow::CreateComponents()
{
    DialogWindow::CreateComponents();
    // With no entries the List component is left as the layout made it.
    if (m_entries.Size() == 0)
        return;
    DialogComponent* component = GetComponent("List");
    if (auto* list = dynamic_cast<SelectionList*>(component))
    {
        list->m_numItems = m_entries.Size();
        // Pages with m_fitRows squeeze rows into the list's height; the others use RowHeight.
        list->m_itemHeight = m_fitRows ? FitRowHeight(list->m_h, m_entries.Size()) : RowHeight;
        list->m_itemGap = RowGap;
        list->CreateSelectionList();
    }
    else if (auto* icons = dynamic_cast<IconBox*>(component))
    {
        // Example: a 530-wide box gives a unit of 100, so icons are 90 wide with a gap of 10, and
        // 109.35 tall.
        float unit = (icons->m_w - kIconBoxMargin) / kIconsPerRow;
        icons->m_iconW = kIconFill * unit;
        icons->m_gap = unit - icons->m_iconW;
        icons->m_iconH = icons->m_iconW * kIconHeightPerWidth;
        icons->m_captionH = 0.0f;
        icons->m_layout = IconBox::LayoutGrid;
        for (int i = 0; i < m_entries.Size(); ++i)
        {
            const CodexEntry* entry = m_entries[i];
            // Locked entries show the blank card instead of their own picture.
            icons->AddIcon(entry->m_name, entry->m_name, entry->m_locked ? std::string(kLockedIcon) : entry->m_image);
        }
    }
}

const CodexEntry* CodexWindow::NamedEntry(int index) const
{
    // Indices out of range and empty-named separators both count as no entry.
    if (!m_entries.ValidIndex(index) || m_entries[index]->m_name.empty())
        return nullptr;
    return m_entries[index];
}

const CodexEntry* CodexWindow::EntryOfRow(const DialogComponent* component, int& index) const
{
    const auto* row = dynamic_cast<const SelectionListItem*>(component);
    if (!row || !row->m_enabled)
        return nullptr;
    index = row->GetIndex();
    return NamedEntry(index);
}

void CodexWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    if (!event->LeftClick())
        return;
    const DialogComponent* component = event->m_component;
    int index = -1;
    if (const auto* row = dynamic_cast<const SelectionListItem*>(component))
        index = row->m_enabled ? row->GetIndex() : -1;
    else if (const auto* icon = dynamic_cast<const IconBoxItem*>(component))
        index = icon->m_index;
    const CodexEntry* entry = NamedEntry(index);
    if (!entry || entry->m_locked)
        return;
    // Toggle entries flip the bool they point at and leave the selection and thumbnail alone.
    if (entry->m_toggle)
    {
        *entry->m_toggle = !*entry->m_toggle;
        return;
    }
    m_selected = index;
    m_description.Clear();
    LoadThumbnail(entry->m_image, entry->m_mipmap);
}

void CodexWindow::Render()
{
    if (!g_renderer)
        return;
    if (g_windowManager)
        g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(g_windowManager->m_screenW),
                             static_cast<float>(g_windowManager->m_screenH), kScreenDim);
    if (Image* book = g_resource ? g_resource->GetImage(kBookPicture) : nullptr)
        g_renderer->Blit(book, m_x, m_y, m_w, m_h, White);

    int windowId = -1;
    int componentId = -1;
    if (g_dialogManager)
        g_dialogManager->LookUnderMouse(windowId, componentId);
    // The resize grip shows at the bottom-right corner only while the mouse is over this window.
    if (windowId == m_id)
        g_renderer->Triangle(m_x + m_w, m_y + m_h, m_x + m_w - kResizeGripSize, m_y + m_h, m_x + m_w,
                             m_y + m_h - kResizeGripSize, kResizeGripColour);
}

void CodexWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    int index = -1;
    if (const CodexEntry* entry = EntryOfRow(component, index))
    {
        // Locked rows never show as highlighted under the mouse.
        RenderListItem(index, entry->m_title, entry->m_detail, entry->m_description, x, y, component->m_w,
                       component->m_h, event->m_highlighted && !entry->m_locked, index == m_selected,
                       entry->m_locked, entry->m_toggle);
        return;
    }
    if (component->m_name == "Title")
    {
        RenderTitleBox(m_title, x, y, component->m_w, component->m_h);
        return;
    }
    // Selected, Image and Description stay empty until an entry is selected.
    const CodexEntry* selected = SelectedEntry();
    if (!selected)
        return;
    auto* canvas = dynamic_cast<Canvas*>(component);
    if (component->m_name == "Selected")
        RenderTitleBox(selected->m_title, x, y, component->m_w, component->m_h);
    else if (component->m_name == "Image")
        RenderMap(selected->m_image, x, y, component->m_w, component->m_h);
    else if (component->m_name == "Description" && canvas)
        RenderDescription(canvas, &m_description, selected->m_description, x, y, component->m_w, component->m_h);
}
