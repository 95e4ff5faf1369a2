/*
 * Edits a dialog layout held as a DialogBlueprint and shows it as a preview window, with one
 * DialogComponentEditor for each blueprint component, linked through m_blueprintId. The editor's
 * own controls come from the layout file LayoutName. Their names get a suffix so that they cannot
 * clash with the edited layout, and they are later found by that suffixed name. Clicks, value
 * changes and file-dialog callbacks come in through InputEvent and are dispatched by control name.
 * A new or loaded layout waits in m_nextBlueprint, and Update swaps it in and rebuilds every
 * component. Changes run in both directions: blueprint positions resolve against the preview into
 * pixels, and moved pixels are stored back in each position's own mode.
 */
#include "dialog/dialog_editor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "debug/debug_utils.h"
#include "dialog/components/check_box.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_editor_components.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/file_dialog.h"
#include "gucci/key_codes.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "text/string_utils.h"

namespace
{

constexpr const char* kLayoutFolder = "data/dialogs/";
constexpr const char* kImageFolder = "data/";
constexpr const char* kImageFilter = "*.*";
// ReloadLanguage clears the table and then reloads only this file.
constexpr const char* kEnglishFile = "data/language/english.txt";

// Index i edits position i of ModeOf, so the order must stay x, y, width, height.
constexpr const char* kModeMenus[] = {"InputXtype", "InputYtype", "InputWtype", "InputHtype"};
// Three modes, so a menu's option index equals the mode id.
constexpr int kNumModes = DialogPosition::ModeScaled + 1;

const Colour kCaptionPanelColour(0, 0, 0, 100);
const Colour kActiveToolColour(255, 255, 255, 100);
constexpr float kCaptionTop = 2.0f;
constexpr float kCaptionTextSize = 14.0f;

// A preview without size (a layout that failed to load) has no share to
// store; and a value past the reader's bound would make the file unloadable.
void StorePosition(DialogPosition& position, float parentSize, float pixels)
{
    // A Scaled position in a zero-size preview has no share to compute, so it stores 0.
    if (position.m_type == DialogPosition::ModeScaled && parentSize == 0.0f)
        position.m_value = 0.0f;
    else
        position.SetPosition(parentSize, pixels);
    // For example, 250000 is clamped to 100000, the largest value the reader accepts.
    position.m_value = std::clamp(position.m_value, -DialogBlueprint::MaxNumber, DialogBlueprint::MaxNumber);
}

DialogPosition* ModeOf(DialogComponentBlueprint& blueprint, int index)
{
    // Only indexes 0 to 3 are valid, matching the four entries of kModeMenus.
    DialogPosition* positions[] = {&blueprint.m_x, &blueprint.m_y, &blueprint.m_width, &blueprint.m_height};
    return positions[index];
}

// The layout tried out as a window of its own. It keeps a copy, so editing
// on goes unseen by it and its own resize rebuilds it whole.
class LayoutTrial : public DialogWindow
{
public:
    explicit LayoutTrial(const DialogBlueprint& layout)
    {
        // The window fields and a new copy of every component entry are taken, so the trial owns
        // its own layout.
        m_layout.m_width = layout.m_width;
        m_layout.m_height = layout.m_height;
        m_layout.m_name = layout.m_name;
        m_layout.m_caption = layout.m_caption;
        m_layout.m_background = layout.m_background;
        m_layout.m_panel = layout.m_panel;
        for (int i = 0; i < layout.m_components.Size(); ++i)
            m_layout.AddComponent(new DialogComponentBlueprint(*layout.m_components[i]));
    }

    // Built once registered, so its components know their window.
    void CreateComponents() override
    {
        // The layout's components are created before the base builds the rest.
        CreateFromBlueprint(&m_layout);
        DialogWindow::CreateComponents();
    }

private:
    DialogBlueprint m_layout;
};

}  // namespace

DialogEditor::DialogEditor() : m_blueprint(std::make_unique<DialogBlueprint>())
{
    // A new editor starts with an empty layout of the default size, no filename and a window sized
    // to fit.
    m_blueprint->m_width = NewLayoutW;
    m_blueprint->m_height = NewLayoutH;
    SetFilename("");
    SetDialogEditorSize();
}

