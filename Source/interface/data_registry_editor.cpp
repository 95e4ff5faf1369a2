/*
 * Shows a data registry as a scrolling list and puts an editor component beside each visible
 * editable row, bound straight to that item's field. Update compares the registry's item count and
 * the list's scroll value with the ones the editors were built for. When either differs,
 * RebuildEditors removes every component named with EditorPrefix and builds editors for the rows
 * now showing. CreateComponents sets both remembered values to -1, so the next Update always
 * rebuilds. RenderEvent paints the rows themselves: category rows as centred headings, the rest
 * with the item's name, and for read-only items the value as text. As a registry watcher it drops
 * the editors and closes the window when RegistryDestroyed names its registry.
 */
#include "interface/data_registry_editor.h"

#include <algorithm>

#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "tosser/directory_data.h"

namespace
{
// Taller rows than the toolkit's, so each editor fits beside its name.
constexpr float kRowHeight = 24.0f;
constexpr float kRowGap = 5.0f;
// Editors end this far along the row; read-only values end there too.
constexpr float kEditorEnd = 0.9f;
// An editor's top sits this far above the row's middle; with EditorHeight 20 the editor is centred
// on the row.
constexpr float kEditorRise = 10.0f;

constexpr float kTextSize = 13.0f;
// Half of kTextSize, so 13-point text is centred on the row's middle.
constexpr float kTextRise = 6.5f;
constexpr float kNameInset = 10.0f;
const Colour kRowFill(150, 200, 150, 10);
const Colour kCategoryFill(100, 255, 100, 50);
const Colour kNameColour(150, 150, 255, 255);
const Colour kValueColour(150, 200, 150, 200);

// What the editor of an item is: none for chars, categories and read-only
// items.
int EditorType(const DataRegistryItem& item)
{
    // Checked before the type, so even an int with enum names gets no editor when it is read-only.
    if (item.m_readOnly)
        return -1;
    switch (item.m_type)
    {
    case DirectoryData::TypeInt:
        return item.m_enumNames ? DialogComponent::TypeDropDownMenu : DialogComponent::TypeInputField;
    case DirectoryData::TypeFloat:
        // Bounds of -1 and -1 mean the float has no range, so it gets a typed field; any other
        // pair gives a slider from m_min to m_max, e.g. 0 and 1.
        return item.m_min == -1 && item.m_max == -1 ? DialogComponent::TypeInputField
                                                    : DialogComponent::TypeInputSlider;
    case DirectoryData::TypeString:
        return DialogComponent::TypeInputField;
    case DirectoryData::TypeBool:
        return DialogComponent::TypeCheckBox;
    // Chars, categories and any other type get no editor, so CreateItemEditor returns before
    // building one.
    default:
        return -1;
    }
}

// An enum's choices are the values between the item's bounds that have a
// name: a range given after the names may reach past them.
void AddEnumOptions(DropDownMenu& menu, const DataRegistryItem& item)
{
    // The range is clipped to the named values, so EnumName is only asked for indices 0 to
    // m_numEnumNames - 1; e.g. bounds -2..10 with 4 names give options 0..3.
    int last = std::min(item.m_max, item.m_numEnumNames - 1);
    for (int value = std::max(item.m_min, 0); value <= last; ++value)
        menu.AddOption(MakeLString(item.EnumName(value)), value);
}

// Casts m_data to the pointer type of the item's DirectoryData type; EditorType picked the
// component from that same type, so the component and the cast agree.
void Bind(DialogComponent& editor, DataRegistryItem& item)
{
    switch (editor.m_type)
    {
    case DialogComponent::TypeDropDownMenu:
    {
        auto& menu = static_cast<DropDownMenu&>(editor);
        AddEnumOptions(menu, item);
        menu.RegisterInt(static_cast<int*>(item.m_data));
        break;
    }
    case DialogComponent::TypeInputSlider:
        static_cast<InputSlider&>(editor).RegisterData(static_cast<float*>(item.m_data),
                                                       static_cast<float>(item.m_min),
                                                       static_cast<float>(item.m_max));
        break;
    case DialogComponent::TypeCheckBox:
        static_cast<CheckBox&>(editor).RegisterBool(static_cast<bool*>(item.m_data));
        break;
    case DialogComponent::TypeInputField:
    {
        auto& field = static_cast<InputField&>(editor);
        // This branch takes ints without enum names, unbounded floats and strings; strings are
        // registered with StringLength as their limit.
        if (item.m_type == DirectoryData::TypeInt)
            field.RegisterInt(static_cast<int*>(item.m_data));
        else if (item.m_type == DirectoryData::TypeFloat)
            field.RegisterFloat(static_cast<float*>(item.m_data));
        else
            field.RegisterString(static_cast<std::string*>(item.m_data), DataRegistryEditor::StringLength);
        break;
    }
    default:
        break;
    }
}
}  // namespace

DataRegistryEditor::DataRegistryEditor(DataRegistry* registry) : m_registry(registry)
{
    m_name = WindowName;
    // Registering lets the registry call RegistryDestroyed; the destructor removes the window
    // again so the registry never calls into a deleted window.
    DataRegistry::AddWatcher(this);
}

DataRegistryEditor::~DataRegistryEditor()
{
    DataRegistry::RemoveWatcher(this);
}

std::string DataRegistryEditor::EditorName(int row)
{
    // Row 3 gives "Editor 3"; the shared prefix is what RemoveItemEditors looks for.
    return EditorPrefix + std::to_string(row);
}

