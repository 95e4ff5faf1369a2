/*
 * Drives the sound designer's window. The "ObjectType" menu picks a name from the game interface,
 * that name picks an event blueprint, and a click on an "EventList" row sets m_eventIndex into
 * that blueprint's entries. The window keeps no pointer to a template: every helper finds the
 * selected entry again through GetSoundEventBlueprint, GetSoundInstanceBlueprint and
 * SelectedTemplate. After each change of type or entry, UpdateInstanceEditor must run so the
 * menus, slider and field write into the new template or into nothing. One parameter table serves
 * input, rendering and editor closing, and playback runs a copy that the sound system holds under
 * m_editorInstanceId.
 */
#include "interface/sound/soundeditor_window.h"

#include <algorithm>
#include <cstdio>

#include "dialog/components/component_lookup.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/file_dialog.h"
#include "interface/sound/sound_channelviewer_window.h"
#include "interface/sound/sound_dspeditor_window.h"
#include "interface/sound/sound_parameter_editor_window.h"
#include "interface/sound/sound_samplebank_editor_window.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "sound/dsp_blueprint.h"
#include "sound/sound_blueprint_manager.h"
#include "sound/sound_instance.h"
#include "sound/sound_parameter.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "tosser/llist.h"

namespace
{

// The file chooser opens here, and the names it returns have their extensions removed, ready to
// use as sound names.
constexpr const char* kSoundsFolder = "data/sounds/";
constexpr Colour kRowHighlight(255, 255, 255, 50);
constexpr Colour kRowFill(255, 255, 255, 10);
constexpr Colour kSelectedFill(50, 155, 50, 100);
constexpr Colour kSoundNameColour(100, 100, 200, 255);
constexpr float kEventNameSize = 14.0f;
constexpr float kSoundNameTop = 14.0f;
constexpr float kSoundNameSize = 11.9f;
constexpr float kDspNameSize = 14.0f;
constexpr float kDspNameRaise = 7.0f;

// The six parameter components and the range each one's editor offers.
struct ParameterComponent
{
    const char* m_name;
    // A pointer to member, so one table row can reach the same parameter in whichever template is
    // selected, through instance->*m_parameter.
    SoundParameter SoundInstance::*m_parameter;
    float m_minimum;
    float m_maximum;
};
// FindParameter and CloseEditorsOf both walk this table, so a row added here gets a button, an
// editor range and editor closing at once. A click on "Sustain", for instance, opens an editor
// limited to -60 to 240.
constexpr ParameterComponent kParameterComponents[] = {
    {"Volume", &SoundInstance::m_volume, 0.0f, 10.0f},   {"Frequency", &SoundInstance::m_freq, 0.0f, 3.0f},
    {"Attack", &SoundInstance::m_attack, 0.0f, 30.0f},   {"Sustain", &SoundInstance::m_sustain, -60.0f, 240.0f},
    {"Release", &SoundInstance::m_release, 0.0f, 30.0f}, {"LoopDelay", &SoundInstance::m_loopDelay, 0.0f, 30.0f},
};

// Row components are matched by their list's name appearing inside their own name, so a substring
// search is used rather than equality.
bool Contains(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

// The layout's labels are hidden with the entry fields.
bool IsTitle(const std::string& name)
{
    return Contains(name, "title") || Contains(name, "Title");
}

// Fills a menu with a name table's entries, valued by number.
void FillMenu(int windowId, const char* name, int count, const char* (*nameOf)(int))
{
    auto* menu = FindComponent<DropDownMenu>(windowId, name);
    if (!menu)
        return;
    // Option i carries value i, so the integer a bound menu writes is the index into the name
    // table, from 0 to count-1.
    for (int i = 0; i < count; ++i)
        menu->AddOption(MakeLString(nameOf(i)), i);
}

// Called with null when no template is selected, so the menu stops writing into a template that
// may be gone.
void BindMenu(int windowId, const char* name, int* value)
{
    if (auto* menu = FindComponent<DropDownMenu>(windowId, name))
        menu->RegisterInt(value);
}

SoundSystemInterface* GameInterface()
{
    // Null whenever the sound system is absent.
    return g_soundSystem ? g_soundSystem->GetInterface() : nullptr;
}

}  // namespace

void SoundEditorWindow::CreateComponents()
{
    // The layout must exist before the base class sets up components and before any FindComponent
    // below.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    SoundSystemInterface* game = GameInterface();
    // Without a game interface the menus stay empty and no fields get bound.
    if (!game)
        return;

    if (auto* types = FindComponent<DropDownMenu>(m_id, "ObjectType"))
    {
        // Sorting changes only the displayed order. Option i still carries its position in
        // ListObjectTypes, which is the number GetObjectTypeName takes back.
        types->SetSorting(true);
        LList<std::string> names;
        game->ListObjectTypes(names);
        for (int i = 0; i < names.Size(); ++i)
            types->AddOption(MakeLString(names[i]), i);
        types->RegisterInt(&m_objectType);
    }
    if (auto* events = FindComponent<SelectionList>(m_id, "EventList"))
    {
        // The row height has to be set before the rows are created.
        events->m_itemHeight = EventRowHeight;
        events->CreateSelectionList();
    }
    if (auto* effects = FindComponent<SelectionList>(m_id, "DspList"))
        effects->CreateSelectionList();

    FillMenu(m_id, "SourceType", SoundInstance::NumSourceTypes, &SoundInstance::GetSourceTypeName);
    FillMenu(m_id, "PositionType", SoundInstance::NumPositionTypes, &SoundInstance::GetPositionTypeName);
    FillMenu(m_id, "InstanceType", SoundInstance::NumInstanceTypes, &SoundInstance::GetInstanceTypeName);
    FillMenu(m_id, "LoopType", SoundInstance::NumLoopTypes, &SoundInstance::GetLoopTypeName);
    // Nothing is selected yet, so this leaves the fields unbound or disabled.
    UpdateInstanceEditor();
}

bool SoundEditorWindow::Update()
{
    if (g_soundSystem)
    {
        // Runs every frame so that playing copies pick up template edits at once.
        g_soundSystem->PropagateBlueprints(false);
        const SoundEventBlueprint* blueprint = GetSoundEventBlueprint();
        if (auto* events = FindComponent<SelectionList>(m_id, "EventList"))
        {
            // The row count follows the blueprint each frame and drops to zero when no type is
            // selected.
            events->m_numItems = blueprint ? blueprint->m_events.Size() : 0;
            events->UpdateSelectionList();
        }
        // The effects list follows the selected template, so every effect
        // can be reached through its scroll bar.
        const SoundInstance* instance = SelectedTemplate();
        if (auto* effects = FindComponent<SelectionList>(m_id, "DspList"))
        {
            effects->m_numItems = instance ? instance->m_dspFX.Size() : 0;
            effects->UpdateSelectionList();
        }
    }
    return DialogWindow::Update();
}

SoundEventBlueprint* SoundEditorWindow::GetSoundEventBlueprint()
{
    SoundSystemInterface* game = GameInterface();
    // m_objectType stays -1 until a type is picked.
    if (!game || m_objectType < 0)
        return nullptr;
    const std::string name = game->GetObjectTypeName(m_objectType);
    if (name.empty())
        return nullptr;
    // Blueprints are keyed by the object type's name, not by its menu number.
    return g_soundSystem->GetBlueprints().GetBlueprint(name.c_str());
}

SoundInstanceBlueprint* SoundEditorWindow::GetSoundInstanceBlueprint()
{
    SoundEventBlueprint* blueprint = GetSoundEventBlueprint();
    // ValidIndex also rejects the -1 left after a type change or a delete.
    if (!blueprint || !blueprint->m_events.ValidIndex(m_eventIndex))
        return nullptr;
    return blueprint->m_events[m_eventIndex];
}

SoundInstance* SoundEditorWindow::SelectedTemplate()
{
    SoundInstanceBlueprint* entry = GetSoundInstanceBlueprint();
    return entry ? entry->m_instance : nullptr;
}

void SoundEditorWindow::SelectObjectType(int type)
{
    SoundSystemInterface* game = GameInterface();
    if (!game)
        return;
    m_objectType = type;
    LList<std::string> events;
    // Lists the event names this object type can raise; they fill the "NewEvent" menu.
    game->ListObjectEvents(events, game->GetObjectTypeName(type));

    // Reset so that a stale menu value can't be taken as a new event.
    m_newEvent = -1;
    if (auto* menu = FindComponent<DropDownMenu>(m_id, "NewEvent"))
    {
        // Entries can be added only to a type that already has a blueprint; otherwise the menu is
        // disabled.
        if (GetSoundEventBlueprint())
        {
            // Emptied first so the previous type's events don't stay listed.
            menu->Empty();
            menu->SetSorting(true);
            for (int i = 0; i < events.Size(); ++i)
                menu->AddOption(MakeLString(events[i]));
            menu->RegisterInt(&m_newEvent);
        }
        else
            menu->Disable();
    }
    // The old index pointed into the previous type's entries, so the selection is cleared before
    // rebinding.
    m_eventIndex = -1;
    UpdateInstanceEditor();
}

void SoundEditorWindow::CreateNewEvent(int event)
{
    SoundEventBlueprint* blueprint = GetSoundEventBlueprint();
    if (!blueprint)
        return;
    // The event list is fetched again here. event is an index into it, and an out-of-range index
    // adds nothing.
    std::string typeName = GameInterface()->GetObjectTypeName(m_objectType);
    if (typeName.empty())
        typeName = "unknown";
    LList<std::string> events;
    GameInterface()->ListObjectEvents(events, typeName);
    if (!events.ValidIndex(event))
        return;

    // The new template is named after the type and the event, appended, and selected as the last
    // row. With three entries it becomes index 3.
    auto* instance = new SoundInstance();
    instance->SetEventName(typeName, events[event]);
    blueprint->m_events.PutDataAtEnd(new SoundInstanceBlueprint(events[event], instance));
    SelectEventIndex(blueprint->m_events.Size() - 1);
}

void SoundEditorWindow::DeleteEvent()
{
    // The preview is a copy of a template, so it is stopped before any entry goes.
    StopPlayback();
    SoundEventBlueprint* blueprint = GetSoundEventBlueprint();
    if (!blueprint || !blueprint->m_events.ValidIndex(m_eventIndex))
        return;
    SoundInstanceBlueprint* entry = blueprint->m_events[m_eventIndex];
    // Live copies read their template every frame: they let go of it first,
    // and no editor may touch what is about to go.
    g_soundSystem->ForgetBlueprint(entry->m_instance);
    CloseEditorsOf(entry->m_instance);
    blueprint->m_events.RemoveData(m_eventIndex);
    m_eventIndex = -1;
    // Unbinds the fields before their variables go.
    UpdateInstanceEditor();
    delete entry;
}

// Parameter editors are found by the parameter's address, and effect editors by the effect's
// handle pointer.
void SoundEditorWindow::CloseEditorsOf(SoundInstance* instance)
{
    for (const ParameterComponent& component : kParameterComponents)
        SoundParameterEditorWindow::CloseEditorsOf(&(instance->*component.m_parameter));
    for (int i = 0; i < instance->m_dspFX.Size(); ++i)
        SoundDspEditorWindow::CloseEditorsOf(instance->m_dspFX[i]);
}

void SoundEditorWindow::SelectEventIndex(int index)
{
    m_eventIndex = index;
    UpdateInstanceEditor();
}

void SoundEditorWindow::UpdateInstanceEditor()
{
    SoundInstance* instance = SelectedTemplate();
    // Each menu is bound to its own field of the template; with no template, all four get null.
    BindMenu(m_id, "SourceType", instance ? &instance->m_sourceType : nullptr);
    BindMenu(m_id, "PositionType", instance ? &instance->m_positionType : nullptr);
    BindMenu(m_id, "InstanceType", instance ? &instance->m_instanceType : nullptr);
    BindMenu(m_id, "LoopType", instance ? &instance->m_loopType : nullptr);
    if (auto* slider = FindComponent<InputSlider>(m_id, "MinDistance"))
    {
        // With nothing selected, the slider is detached and the text field is disabled.
        if (instance)
            slider->RegisterData(&instance->m_minDistance, MinDistanceLow, MinDistanceHigh);
        else
            slider->DetachData();
    }
    if (auto* field = FindComponent<InputField>(m_id, "NextEvent"))
    {
        if (instance)
            field->RegisterString(&instance->m_nextEvent, NextEventLength);
        else
            field->Disable();
    }
}

void SoundEditorWindow::SelectSound(const std::string& name)
{
    SoundInstance* instance = SelectedTemplate();
    if (!instance)
        return;
    // A random group ignores name and opens the group editor instead.
    if (instance->m_sourceType == SoundInstance::SampleGroupRandom)
    {
        SoundBlueprintManager& blueprints = g_soundSystem->GetBlueprints();
        // The template's sound name doubles as its group's name. A missing group is replaced by a
        // new one and the template is renamed to it, so the next click finds the same group.
        SampleGroup* group = blueprints.GetSampleGroup(instance->GetSoundName());
        if (!group)
            group = blueprints.NewSampleGroup(nullptr);
        instance->SetSoundName(group->m_name);
        g_dialogManager->RegisterWindow(new SoundSampleBankEditorWindow(group), this);
        return;
    }
    // A non-empty name is the file chooser's answer, which arrives through the "SelectSound"
    // callback in InputEvent.
    if (!name.empty())
    {
        instance->SetSoundName(name.c_str());
        return;
    }
    const DialogComponent* button = GetComponent("SelectSound");
    auto* chooser = new FileDialog();
    chooser->m_removeExtensions = true;
    chooser->SetDirectory(kSoundsFolder, "");
    // The chooser reports to this window and to the "SelectSound" button's id, or to -1 when the
    // button is missing. The result comes back as a TypeCallback event.
    chooser->SetCallback(m_id, button ? button->m_id : -1);
    g_dialogManager->RegisterWindow(chooser, this);
}

SoundInstance* SoundEditorWindow::Preview()
{
    // Looked up by id each time, so it turns null once the sound system has let the preview go.
    return g_soundSystem ? g_soundSystem->GetSoundInstance(g_soundSystem->m_editorInstanceId) : nullptr;
}

void SoundEditorWindow::StartPlayback(bool loop)
{
    // Only one preview plays at a time; any earlier one is stopped first.
    StopPlayback();
    const SoundInstance* source = SelectedTemplate();
    if (!source || !g_soundSystem)
        return;
    auto* preview = new SoundInstance();
    // The preview plays a copy, so changing its position, loop and motion leaves the template
    // alone.
    preview->Copy(source);
    // Music keeps its own position type; everything else is heard as an editor sound.
    if (preview->m_positionType != SoundInstance::TypeMusic)
        preview->m_positionType = SoundInstance::TypeInEditor;
    if (loop)
        preview->m_loopType = SoundInstance::Loop;
    preview->m_pos.Zero();
    preview->m_vel.Zero();
    // On success the sound system holds the preview, and its id is kept for Preview. On failure
    // the preview was never handed over and is deleted here.
    if (g_soundSystem->InitialiseSound(preview))
        g_soundSystem->m_editorInstanceId = preview->m_id;
    else
        delete preview;
}

void SoundEditorWindow::StopPlayback()
{
    if (!g_soundSystem)
        return;
    // Held across the lookup and the stop so the preview can't change state in between.
    SoundSystem::Lock lock(g_soundSystem);
    SoundInstance* preview = Preview();
    if (!preview)
        return;
    // One still waiting for a channel would start later, out of reach.
    if (preview->IsPlaying())
        preview->BeginRelease(true);
    else
        g_soundSystem->ShutdownSound(preview);
}

bool SoundEditorWindow::IsPlaying()
{
    const SoundInstance* preview = Preview();
    return preview && preview->IsPlaying();
}

void SoundEditorWindow::CreateNewDsp(int dspType)
{
    SoundInstance* instance = SelectedTemplate();
    // Null when the sound system has no definition for dspType, in which case nothing is added.
    const DspBlueprint* definition = g_soundSystem ? g_soundSystem->GetBlueprints().GetDspBlueprint(dspType) : nullptr;
    if (!instance || !definition)
        return;
    auto* handle = new DspHandle();
    handle->m_type = dspType;
    for (int i = 0; i < DspHandle::kNumParams; ++i)
    {
        float minimum = 0.0f;
        // Only the minimum is asked for. A slot the definition doesn't describe gets 0.
        const bool described = definition->GetParameter(i, &minimum, nullptr, nullptr, nullptr) != nullptr;
        // Every slot starts as a fixed value at that minimum.
        const SoundParameter fixed(described ? minimum : 0.0f);
        handle->m_params[i].Copy(&fixed);
        handle->m_params[i].Recalculate(0.0f);
    }
    instance->m_dspFX.PutDataAtEnd(handle);
}

void SoundEditorWindow::SpawnDspEditor(int index)
{
    SoundInstance* instance = SelectedTemplate();
    if (!instance || !instance->m_dspFX.ValidIndex(index))
        return;
    // The editor works on the handle in place, and DeleteEvent closes it through CloseEditorsOf
    // before the handle goes.
    g_dialogManager->RegisterWindow(new SoundDspEditorWindow(instance->m_dspFX[index]), this);
}

bool SoundEditorWindow::FindParameter(SoundInstance* instance, const std::string& name, SoundParameter** parameter,
                                      float* minimum, float* maximum)
{
    // Names are compared exactly and the first match wins. The outputs are left untouched when
    // false is returned.
    for (const ParameterComponent& component : kParameterComponents)
    {
        if (name != component.m_name)
            continue;
        *parameter = &(instance->*component.m_parameter);
        *minimum = component.m_minimum;
        *maximum = component.m_maximum;
        return true;
    }
    return false;
}

void SoundEditorWindow::InputEvent(DialogInputEvent* event)
{
    // The base class handles the event first and may shut the window down, after which nothing
    // here may run.
    DialogWindow::InputEvent(event);
    if (HasShutdown())
        return;
    DialogComponent* component = GetComponent(event->m_componentId);
    // An event without a component leaves the name empty, which matches none of the names below.
    const std::string name = component ? component->m_name : std::string();

    if (event->m_type == DialogInputEvent::TypeValueChanged)
    {
        // For a value change, m_key is the chosen option's value. m_newEvent starts at -1, and
        // negative values never create an event.
        if (name == "ObjectType")
            SelectObjectType(event->m_key);
        else if (name == "NewEvent" && event->m_key >= 0)
            CreateNewEvent(event->m_key);
        return;
    }
    if (event->m_type == DialogInputEvent::TypeCallback)
    {
        // The file chooser's choice, carried in m_string.
        if (name == "SelectSound")
            SelectSound(event->m_string);
        return;
    }
    // Every action below needs a left click on a known component.
    if (!event->LeftClick() || !component)
        return;

    if (name == "Play")
    {
        // Play toggles: it stops the preview while it plays, and otherwise starts a single run
        // that doesn't loop.
        if (IsPlaying())
            StopPlayback();
        else
            StartPlayback(false);
    }
    else if (name == "SelectSound")
        SelectSound("");
    else if (name == "Save" && g_soundSystem)
        g_soundSystem->GetBlueprints().SaveBlueprints();
    else if (name == "SoundChannels")
        g_dialogManager->RegisterWindow(new SoundChannelViewerWindow(), this);
    else if (name == "Delete")
        DeleteEvent();
    else if (name == "NewDsp")
        CreateNewDsp(NewDspType);
    else if (auto* row = dynamic_cast<SelectionListItem*>(component))
    {
        // Row clicks are checked before the parameter names. The row's index is its position in
        // its list.
        if (Contains(name, "EventList"))
            SelectEventIndex(row->GetIndex());
        else if (Contains(name, "DspList"))
            SpawnDspEditor(row->GetIndex());
    }
    else if (SoundInstance* instance = SelectedTemplate())
    {
        // Parameter buttons open an editor only when a template is selected, with the range taken
        // from kParameterComponents.
        SoundParameter* parameter = nullptr;
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (FindParameter(instance, name, &parameter, &minimum, &maximum))
            SpawnSoundParameterEditor(name, parameter, minimum, maximum, this);
    }
}

void SoundEditorWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogComponent* component = event->m_component;
    const std::string& name = component->m_name;
    // Rows are drawn entirely here and skip the base rendering. A highlighted row gets a
    // translucent overlay on top.
    if (auto* row = dynamic_cast<SelectionListItem*>(component))
    {
        const float w = component->m_w;
        const float h = component->m_h;
        if (Contains(name, "EventList"))
            RenderObjectEvent(row->GetIndex(), event->m_x, event->m_y, w, h);
        else if (Contains(name, "DspList"))
            RenderEventDsp(row->GetIndex(), event->m_x, event->m_y, w, h);
        if (event->m_highlighted && g_renderer)
            g_renderer->RectFill(event->m_x, event->m_y, w, h, kRowHighlight);
        return;
    }