DialogEditor::~DialogEditor() = default;

std::string DialogEditor::EditorNameModifier(const std::string& name)
{
    // For example, "Save" becomes "Save (editor)".
    return name + " (editor)";
}

std::string DialogEditor::DefaultCaptionKey(const std::string& componentName) const
{
    // For example, window "Options" and component "Ok" give "options_ok".
    std::string key = m_blueprint->m_name + "_" + componentName;
    return strlwr(key);
}

template <class T>
T* DialogEditor::Control(const char* name) const
{
    // Null when no component has that name or it is of another class, so every caller checks.
    return dynamic_cast<T*>(GetComponent(EditorNameModifier(name)));
}

bool DialogEditor::IsControl(const DialogComponent* component, const char* name)
{
    return component && stricmp(component->m_name, EditorNameModifier(name)) == 0;
}

DialogWindowEditor* DialogEditor::GetPreview() const
{
    return dynamic_cast<DialogWindowEditor*>(GetComponent(m_windowEditorId));
}

DialogComponentEditor* DialogEditor::GetComponentEditor(int id) const
{
    return dynamic_cast<DialogComponentEditor*>(GetComponent(id));
}

void DialogEditor::SetDialogEditorSize()
{
    AppAssert(m_blueprint);
    // The larger of the layout plus its margin and the fixed minimum becomes both the current and
    // the minimum size.
    m_w = m_minW = std::max(m_blueprint->m_width + MarginW, MinEditorW);
    m_h = m_minH = std::max(m_blueprint->m_height + MarginH, MinEditorH);
}

void DialogEditor::CreateComponents()
{
    AppAssert(m_blueprint);
    // Kept apart from the edited layout's names, which may be the same.
    float minW = m_minW;
    float minH = m_minH;
    {
        // Read into a local layout that ends with this block; every component is renamed before
        // the window is created from it.
        DialogBlueprint layout;
        layout.LoadBlueprint(LayoutName);
        for (int i = 0; i < layout.m_components.Size(); ++i)
            layout.m_components[i]->m_name = EditorNameModifier(layout.m_components[i]->m_name);
        CreateFromBlueprint(&layout);
    }
    // The preview, not the controls' layout, decides how small the editor
    // may be.
    m_minW = std::max(minW, m_minW);
    m_minH = std::max(minH, m_minH);
    DialogWindow::CreateComponents();

    // Placed at PreviewX, PreviewY with the layout's own size and translated caption.
    auto* preview = new DialogWindowEditor;
    preview->SetProperties(EditorNameModifier(PreviewName), PreviewX, PreviewY, m_blueprint->m_width,
                           m_blueprint->m_height, LookupGlobalPhrase(m_blueprint->m_caption), U" ");
    // GetPreview finds the preview again by this id.
    m_windowEditorId = AddComponent(preview);

    // Any old selection referred to components that were just removed.
    m_selected = -1;
    BindWindowControls();
    // Must follow the preview, because component positions resolve against its position and size.
    CreateEditorFromBlueprint();
}

void DialogEditor::BindWindowControls()
{
    for (const char* name : {"InputWidth", "InputHeight"})
    {
        if (auto* field = Control<InputField>(name))
        {
            // Bound straight to the layout's size, so a typed value changes the blueprint and
            // ValueChanged then rebuilds.
            field->RegisterFloat(stricmp(name, "InputWidth") == 0 ? &m_blueprint->m_width : &m_blueprint->m_height);
            // The sizes the layout reader takes back.
            field->m_lowBound = 0.0f;
            field->m_highBound = DialogBlueprint::MaxWindowSize;
        }
    }
    if (auto* field = Control<InputField>("InputWindowName"))
        field->RegisterString(&m_blueprint->m_name, MaxTextLength);
    if (auto* field = Control<InputField>("InputWindowCaption"))
        field->RegisterString(&m_blueprint->m_caption, MaxTextLength);
    if (auto* field = Control<InputField>("InputBackground"))
        field->RegisterString(&m_blueprint->m_background, MaxTextLength);
    if (auto* box = Control<CheckBox>("InputWindowPanel"))
        box->RegisterBool(&m_blueprint->m_panel);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", EditorNameModifier("InputWindowPanel").c_str());

    if (auto* menu = Control<DropDownMenu>("InputType"))
    {
        // Emptied first because this runs on every rebuild. Option i is type i, 18 options in all.
        menu->Empty();
        for (int type = 0; type < DialogComponent::NumTypes; ++type)
            menu->AddOption(DialogComponent::GetTypeNameTranslated(type));
    }
    for (const char* name : kModeMenus)
    {
        if (auto* menu = Control<DropDownMenu>(name))
        {
            menu->Empty();
            // The option index is the mode id written into the bound position.
            for (int mode = 0; mode < kNumModes; ++mode)
                menu->AddOption(DialogPosition::GetTypeNameTranslated(mode));
        }
    }
    if (auto* field = Control<InputField>("InputGridSize"))
        field->RegisterInt(&m_gridSize);
}

