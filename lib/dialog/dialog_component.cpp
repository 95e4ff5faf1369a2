/*
 * Keeps one table, indexed by type id, that gives each component type its name, its skin drawing
 * operation and whether it starts enabled. The rest of the file reads that table. Render calls the
 * renderer member named in the row for m_type. CreateDialogComponent builds the matching subclass
 * and then sets its type and enabled state from the row. The name lookups scan the table in both
 * directions. Since a row's index is its type id, the rows must stay in enum order.
 */
#include "dialog/dialog_component.h"

#include <array>

#include "dialog/components/canvas.h"
#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/input_field.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/menu.h"
#include "dialog/components/progress_bar.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/interface_sound.h"
#include "text/language_table.h"
#include "text/string_utils.h"

namespace
{

using RenderSlot = void (DialogRenderer::*)(DialogRenderEvent*);

struct ComponentType
{
    // The English type name; it is also the suffix of the translated phrase key.
    const char* m_name;
    // Null means the type draws nothing through Render.
    RenderSlot m_slot;
    // The enabled state a new component of this type starts with.
    bool m_enabled;
};

// By type id. Captions and frames only show; fields and menus wait for a
// bound value before they take the mouse.
constexpr std::array<ComponentType, DialogComponent::NumTypes> kTypes = {{
    {"Custom", nullptr, true},
    {"Button", &DialogRenderer::RenderButton, true},
    {"Container", &DialogRenderer::RenderContainer, false},
    {"Caption", &DialogRenderer::RenderCaption, false},
    {"TitleCaption", &DialogRenderer::RenderTitleCaption, false},
    {"CheckBox", &DialogRenderer::RenderCheckBox, true},
    {"InputField", nullptr, false},
    {"InputSlider", &DialogRenderer::RenderInputSlider, true},
    {"DropDownMenu", nullptr, false},
    {"SelectionList", nullptr, true},
    {"SelectionListItem", &DialogRenderer::RenderSelectionListItem, true},
    {"Scrollbar", &DialogRenderer::RenderScrollBar, true},
    {"ProgressBar", &DialogRenderer::RenderProgressBar, true},
    {"Canvas", nullptr, true},
    {"IconBox", nullptr, true},
    {"IconBoxItem", &DialogRenderer::RenderIconBoxItem, true},
    {"Menu", nullptr, true},
    {"MenuBoxItem", &DialogRenderer::RenderMenuItem, true},
}};

// Guards every index into kTypes; for example -1 and 18 are both rejected.
bool IsKnownType(int id)
{
    return id >= 0 && id < DialogComponent::NumTypes;
}

}  // namespace

void DialogComponent::Render(DialogRenderEvent* event)
{
    // Returns before indexing the table when there is no manager or the type is unknown.
    if (!g_dialogManager || !IsKnownType(m_type))
        return;
    DialogRenderer* renderer = g_dialogManager->GetRenderer();
    RenderSlot slot = kTypes[m_type].m_slot;
    // A pointer-to-member call on the renderer the manager returns.
    if (renderer && slot)
        (renderer->*slot)(event);
}

void DialogComponent::InputEvent(DialogInputEvent* event)
{
    if (event->LeftClick() && (m_type == TypeButton || m_type == TypeSelectionListItem))
        PlayInterfaceSound("Select");
}

DialogComponent* DialogComponent::CreateDialogComponent(int type)
{
    DialogComponent* component = nullptr;
    // Button, Container, Caption, TitleCaption and Custom have no case here, and neither do
    // unknown ids such as 42, so they get a plain DialogComponent.
    switch (type)
    {
        case TypeCheckBox:
            component = new CheckBox;
            break;
        case TypeInputField:
            component = new InputField;
            break;
        case TypeInputSlider:
            component = new InputSlider;
            break;
        case TypeDropDownMenu:
            component = new DropDownMenu(false);
            break;
        case TypeSelectionList:
            component = new SelectionList;
            break;
        case TypeSelectionListItem:
            component = new SelectionListItem;
            break;
        case TypeScrollbar:
            component = new ScrollBar;
            break;
        case TypeCanvas:
            component = new Canvas;
            break;
        case TypeIconBox:
            component = new IconBox;
            break;
        case TypeIconBoxItem:
            component = new IconBoxItem;
            break;
        case TypeProgressBar:
            component = new ProgressBar;
            break;
        case TypeMenu:
            component = new Menu;
            break;
        case TypeMenuBoxItem:
            component = new MenuItem;
            break;
        default:
            component = new DialogComponent;
            break;
    }
    // Set after construction, so it overrides whatever type the constructor left.
    component->m_type = type;
    // An unknown type stays enabled; type 6 (InputField), for example, starts disabled until a
    // value is bound.
    component->m_enabled = !IsKnownType(type) || kTypes[type].m_enabled;
    return component;
}

std::string DialogComponent::GetTypeName(int id)
{
    // The const char* from the row, or an empty literal, converts to std::string.
    return IsKnownType(id) ? kTypes[id].m_name : "";
}

int DialogComponent::GetTypeId(const std::string& name)
{
    for (int id = 0; id < NumTypes; ++id)
    {
        // The first case-insensitive match wins; "button" gives 1.
        if (stricmp(name, kTypes[id].m_name) == 0)
            return id;
    }
    return -1;
}

LString DialogComponent::GetTypeNameTranslated(int id)
{
    if (!IsKnownType(id))
        return LString();
    // The key is the prefix plus the English name; id 5 looks up "dialogcomponent_CheckBox".
    return LookupGlobalPhrase(std::string("dialogcomponent_") + kTypes[id].m_name);
}

void DialogComponent::SetProperties(const std::string& name, float x, float y, float w, float h,
                                    const LString& caption, const LString& secondaryText)
{
    if (!name.empty())
        m_name = name;
    // The geometry is always overwritten, unlike the texts.
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
    if (!caption.empty())
        m_caption = caption;
    if (!secondaryText.empty())
        m_secondaryText = secondaryText;
}

void DialogComponent::SetProperties(const std::string& name, float x, float y, float w, float h)
{
    // An empty name also gives an empty caption, so the old caption is kept; the single blank is
    // not empty, so it always replaces the second text.
    SetProperties(name, x, y, w, h, MakeLString(name), U" ");
}