    SoundInstance* instance = SelectedTemplate();
    if (name == "Play")
        component->SetCaption(LookupGlobalPhrase(IsPlaying() ? "soundeditor_stop" : "soundeditor_play"));
    if (component->m_type == DialogComponent::TypeCustom)
    {
        if (name == "SoundName")
        {
            // Stays blank for a source that is neither a sample nor a random group.
            LString caption = MakeLString(" ");
            if (instance && instance->m_sourceType == SoundInstance::Sample)
                caption = MakeLString(instance->GetSoundName());
            else if (instance && instance->m_sourceType == SoundInstance::SampleGroupRandom)
                caption = LookupGlobalPhrase("samplebank");
            component->SetCaption(caption);
            if (DialogRenderer* renderer = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr)
                renderer->RenderTitleCaption(event);
        }
        SoundParameter* parameter = nullptr;
        float minimum = 0.0f;
        float maximum = 0.0f;
        // A parameter component is drawn as a button captioned with its summary.
        if (instance && FindParameter(instance, name, &parameter, &minimum, &maximum))
            RenderSoundParameterButton(event, parameter);
    }
    // Without a template, these components and every title are not drawn at all, which hides them;
    // everything else falls through to the base.
    if (!instance && (name == "Delete" || name == "SelectSound" || name == "Play" || IsTitle(name)))
        return;
    DialogWindow::RenderEvent(event);
}