void DialogEditor::CreateEditorFromBlueprint()
{
    // Created in list order, so the preview's drawing order follows the layout's.
    for (int i = 0; i < m_blueprint->m_components.Size(); ++i)
    {
        auto* component = new DialogComponentEditor;
        component->m_blueprintId = m_blueprint->m_components[i]->m_id;
        UpdateComponentFromBlueprint(AddComponent(component));
    }
    // Sets the title again from the current filename.
    SetFilename(m_filename);
}

bool DialogEditor::Update()
{
    // Rebuilds run here rather than inside the input handlers. A reorder or resize has no next
    // layout and rebuilds the current one.
    if (m_rebuildPending)
    {
        m_rebuildPending = false;
        if (m_nextBlueprint)
            m_blueprint = std::move(m_nextBlueprint);
        // The size is set before the components are recreated, so they are placed in the resized
        // window.
        SetDialogEditorSize();
        RemoveComponents();
        CreateComponents();
    }
    return DialogWindow::Update();
}

void DialogEditor::UpdateComponentFromBlueprint(int id)
{
    DialogWindowEditor* editor = GetPreview();
    AppAssert(editor);
    DialogComponentEditor* component = GetComponentEditor(id);
    AppAssert(component);
    const DialogComponentBlueprint* blueprint = m_blueprint->GetComponent(component->m_blueprintId);
    AppAssert(blueprint);

    // Example: a preview at x 10 with width 400 and a Relative value of -50 resolves to 350,
    // giving a window x of 360.
    component->m_x = editor->m_x + blueprint->m_x.GetPosition(editor->m_w);
    component->m_y = editor->m_y + blueprint->m_y.GetPosition(editor->m_h);
    component->m_w = blueprint->m_width.GetPosition(editor->m_w);
    component->m_h = blueprint->m_height.GetPosition(editor->m_h);
    // No key shows no caption, so the drawing can fall back on the
    // component's default phrase.
    component->m_caption = blueprint->m_caption.empty() ? LString() : LookupGlobalPhrase(blueprint->m_caption);
    component->m_name = blueprint->m_name;
}

void DialogEditor::UpdateBlueprintFromComponent(int id)
{
    DialogWindowEditor* editor = GetPreview();
    AppAssert(editor);
    DialogComponentEditor* component = GetComponentEditor(id);
    AppAssert(component);
    DialogComponentBlueprint* blueprint = m_blueprint->GetComponent(component->m_blueprintId);
    AppAssert(blueprint);

    // The reverse of placement, using pixels relative to the preview; a width of 100 in a 400-wide
    // preview stores 2500 when the mode is Scaled.
    StorePosition(blueprint->m_x, editor->m_w, component->m_x - editor->m_x);
    StorePosition(blueprint->m_y, editor->m_h, component->m_y - editor->m_y);
    StorePosition(blueprint->m_width, editor->m_w, component->m_w);
    StorePosition(blueprint->m_height, editor->m_h, component->m_h);
    blueprint->m_name = component->m_name;
    // An existing key is kept; only an empty key takes the text of the shown caption.
    if (blueprint->m_caption.empty())
        blueprint->m_caption = LStringToString(component->m_caption);
}

