/*
 * Builds a parameter editor from its layout and binds its type, update-type and followed-property
 * menus and its smoothing slider straight to the edited SoundParameter's fields. It draws the
 * graph and the chain button on each render pass. Clicking "Chain" creates the chained parameter
 * if there is none and opens an editor for it with the chain range. "DeleteChain" first closes
 * every editor of that chain and of the chains below it, then frees it. CloseEditorsOf nulls each
 * closed editor's pointers, so later events on that window find no parameter and return early.
 */
#include "interface/sound/sound_parameter_editor_window.h"

#include <cmath>
#include <set>

#include "dialog/components/component_lookup.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_slider.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "interface/sound/soundeditor_window.h"
#include "sound/sound_parameter.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"

SoundParameterEditorWindow::SoundParameterEditorWindow(SoundParameter* parameter, const std::string& name,
                                                       float minimum, float maximum)
    : m_parameter(parameter), m_parameterName(name), m_minimum(minimum), m_maximum(maximum)
{
}

void SoundParameterEditorWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    // A window whose parameter was deleted builds only its layout, so no control is bound to freed
    // memory.
    if (!m_parameter)
        return;
    if (auto* type = FindComponent<DropDownMenu>(m_id, "Type"))
    {
        // Unsorted, so the types are listed in the order of their numbers.
        type->SetSorting(false);
        for (int i = 0; i < SoundParameter::NumParameterTypes; ++i)
            type->AddOption(MakeLString(SoundParameter::GetParameterTypeName(i)), i);
        type->RegisterInt(&m_parameter->m_type);
    }
    if (auto* update = FindComponent<DropDownMenu>(m_id, "UpdateType"))
    {
        for (int i = 0; i < SoundParameter::NumUpdateTypes; ++i)
            update->AddOption(MakeLString(SoundParameter::GetUpdateTypeName(i)), i);
        update->RegisterInt(&m_parameter->m_updateType);
    }
    if (auto* smooth = FindComponent<InputSlider>(m_id, "Smooth"))
        smooth->RegisterData(&m_parameter->m_smooth, 0.0f, 1.0f);
    if (auto* link = FindComponent<DropDownMenu>(m_id, "LinkType"))
    {
        // Property i of the game's list becomes option value i, so m_link holds an index into that
        // list; without a sound system the menu is empty.
        LList<std::string> properties;
        if (g_soundSystem)
            g_soundSystem->GetInterface()->ListProperties(properties);
        for (int i = 0; i < properties.Size(); ++i)
            link->AddOption(MakeLString(properties[i]), i);
        link->RegisterInt(&m_parameter->m_link);
    }
}

void SoundParameterEditorWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    if (!m_parameter || HasShutdown())
        return;
    const DialogComponent* component = event->m_component;
    if (component->m_name == "Graph")
    {
        // Copied from the "Graph" component on every render, so the graph follows any resize of
        // its component.
        m_graph.m_windowId = m_id;
        m_graph.m_w = component->m_w;
        m_graph.m_h = component->m_h;
        m_graph.SetParameter(m_parameter, m_parameterName, m_minimum, m_maximum);
        m_graph.Render(static_cast<int>(std::floor(event->m_x)), static_cast<int>(std::floor(event->m_y)), false,
                       false);
    }
    else if (component->m_name == "Chain")
        SoundEditorWindow::RenderSoundParameterButton(event, m_parameter->m_chain);
}

void SoundParameterEditorWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    // Only left clicks act, and only while the window is open and still has a parameter.
    if (!m_parameter || HasShutdown() || !event->LeftClick())
        return;
    const DialogComponent* component = GetComponent(event->m_componentId);
    if (!component)
        return;
    if (component->m_name == "Chain")
    {
        // Created only when first opened; the parent holds the pointer and frees it under
        // "DeleteChain".
        if (!m_parameter->m_chain)
            m_parameter->m_chain = new SoundParameter();
        // Appended rather than ">" + title: g++ 12 at -O3 warns falsely of
        // an overlapping copy in the operator+ that prepends a literal.
        std::string chainTitle = ">";
        chainTitle += LStringToString(m_title);
        SoundEditorWindow::SpawnSoundParameterEditor(chainTitle, m_parameter->m_chain, ChainMinimum, ChainMaximum,
                                                     this);
    }
    else if (component->m_name == "DeleteChain" && m_parameter->m_chain)
    {
        // Closed before the delete, so no editor of the chain or its sub-chains keeps a pointer to
        // freed memory.
        CloseEditorsOf(m_parameter->m_chain);
        delete m_parameter->m_chain;
        // Nulled so the chain button and a later "DeleteChain" click see no chain.
        m_parameter->m_chain = nullptr;
    }
}

void SoundParameterEditorWindow::CloseEditorsOf(const SoundParameter* parameter)
{
    if (!g_dialogManager)
        return;
    // The parameter and every parameter chained below it, following m_chain to the end.
    std::set<const SoundParameter*> doomed;
    for (const SoundParameter* p = parameter; p; p = p->m_chain)
        doomed.insert(p);
    for (int i = 0; i < g_dialogManager->m_windows.Size(); ++i)
    {
        // Windows that are not parameter editors fail the cast and are skipped.
        auto* editor = dynamic_cast<SoundParameterEditorWindow*>(g_dialogManager->m_windows[i]);
        if (!editor || !doomed.count(editor->m_parameter))
            continue;
        // Its menus, slider and graph are bound to the parameter.
        editor->RemoveComponents();
        editor->m_parameter = nullptr;
        // The graph keeps its own pointer, so it is cleared too and the graph's Render returns
        // early.
        editor->m_graph.m_parameter = nullptr;
        editor->Close();
    }
}