void SoundEditorWindow::RenderObjectEvent(int index, float x, float y, float w, float h)
{
    const SoundEventBlueprint* blueprint = GetSoundEventBlueprint();
    if (!g_renderer || !blueprint || !blueprint->m_events.ValidIndex(index))
        return;
    const SoundInstanceBlueprint* entry = blueprint->m_events[index];
    g_renderer->RectFill(x, y, w, h, kRowFill);
    // The selected row gets a green fill and a white outline over the base fill.
    if (index == m_eventIndex)
    {
        g_renderer->RectFill(x, y, w, h, kSelectedFill);
        g_renderer->Rect(x, y, w, h, White, 1.0f);
    }
    g_renderer->TextCentre(x + w / 2, y, White, kEventNameSize, MakeLString(entry->m_eventName));
    // The template's sound name goes in parentheses on a second line, 14 units down.
    if (entry->m_instance)
        g_renderer->TextCentre(x + w / 2, y + kSoundNameTop, kSoundNameColour, kSoundNameSize,
                               MakeLString(ToString("(%s)", entry->m_instance->GetSoundName())));
}

void SoundEditorWindow::RenderEventDsp(int index, float x, float y, float w, float h)
{
    const SoundInstance* instance = SelectedTemplate();
    if (!g_renderer || !instance || !instance->m_dspFX.ValidIndex(index))
        return;
    // The row shows the effect's definition name. A handle whose type has no definition draws
    // nothing, not even the fill.
    const DspBlueprint* definition = g_soundSystem->GetBlueprints().GetDspBlueprint(instance->m_dspFX[index]->m_type);
    if (!definition)
        return;
    g_renderer->RectFill(x, y, w, h, kRowFill);
    // The name sits 7 units above the row's vertical centre.
    g_renderer->TextCentre(x + w / 2, y + h / 2 - kDspNameRaise, White, kDspNameSize, MakeLString(definition->m_name));
}

