/*
 * Shows the paper sheet for one world object, known only by its ObjectId. Subject looks the object
 * up again on every call, so the sheet closes itself once the object has left the world.
 * CreateComponents loads the layout, then BuildActionList fills m_actions from the interface's
 * valid actions and sizes the "Actions" list so that each list row maps to one entry. RenderEvent
 * draws each component by its type or name: action rows, "Title", "Info" and "Show". InputEvent
 * turns left clicks into interface actions or camera-follow toggles.
 */
#include "interface/biography_window.h"

#include <algorithm>
#include <string>

#include "app.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "interface/interface.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

constexpr const char* kPaperImage = "papersheet.bmp";
constexpr float kActionRowHeight = 18.0f;
constexpr float kTitleRuleWidth = 5.0f;
constexpr float kGripSize = 15.0f;
const Colour kGripColour(255, 255, 255, 100);
const Colour kFollowColour(0, 255, 0, 100);
const Colour kReasonColour(255, 0, 0, 255);
const Colour kStatusColour(0, 155, 0, 255);
const Colour kPrisonerInfoColour(50, 50, 155, 255);
constexpr float kObjectInfoSize = 15.0f;
// The status texts take the right part of an action row.
constexpr float kStatusShare = 0.3f;
// DoorModeNormal, the first of the door modes.
constexpr int kFirstDoorMode = 9;
// Values returned by GetActionStatus that RenderAction marks in green: kStatusOrdered shows the
// "job_inprogress" phrase and kStatusCurrentMode shows the "biography_selected" phrase.
constexpr int kStatusOrdered = 1;
constexpr int kStatusCurrentMode = 2;

Interface* TheInterface()
{
    // Null when there is no app, and every caller checks for this before using the interface.
    return g_app ? &g_app->m_interface : nullptr;
}

// The data name of the object type, as the library spells it.
LString TemplateName(int type)
{
    return MakeLString(MaterialLibrary::GetObject(type).m_name);
}

}  // namespace

BiographyWindow::BiographyWindow(const ObjectId& id) : m_objectId(id) {}

WorldObject* BiographyWindow::Subject() const
{
    // Looked up by id on each call instead of keeping a pointer, so a removed object gives null
    // rather than a dangling pointer.
    World* world = TheWorld();
    return world ? world->GetObject(m_objectId) : nullptr;
}

void BiographyWindow::CreateComponents()
{
    // The layout comes first because BuildActionList needs the "Actions" component that it
    // creates.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    BuildActionList();
}

void BiographyWindow::BuildActionList()
{
    // Rebuilt from scratch, so calling it again never duplicates rows.
    m_actions.clear();
    if (Interface* ui = TheInterface())
    {
        // For example, if actions 3, 9 and 10 are valid, m_actions becomes {3, SeparatorRow, 9,
        // 10}, and list row 1 is the gap.
        for (int action = 0; action < Interface::NumActions; ++action)
        {
            if (!ui->IsValidAction(action, m_objectId))
                continue;
            // The door modes stand apart from the work orders.
            if (action == kFirstDoorMode)
                m_actions.push_back(SeparatorRow);
            m_actions.push_back(action);
        }
    }
    auto* list = dynamic_cast<SelectionList*>(GetComponent("Actions"));
    if (!list)
        return;
    // The old rows are removed before the count and height change, and are then recreated, so the
    // list always has exactly m_actions.size() rows.
    list->RemoveSelectionList();
    list->m_numItems = static_cast<int>(m_actions.size());
    list->m_itemHeight = kActionRowHeight;
    list->CreateSelectionList();
}

int BiographyWindow::ActionAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_actions.size()) ? m_actions[index] : -1;
}

void BiographyWindow::Render()
{
    if (!g_renderer)
        return;
    // The paper image is stretched over the whole window; without it only the grip can be drawn.
    if (Image* paper = g_resource ? g_resource->GetImage(kPaperImage) : nullptr)
        g_renderer->Blit(paper, m_x, m_y, m_w, m_h, White);
    int windowId = -1;
    int componentId = -1;
    if (g_dialogManager)
        g_dialogManager->LookUnderMouse(windowId, componentId);
    // The resize grip is drawn only while this window is the one under the mouse: a 15-pixel right
    // triangle in the bottom-right corner.
    if (windowId == m_id)
    {
        const float right = m_x + m_w;
        const float bottom = m_y + m_h;
        g_renderer->Triangle(right, bottom, right - kGripSize, bottom, right, bottom - kGripSize, kGripColour);
    }
}

void BiographyWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    const DialogComponent* component = event->m_component;
    // Whole pixels, as the sheet is laid out.
    const auto x = static_cast<float>(static_cast<int>(event->m_x));
    const auto y = static_cast<float>(static_cast<int>(event->m_y));
    const auto w = static_cast<float>(static_cast<int>(component->m_w));
    const auto h = static_cast<float>(static_cast<int>(component->m_h));

    if (component->m_type == DialogComponent::TypeSelectionListItem)
    {
        // List rows are mapped through m_actions; separator rows reach RenderAction, which skips
        // them.
        const int action = ActionAt(static_cast<const SelectionListItem*>(component)->GetIndex());
        if (action != -1)
            RenderAction(action, x, y, w, h);
    }
    else if (component->m_name == "Title")
        RenderTitle(x, y, w, h);
    else if (component->m_name == "Info")
    {
        // A vanished subject closes the sheet, and the type check here is what makes the static
        // cast in RenderInfo_Prisoner valid.
        const WorldObject* object = Subject();
        if (!object)
            Close();
        else if (object->m_type == WorldObject::TypeEntityPrisoner)
            RenderInfo_Prisoner(x, y, w, h);
        else
            RenderInfo_Object(x, y, w, h);
    }
    else if (component->m_name == "Show")
    {
        const Interface* ui = TheInterface();
        // The "Show" button is filled green while the camera follows this object.
        if (ui && g_renderer && ui->m_tracked == m_objectId)
            g_renderer->RectFill(x, y, w, h, kFollowColour);
    }
}

void BiographyWindow::RenderTitle(float x, float y, float w, float h)
{
    const WorldObject* object = Subject();
    if (!object)
    {
        Close();
        return;
    }
    if (!g_renderer)
        return;
    const LString name = TemplateName(object->m_type);
    g_renderer->TextInBox(x, y, w, h, Black, h, false, name);
    // The rule under the title is as long as the text is wide at height h, clamped at zero.
    const float width = std::max(0.0f, g_renderer->TextWidth(name, h));
    g_renderer->Line(x, y + h, x + width, y + h, Black, kTitleRuleWidth);
}

void BiographyWindow::RenderInfo_Prisoner(float x, float y, float w, float)
{
    const auto* prisoner = static_cast<const Prisoner*>(Subject());
    if (!prisoner || !g_renderer)
        return;
    const Biography& bio = prisoner->m_bio;
    // Sizes scale with the panel width; for w = 300 the name is 21 high and every line advances
    // 18.
    const float nameSize = 0.07f * w;
    const float lineHeight = 0.06f * w;
    float lineY = y;
    // Every line stands one line height below the last, whatever its size.
    auto line = [&](float size, const std::string& text) {
        g_renderer->Text(x, lineY, kPrisonerInfoColour, size, MakeLString(text));
        // The next line's top is truncated to a whole pixel.
        lineY = static_cast<float>(static_cast<int>(lineY + lineHeight));
    };

    line(nameSize, bio.m_surname + ", " + bio.m_forename);
    line(lineHeight, ToString("Prisoner #%d", prisoner->m_id.m_index));
    line(lineHeight, ToString("Age : %d", static_cast<int>(bio.m_age)));
    std::string traits = "Traits  :";
    for (int trait = 0; trait < Biography::NumCriminalTraits; ++trait)
    {
        // Traits are bit flags, so trait t is tested as 1 << t; each name found gets a trailing
        // comma.
        if (bio.HasTrait(1 << trait))
            traits += std::string(Biography::s_criminalTraitNames[trait]) + ",";
    }
    line(0.6f * lineHeight, traits);
    // Unserved convictions are listed from the front, and the list stops at the first served one.
    for (int i = 0; i < bio.m_convictions.Size() && !bio.m_convictions[i]->m_served; ++i)
    {
        const Conviction& conviction = *bio.m_convictions[i];
        line(0.8f * lineHeight, ToString("Convicted of %s (pleaded %s)", conviction.m_crime.c_str(),
                                         conviction.m_plea ? "Guilty" : "Not Guilty"));
    }
    line(lineHeight, ToString("Sentenced to %d years in jail", bio.m_sentence));
    line(lineHeight, ToString("Elligable for parole after %d years", bio.m_parole));
    line(lineHeight, ToString("Served %2.1f years", bio.m_served));
    // Priors appear only when there are at least two convictions.
    if (bio.m_convictions.Size() < 2)
        return;
    std::string priors = "Priors: ";
    // Only served convictions count as priors, each followed by ", ".
    for (int i = 0; i < bio.m_convictions.Size(); ++i)
    {
        if (bio.m_convictions[i]->m_served)
            priors += bio.m_convictions[i]->m_crime + ", ";
    }
    line(0.6f * lineHeight, priors);
}

