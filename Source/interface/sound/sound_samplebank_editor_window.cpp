/*
 * Lists a sample group's sample names in a selection list, drawing a delete band on the
 * highlighted row. Samples are added either by name or through a file chooser. Update resets the
 * list's item count from the group, so the rows follow additions and deletions. Clicking
 * "AddSample" opens a multi-select chooser on the sounds folder. Its result returns as a callback
 * event on that same component, carrying a name that AddSound adds directly. A left click anywhere
 * on a valid sample row deletes that sample.
 */
#include "interface/sound/sound_samplebank_editor_window.h"

#include "dialog/components/component_lookup.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/file_dialog.h"
#include "filesys/file_system_utils.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "sound/sound_blueprint_manager.h"
#include "text/language_table.h"

namespace
{

constexpr const char* kSoundsFolder = "data/sounds/";
constexpr float kNameLeft = 10.0f;
constexpr float kTextSize = 14.0f;
constexpr float kTextRaise = 7.0f;
constexpr float kDeleteWidth = 70.0f;
constexpr float kDeleteTextRight = 60.0f;
constexpr Colour kDeleteFill(255, 0, 0, 100);

}  // namespace

void SoundSampleBankEditorWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (auto* list = FindComponent<SelectionList>(m_id, "List"))
        list->CreateSelectionList();
}

bool SoundSampleBankEditorWindow::Update()
{
    if (auto* list = FindComponent<SelectionList>(m_id, "List"))
    {
        // With no group the list is empty.
        list->m_numItems = m_group ? m_group->m_samples.Size() : 0;
        list->UpdateSelectionList();
    }
    return DialogWindow::Update();
}

void SoundSampleBankEditorWindow::AddSound(const std::string& name)
{
    if (!m_group)
        return;
    if (!name.empty())
    {
        // A non-empty name is added at once; an empty one opens the chooser instead.
        m_group->AddSample(name.c_str());
        return;
    }
    const DialogComponent* button = GetComponent("AddSample");
    auto* chooser = new FileDialog();
    chooser->m_multiSelect = true;
    chooser->m_removeExtensions = true;
    chooser->SetDirectory(kSoundsFolder, "");
    // The result is sent to this window as an event on the AddSample button's id, or on -1 if the
    // layout has no such button.
    chooser->SetCallback(m_id, button ? button->m_id : -1);
    g_dialogManager->RegisterWindow(chooser, this);
}

int SoundSampleBankEditorWindow::SampleIndex(const DialogComponent* component) const
{
    const auto* row = dynamic_cast<const SelectionListItem*>(component);
    if (!row || !m_group)
        return -1;
    const int index = row->GetIndex();
    // -1 for anything that is not a list row, when there is no group, or when the row's index lies
    // past the samples.
    return m_group->m_samples.ValidIndex(index) ? index : -1;
}

void SoundSampleBankEditorWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (!component || HasShutdown())
        return;
    // Checked before the left-click filter, since a callback event is not a click.
    if (event->m_type == DialogInputEvent::TypeCallback && component->m_name == "AddSample")
    {
        // Any extension still on the chosen name is stripped before the sample is added.
        AddSound(RemoveExtension(event->m_string));
        return;
    }
    if (!event->LeftClick())
        return;
    if (component->m_name == "AddSample")
        AddSound("");
    else if (const int index = SampleIndex(component); index != -1)
    {
        // Each name is an array freed with delete[] before its slot is removed; a click anywhere
        // on the row deletes, not only a click on the band.
        delete[] m_group->m_samples[index];
        m_group->m_samples.RemoveData(index);
    }
}

void SoundSampleBankEditorWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    // Components that are not sample rows get -1 and only the base render.
    const int index = SampleIndex(event->m_component);
    if (index == -1 || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float w = event->m_component->m_w;
    const float h = event->m_component->m_h;
    g_renderer->Text(x + kNameLeft, y + h / 2 - kTextRaise, White, kTextSize, MakeLString(m_group->m_samples[index]));
    if (!event->m_highlighted)
        return;
    // The band sits at the row's right edge and is shown only while the row is highlighted.
    g_renderer->RectFill(x + w - kDeleteWidth, y, kDeleteWidth, h, kDeleteFill);
    g_renderer->Text(x + w - kDeleteTextRight, y + h / 2 - kTextRaise, White, kTextSize,
                     LookupGlobalPhrase("dialog_delete"));
}