int DialogEditor::CreateComponent(float x, float y, float w, float h)
{
    // The reader refuses a layout of more components.
    if (std::fabs(w) < MinComponentSize || std::fabs(h) < MinComponentSize ||
        m_blueprint->m_components.Size() >= DialogBlueprint::MaxComponents)
        return -1;
    // A drag leftwards gives a negative width: x 100 with w -40 becomes x 60 with w 40.
    if (w < 0.0f)
    {
        x += w;
        w = -w;
    }
    if (h < 0.0f)
    {
        y += h;
        h = -h;
    }
    DialogWindowEditor* editor = GetPreview();
    AppAssert(editor);
    auto* component = new DialogComponentEditor;
    // x and y arrive relative to the preview, and the component is stored in window coordinates.
    component->m_x = editor->m_x + x;
    component->m_y = editor->m_y + y;
    component->m_w = w;
    component->m_h = h;
    int id = AddComponent(component);
    // The blueprint entry starts default and is then filled from the component's pixels.
    component->m_blueprintId = m_blueprint->AddComponent(new DialogComponentBlueprint);
    UpdateBlueprintFromComponent(id);
    return id;
}

void DialogEditor::SelectComponent(int id)
{
    // Stored even when id matches no component.
    m_selected = id;
    DialogComponentEditor* component = GetComponentEditor(id);
    DialogComponentBlueprint* blueprint = component ? m_blueprint->GetComponent(component->m_blueprintId) : nullptr;
    auto* name = Control<InputField>("InputName");
    auto* caption = Control<InputField>("InputCaption");
    if (!blueprint)
    {
        if (name)
            name->Disable();
        if (caption)
            caption->Disable();
        // Unbound as well as disabled: the entry they showed may be deleted.
        if (auto* menu = Control<DropDownMenu>("InputType"))
            menu->RegisterInt(nullptr);
        for (const char* menuName : kModeMenus)
        {
            if (auto* menu = Control<DropDownMenu>(menuName))
                menu->RegisterInt(nullptr);
        }
        return;
    }
    if (name)
        name->RegisterString(&component->m_name, MaxTextLength);
    if (caption)
        caption->RegisterString(&blueprint->m_caption, MaxTextLength);
    if (auto* menu = Control<DropDownMenu>("InputType"))
        menu->RegisterInt(&blueprint->m_type);
    for (int i = 0; i < static_cast<int>(std::size(kModeMenus)); ++i)
    {
        if (auto* menu = Control<DropDownMenu>(kModeMenus[i]))
            menu->RegisterInt(&ModeOf(*blueprint, i)->m_type);
    }
}

void DialogEditor::EditorRemoveComponent(int id)
{
    // Deselects first, so the controls are unbound before the entry is deleted. With nothing
    // selected, an id of -1 finds no component and returns.
    if (id == m_selected)
        SelectComponent(-1);
    DialogComponentEditor* component = GetComponentEditor(id);
    if (!component)
        return;
    // The blueprint entry goes first, looked up through the component before the component is
    // removed.
    m_blueprint->DeleteComponent(component->m_blueprintId);
    RemoveComponent(id);
}

void DialogEditor::EditorMoveToFront(int id)
{
    if (DialogComponentEditor* component = GetComponentEditor(id))
    {
        m_blueprint->MoveToFront(component->m_blueprintId);
        // The preview's order comes from the list order, so only a rebuild shows the change.
        RequestRebuild();
    }
}

void DialogEditor::EditorMoveToBack(int id)
{
    if (DialogComponentEditor* component = GetComponentEditor(id))
    {
        m_blueprint->MoveToBack(component->m_blueprintId);
        RequestRebuild();
    }
}

void DialogEditor::SetTool_Create()
{
    m_tool = ToolCreate;
    SelectComponent(-1);
}

void DialogEditor::SetTool_Select()
{
    m_tool = ToolSelect;
}

float DialogEditor::SnapToGrid(float x) const
{
    // A grid of 0 or 1 disables snapping. trunc rounds toward zero: with a grid of 10, 37 becomes
    // 30 and -37 becomes -30.
    if (m_gridSize < 2)
        return x;
    return static_cast<float>(m_gridSize) * std::trunc(x / static_cast<float>(m_gridSize));
}

