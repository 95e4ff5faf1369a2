/*
 * Edits one DspHandle: the effect type comes from a menu bound to the handle's m_type, and the
 * parameter list is sized from that type's blueprint. A type chosen in the menu goes through
 * SelectDspType, which resizes the list and resets each described parameter to its blueprint
 * default. Clicking a row opens a parameter editor on that parameter, and each row is drawn with
 * its name in the margin to its left. CloseEditorsOf closes this editor and the parameter editors
 * before a handle is removed, clearing m_dspHandle so input stops reaching it.
 */
#include "interface/sound/sound_dspeditor_window.h"

#include "debug/debug_utils.h"
#include "dialog/components/component_lookup.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "interface/sound/sound_parameter_editor_window.h"
#include "interface/sound/soundeditor_window.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "sound/dsp_blueprint.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"

namespace
{

constexpr float kNameSize = 14.0f;
constexpr float kNameRaise = 7.0f;

const DspBlueprint* Definition(int type)
{
    // Null when there is no sound system; every caller handles a null blueprint.
    return g_soundSystem ? g_soundSystem->GetBlueprints().GetDspBlueprint(type) : nullptr;
}

// The definition's parameter at the index when the handle has it too.
const DspParameterBlueprint* DescribedParameter(const DspBlueprint* definition, int index)
{
    // Indices past the handle's fixed kNumParams are refused, so callers can index m_params with
    // the index they passed.
    if (!definition || index < 0 || index >= DspHandle::kNumParams)
        return nullptr;
    return definition->GetParameter(index, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void SoundDspEditorWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (!m_dspHandle)
        return;
    if (auto* list = FindComponent<SelectionList>(m_id, "ParamList"))
    {
        const DspBlueprint* definition = Definition(m_dspHandle->m_type);
        list->m_itemGap = ParamRowGap;
        // An unknown type gives an empty list rather than failing.
        list->m_numItems = definition ? definition->m_params.Size() : 0;
        list->CreateSelectionList();
    }
    if (auto* menu = FindComponent<DropDownMenu>(m_id, "TypeMenu"))
    {
        // Only types that have a blueprint are offered, each tagged with its type number.
        for (int type = 0; type < NumEffectTypes; ++type)
            if (const DspBlueprint* definition = Definition(type))
                menu->AddOption(MakeLString(definition->m_name), type);
        // While m_binding is set, InputEvent ignores type changes, so binding the menu cannot
        // reset the handle's parameters.
        m_binding = true;
        menu->RegisterInt(&m_dspHandle->m_type);
        m_binding = false;
    }
}

void SoundDspEditorWindow::SelectDspType(int type)
{
    AppReleaseAssert(m_dspHandle != nullptr, "m_dspHandle");
    m_dspHandle->m_type = type;
    const DspBlueprint* definition = Definition(type);
    if (!definition)
        return;
    if (auto* list = FindComponent<SelectionList>(m_id, "ParamList"))
    {
        list->m_numItems = definition->m_params.Size();
        list->UpdateSelectionList();
    }
    for (int i = 0; i < DspHandle::kNumParams; ++i)
    {
        float defaultValue = 0.0f;
        // Stops at the first index the blueprint does not describe; parameters past it keep their
        // values.
        if (!definition->GetParameter(i, nullptr, nullptr, &defaultValue, nullptr))
            break;
        SoundParameter& parameter = m_dspHandle->m_params[i];
        // Each described parameter becomes a fixed value set to the blueprint's default.
        parameter.m_type = SoundParameter::TypeFixedValue;
        parameter.m_outputLow = defaultValue;
        parameter.Recalculate(0.0f);
    }
}

void SoundDspEditorWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    // Input is ignored once the handle has been cleared or the window has shut down.
    if (!m_dspHandle || HasShutdown())
        return;
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (!component)
        return;
    if (event->m_type == DialogInputEvent::TypeValueChanged && component->m_name == "TypeMenu")
    {
        // The event's m_key is taken as the chosen type number.
        if (!m_binding)
            SelectDspType(event->m_key);
        return;
    }
    const auto* row = dynamic_cast<const SelectionListItem*>(component);
    if (!row || !event->LeftClick())
        return;
    const int index = row->GetIndex();
    const DspBlueprint* definition = Definition(m_dspHandle->m_type);
    if (const DspParameterBlueprint* described = DescribedParameter(definition, index))
        SoundEditorWindow::SpawnSoundParameterEditor(described->m_name, &m_dspHandle->m_params[index],
                                                     described->m_min, described->m_max, this);
}

void SoundDspEditorWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    if (HasShutdown())
        return;
    AppReleaseAssert(m_dspHandle != nullptr, "m_dspHandle");
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    if (!row || !g_renderer)
        return;
    const int index = row->GetIndex();
    const DspParameterBlueprint* described = DescribedParameter(Definition(m_dspHandle->m_type), index);
    if (!described)
        return;
    // The name sits ParamNameWidth to the left of the row, raised slightly from the row's vertical
    // middle.
    g_renderer->Text(event->m_x - ParamNameWidth, event->m_y + row->m_h / 2 - kNameRaise, White, kNameSize,
                     MakeLString(described->m_name));
    SoundEditorWindow::RenderSoundParameterButton(event, &m_dspHandle->m_params[index]);
}

void SoundDspEditorWindow::CloseEditorsOf(const DspHandle* handle)
{
    if (!g_dialogManager)
        return;
    // The parameter editors on this handle's parameters are closed first.
    for (const SoundParameter& parameter : handle->m_params)
        SoundParameterEditorWindow::CloseEditorsOf(&parameter);
    for (int i = 0; i < g_dialogManager->m_windows.Size(); ++i)
    {
        auto* editor = dynamic_cast<SoundDspEditorWindow*>(g_dialogManager->m_windows[i]);
        if (!editor || editor->m_dspHandle != handle)
            continue;
        // Its type menu is bound to the handle.
        editor->RemoveComponents();
        // Cleared so that InputEvent ignores anything arriving before the window goes.
        editor->m_dspHandle = nullptr;
        editor->Close();
    }
}