SelectionList* DataRegistryEditor::List() const
{
    return dynamic_cast<SelectionList*>(GetComponent(ListName));
}

int DataRegistryEditor::ScrollValue() const
{
    const SelectionList* list = List();
    const ScrollBar* scrollbar = list ? list->GetScrollbar() : nullptr;
    // -1 when there is no list or the list has no scroll bar.
    return scrollbar ? scrollbar->m_currentValue : -1;
}

void DataRegistryEditor::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (SelectionList* list = List())
    {
        // Set before CreateSelectionList, so the rows are built with the taller height and gap.
        list->m_itemGap = kRowGap;
        list->m_itemHeight = kRowHeight;
        list->CreateSelectionList();
    }
    // A resize rebuilds every component: the next update binds new editors.
    m_numItems = -1;
    m_scrollPos = -1;
}

bool DataRegistryEditor::Update()
{
    SelectionList* list = List();
    if (m_registry && list)
    {
        int numItems = m_registry->NumItems();
        // The list's row count follows the registry, so items that were added or removed show up.
        if (list->m_numItems != numItems)
        {
            list->m_numItems = numItems;
            list->UpdateSelectionList();
        }
        int scroll = ScrollValue();
        // A scroll value of -1 never triggers a rebuild by itself; without a scroll bar, only a
        // change in the item count does.
        if ((scroll != -1 && scroll != m_scrollPos) || numItems != m_numItems)
            RebuildEditors();
    }
    return DialogWindow::Update();
}

void DataRegistryEditor::RebuildEditors()
{
    RemoveItemEditors();
    CreateItemEditors();
    // Recorded after building, so the next Update compares against what is on screen now.
    m_numItems = m_registry->NumItems();
    m_scrollPos = ScrollValue();
}

void DataRegistryEditor::CreateItemEditors()
{
    const SelectionList* list = List();
    if (!list || !m_registry)
        return;
    // Each row component reports the registry index it shows, which moves with scrolling; rows
    // past the registry's end are skipped.
    for (int row = 0; row < list->m_numItems; ++row)
    {
        const auto* rowComponent = dynamic_cast<const SelectionListItem*>(GetComponent(list->ItemName(row)));
        if (!rowComponent)
            continue;
        int index = rowComponent->GetIndex();
        if (index < 0 || index >= m_registry->NumItems())
            continue;
        CreateItemEditor(row, *rowComponent, *m_registry->GetItemAt(index));
    }
}

void DataRegistryEditor::CreateItemEditor(int row, const DialogComponent& rowComponent, DataRegistryItem& item)
{
    int type = EditorType(item);
    if (type == -1)
        return;
    // The right edge is 90% along the row, truncated to a whole pixel; e.g. a row at x 0 with
    // width 400 gives 360, so an editor starts at 220 and a check box at 276.
    float right = static_cast<float>(TruncateToInt(rowComponent.m_x + kEditorEnd * rowComponent.m_w));
    float top = static_cast<float>(TruncateToInt(rowComponent.m_y + 0.5f * rowComponent.m_h - kEditorRise));
    float width = type == DialogComponent::TypeCheckBox ? CheckBoxWidth : EditorWidth;
    DialogComponent* editor = DialogComponent::CreateDialogComponent(type);
    editor->SetProperties(EditorName(row), right - width, top, width, EditorHeight);
    Bind(*editor, item);
    AddComponent(editor);
}

void DataRegistryEditor::RemoveItemEditors()
{
    // Every editor, whatever the list's size now: one left behind would
    // stay bound to its field.
    for (int id : ComponentIds())
    {
        const DialogComponent* component = GetComponent(id);
        // rfind from position 0 only matches at the start, so this tests that the name begins with
        // EditorPrefix.
        if (component && component->m_name.rfind(EditorPrefix, 0) == 0)
            RemoveComponent(id);
    }
}

void DataRegistryEditor::RegistryDestroyed(const DataRegistry* registry)
{
    // Destruction of any other registry is ignored.
    if (registry != m_registry)
        return;
    // The fields go with the registry: no editor may write them again, even
    // in this frame before the window is deleted.
    RemoveItemEditors();
    m_registry = nullptr;
    Close();
}

void DataRegistryEditor::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    // The base drawing still runs for every component; the row painting below only runs for
    // enabled list rows whose index is in range.
    if (!g_renderer || !m_registry || !row || !row->m_enabled)
        return;
    int index = row->GetIndex();
    if (index < 0 || index >= m_registry->NumItems())
        return;
    const DataRegistryItem* item = m_registry->GetItemAt(index);
    float x = event->m_x;
    float y = event->m_y;
    float textY = y + row->m_h * 0.5f - kTextRise;
    LString name = MakeLString(item->Name());
    g_renderer->RectFill(x, y, row->m_w, row->m_h, kRowFill);
    // A second, stronger fill goes over the row fill; categories never get an editor, so the
    // heading takes the whole row.
    if (item->IsCategory())
    {
        g_renderer->RectFill(x, y, row->m_w, row->m_h, kCategoryFill);
        g_renderer->TextCentre(x + row->m_w * 0.5f, textY, White, kTextSize, name);
        return;
    }
    g_renderer->Text(x + kNameInset, textY, kNameColour, kTextSize, name);
    // Read-only values end at kEditorEnd, the same place where editors end, so they line up with
    // the editable column.
    if (item->m_readOnly)
        g_renderer->TextRight(x + kEditorEnd * row->m_w, textY, kValueColour, kTextSize,
                              MakeLString(item->DataToString()));
}