void SoundEditorWindow::SpawnSoundParameterEditor(const std::string& name, SoundParameter* parameter, float minimum,
                                                  float maximum, DialogWindow* parent)
{
    if (!g_dialogManager)
        return;
    // The editor writes straight into the template's parameter, limited to minimum and maximum.
    auto* editor = new SoundParameterEditorWindow(parameter, name, minimum, maximum);
    g_dialogManager->RegisterWindow(editor, parent);
    editor->SetTitle(MakeLString(name));
}

std::string SoundEditorWindow::ParameterSummary(const SoundParameter* parameter)
{
    if (!parameter)
        return "(none)";
    // A fixed 0.5 gives "0.5". A ranged 1 to 2.5 gives "1.0 - 2.5" plus the update type's name in
    // parentheses. An unknown type gives an empty caption.
    switch (parameter->m_type)
    {
        case SoundParameter::TypeFixedValue:
            return ToString("%2.1f", parameter->m_outputLow);
        case SoundParameter::TypeRangedRandom:
            return ToString("%2.1f - %2.1f (%s)", parameter->m_outputLow, parameter->m_outputHigh,
                            SoundParameter::GetUpdateTypeName(parameter->m_updateType));
        case SoundParameter::TypeLinked:
            return ToString("Linked to %s (%s)", SoundParameter::GetLinkName(parameter->m_link).c_str(),
                            SoundParameter::GetUpdateTypeName(parameter->m_updateType));
        default:
            return std::string();
    }
}

void SoundEditorWindow::RenderSoundParameterButton(DialogRenderEvent* event, SoundParameter* parameter)
{
    // The caption is replaced on every draw, so the button always shows the parameter's current
    // setting.
    event->m_component->SetCaption(MakeLString(ParameterSummary(parameter)));
    if (DialogRenderer* renderer = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr)
        renderer->RenderButton(event);
}