void BiographyWindow::RenderInfo_Object(float x, float y, float, float)
{
    const WorldObject* object = Subject();
    if (!object)
    {
        Close();
        return;
    }
    LString text;
    // Only boxes, stacks and equipment get a line; for any other type the text stays empty and
    // nothing is drawn.
    if (object->m_type == WorldObject::TypeBox)
        text = MakeLString("Contents : ") + TemplateName(static_cast<const Container*>(object)->m_contents);
    else if (object->m_type == WorldObject::TypeStack)
    {
        const auto* stack = static_cast<const Stack*>(object);
        text = MakeLString(ToString("Contents : %s x %d", MaterialLibrary::GetObject(stack->m_contents).m_name.c_str(),
                                    stack->m_quantity));
    }
    else if (object->m_type == WorldObject::TypeEquipment)
        text = MakeLString(
            MaterialLibrary::GetEquipment(static_cast<const Equipment*>(object)->m_equipmentType).m_name);
    if (!text.empty() && g_renderer)
        g_renderer->Text(x, y, Black, kObjectInfoSize, text);
}

void BiographyWindow::RenderAction(int action, float x, float y, float w, float h)
{
    const Interface* ui = TheInterface();
    if (action == SeparatorRow || !ui || !g_renderer)
        return;
    // For h = 18, the bullet is a 9-pixel square whose top is at y + 9 - 4.5, which centres it on
    // the row; the name starts 10.8 pixels right of x.
    const float bullet = 0.5f * h;
    const float textSize = 0.8f * h;
    g_renderer->RectFill(x, y + static_cast<float>(static_cast<int>(h) / 2) - bullet / 2.0f, bullet, bullet, Black);
    const float nameX = x + 1.2f * bullet;
    g_renderer->TextInBox(nameX, y, x + w - nameX, h, Black, textSize, false,
                          MakeLString(Interface::GetActionName(action)));

    // The status column is the right 30% of the row; for w = 200 it starts at x + 140 and is 60
    // wide.
    const float statusX = x + w - kStatusShare * w;
    std::string reason;
    const int status = ui->GetActionStatus(action, m_objectId, reason);
    // The red reason and the green status go into the same box, and both are drawn when both
    // apply.
    if (!reason.empty())
        g_renderer->TextInBox(statusX, y, kStatusShare * w, h, kReasonColour, textSize, false, MakeLString(reason));
    if (status == kStatusOrdered || status == kStatusCurrentMode)
        g_renderer->TextInBox(statusX, y, kStatusShare * w, h, kStatusColour, textSize, false,
                              LookupGlobalPhrase(status == kStatusOrdered ? "job_inprogress" : "biography_selected"));
}

void BiographyWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const DialogComponent* component = GetComponent(event->m_componentId);
    Interface* ui = TheInterface();
    // HasShutdown is checked after the base handler, which may have closed the window.
    if (!component || !ui || !event->LeftClick() || HasShutdown())
        return;
    if (component->m_type == DialogComponent::TypeSelectionListItem)
    {
        const int action = ActionAt(static_cast<const SelectionListItem*>(component)->GetIndex());
        if (action != -1)
            ui->PerformAction(action, m_objectId);
    }
    else if (component->m_name == "Show")
        ui->SetCameraTrack(ui->m_tracked == m_objectId ? ObjectId() : m_objectId);
}