void DialogEditor::NewBlueprint()
{
    // Prepared aside; the current layout stays in use until Update swaps it in.
    m_nextBlueprint = std::make_unique<DialogBlueprint>();
    m_nextBlueprint->m_width = NewLayoutW;
    m_nextBlueprint->m_height = NewLayoutH;
    SetFilename("");
    RequestRebuild();
}

void DialogEditor::LoadBlueprint(const std::string& name)
{
    if (name.empty())
    {
        // The chosen name comes back through FileChosen, which calls this again with it.
        OpenFileDialog(kLayoutFolder, "", "Load", "");
        return;
    }
    // The filename is set even when the load then fails.
    SetFilename(name);
    // A missing file is logged and leaves the new layout empty.
    m_nextBlueprint = std::make_unique<DialogBlueprint>();
    m_nextBlueprint->LoadBlueprint(name);
    RequestRebuild();
}

void DialogEditor::SaveBlueprint(const std::string& name)
{
    if (name.empty())
    {
        // The current filename is offered as the typed default.
        OpenFileDialog(kLayoutFolder, "", "Save", m_filename);
        return;
    }
    AppAssert(m_blueprint);
    SetFilename(name);
    m_blueprint->SaveBlueprint(m_filename);
}

void DialogEditor::SetBgImage(const std::string& name)
{
    if (name.empty())
        OpenFileDialog(kImageFolder, kImageFilter, "SelectBgImage", "");
    else
        m_blueprint->m_background = name;
}

void DialogEditor::SetFilename(const std::string& name)
{
    m_filename = name;
    LString title = LookupGlobalPhrase(TitleKey);
    // For example, the title gains " - 'main.txt'".
    if (!name.empty())
        title += MakeLString(" - '" + name + "'");
    SetTitle(title);
}

void DialogEditor::TestBlueprint()
{
    // Takes a copy, so later edits do not reach the open trial.
    if (g_dialogManager)
        g_dialogManager->RegisterWindow(new LayoutTrial(*m_blueprint), this);
}

void DialogEditor::ReloadLanguage()
{
    if (!g_languageTable)
        return;
    g_languageTable->Clear();
    g_languageTable->Load(kEnglishFile, false);
}

void DialogEditor::OpenFileDialog(const std::string& folder, const std::string& filter, const char* control,
                                  const std::string& typed)
{
    // The control's id goes into the callback, so the result returns as a TypeCallback event on
    // that control.
    const DialogComponent* target = GetComponent(EditorNameModifier(control));
    if (!target || !g_dialogManager)
        return;
    auto* dialog = new FileDialog;
    dialog->SetDirectory(folder, filter);
    dialog->SetCallback(m_id, target->m_id);
    dialog->m_filename = typed;
    g_dialogManager->RegisterWindow(dialog, this);
}

LString DialogEditor::SelectedCaption() const
{
    const DialogComponentEditor* component = GetComponentEditor(m_selected);
    if (!component)
        return LString();
    if (!component->m_caption.empty())
        return component->m_caption;
    // Without a caption of its own, the phrase under the default key is shown.
    return LookupGlobalPhrase(DefaultCaptionKey(component->m_name));
}

void DialogEditor::RenderEvent(DialogRenderEvent* event)
{
    // The base draws first, so these overlays sit on top.
    DialogWindow::RenderEvent(event);
    const DialogComponent* component = event->m_component;
    if (!g_renderer)
        return;
    // This control draws a panel, plus the selected component's caption when there is a selection.
    if (IsControl(component, "captionId"))
    {
        g_renderer->RectFill(event->m_x, event->m_y, component->m_w, component->m_h, kCaptionPanelColour);
        if (GetComponentEditor(m_selected))
            g_renderer->TextCentre(event->m_x + component->m_w * 0.5f, event->m_y + kCaptionTop, White,
                                   kCaptionTextSize, SelectedCaption());
    }
    else if ((IsControl(component, "Select") && m_tool == ToolSelect) ||
             (IsControl(component, "Create") && m_tool == ToolCreate))
        g_renderer->RectFill(event->m_x, event->m_y, component->m_w, component->m_h, kActiveToolColour);
}

void DialogEditor::InputEvent(DialogInputEvent* event)
{
    // Taken first: Enter in a field gives the focus up while it is handled.
    bool typing = GetComponent(m_focusComponentId) != nullptr;
    DialogWindow::InputEvent(event);

    // Looked up again: the base may have rebuilt the window.
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (event->LeftClick())
    {
        // Components of type Custom never run commands.
        if (component && component->m_type != DialogComponent::TypeCustom)
            RunCommand(*component);
    }
    else if (event->m_type == DialogInputEvent::TypeValueChanged)
    {
        if (component)
            ValueChanged(*component);
    }
    else if (event->m_type == DialogInputEvent::TypeCallback)
    {
        if (component)
            FileChosen(*component, event->m_string);
    }
    else if (event->m_type == DialogInputEvent::TypeKeyDown && !typing &&
             (event->m_key == KEY_BACKSPACE || event->m_key == KEY_DEL))
        EditorRemoveComponent(m_selected);
}

void DialogEditor::RunCommand(const DialogComponent& control)
{
    struct Command
    {
        const char* m_control;
        void (*m_run)(DialogEditor& editor);
    };
    // The first name that matches runs its action, and clicks on other controls do nothing. With
    // no filename, Save opens the file dialog just as SaveAs does.
    static const Command kCommands[] = {
        {"New", [](DialogEditor& editor) { editor.NewBlueprint(); }},
        {"Load", [](DialogEditor& editor) { editor.LoadBlueprint(""); }},
        {"Save", [](DialogEditor& editor) { editor.SaveBlueprint(editor.m_filename); }},
        {"SaveAs", [](DialogEditor& editor) { editor.SaveBlueprint(""); }},
        {"Delete", [](DialogEditor& editor) { editor.EditorRemoveComponent(editor.m_selected); }},
        {"MoveToBack", [](DialogEditor& editor) { editor.EditorMoveToBack(editor.m_selected); }},
        {"MoveToFront", [](DialogEditor& editor) { editor.EditorMoveToFront(editor.m_selected); }},
        {"Test", [](DialogEditor& editor) { editor.TestBlueprint(); }},
        {"ReloadLanguage", [](DialogEditor&) { ReloadLanguage(); }},
        {"Create", [](DialogEditor& editor) { editor.SetTool_Create(); }},
        {"Select", [](DialogEditor& editor) { editor.SetTool_Select(); }},
        {"SelectBgImage", [](DialogEditor& editor) { editor.SetBgImage(""); }},
    };
    for (const Command& command : kCommands)
    {
        if (IsControl(&control, command.m_control))
        {
            command.m_run(*this);
            return;
        }
    }
}

void DialogEditor::ValueChanged(const DialogComponent& control)
{
    // The preview's size changes every resolved position, so the window is rebuilt.
    if (IsControl(&control, "InputWidth") || IsControl(&control, "InputHeight"))
        RequestRebuild();
    else if (IsControl(&control, "InputWindowCaption"))
    {
        if (DialogWindowEditor* preview = GetPreview())
            preview->SetCaption(LookupGlobalPhrase(m_blueprint->m_caption));
    }
    else if (IsControl(&control, "InputName") || IsControl(&control, "InputCaption") ||
             std::any_of(std::begin(kModeMenus), std::end(kModeMenus),
                         [&](const char* name) { return IsControl(&control, name); }))
    {
        // After a mode menu writes a new mode, the current pixels are stored again in that mode,
        // so the component stays put: x 100 in a 400-wide preview, switched to Relative, stores
        // -300.
        if (GetComponentEditor(m_selected))
            UpdateBlueprintFromComponent(m_selected);
    }
}

void DialogEditor::FileChosen(const DialogComponent& control, const std::string& name)
{
    // Ok with nothing typed chooses nothing, rather than asking again.
    if (name.empty())
        return;
    // The control that opened the dialog decides what the chosen name is used for.
    if (IsControl(&control, "Load"))
        LoadBlueprint(name);
    else if (IsControl(&control, "Save"))
        SaveBlueprint(name);
    else if (IsControl(&control, "SelectBgImage"))
        SetBgImage(name);
}
