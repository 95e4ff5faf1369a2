// The tooltip over the world: what lies under the cursor, the room's unmet
// requirements and the jobs of the cell.
#include <cstdio>
#include <string>

#include "app.h"
#include "dialog/dialog_manager.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/interface.h"
#include "math/colour.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "text/language_table.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/facilities/cctv.h"
#include "world/facilities/cctv_monitor.h"
#include "world/material_library.h"
#include "world/people/administrator.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/people/status_effect.h"
#include "world/people/visitation_system.h"
#include "world/people/visitor.h"
#include "world/room.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/stack.h"
#include "world/work/construction_system.h"
#include "world/work/research_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

using Style = AppDialogRenderer::TooltipStyle;

// The popup is placed this many pixels to the right of the mouse, at the mouse's height.
constexpr float kPopupOffsetX = 40.0f;
constexpr Colour kRed(255, 0, 0, 255);
constexpr Colour kGreen(0, 255, 0, 255);
constexpr Colour kAmber(255, 200, 0, 255);
constexpr Colour kBrightGreen(50, 255, 50, 255);
constexpr Colour kDim(200, 200, 200, 255);
constexpr Colour kPropertyColour(220, 220, 255, 255);
constexpr float kWarningSize = 20.0f;
constexpr float kHeadingSize = 22.0f;
constexpr float kListSize = 16.0f;
// A living entity damaged above this value reads "Seriously injured"; at or below it, "Injured".
constexpr float kSeriousDamage = 0.5f;
// Damage is shown only above this value.
constexpr float kShownDamage = 0.1f;
// Only this many low bits of an object's properties are listed in debug mode.
constexpr int kNumObjectProperties = 10;
// This is the limit up to which TimeLeft shows minutes only.
constexpr float kMinutesPerHour = 60.0f;

// The popup as the sections fill it, made only once one has a line to show.
class PopupLines
{
public:
    // False when the popup is not due for a rebuild: the frame changes nothing.
    bool Begin()
    {
        // Once the popup is obtained, later calls return true without clearing it again, so each
        // section appends to the lines already added.
        if (m_popup)
            return true;
        m_popup = RichTextPopup::GetOrCreatePopup();
        // When not ready, the popup is left as it is and m_stale is set. Callers test Stale and
        // stop adding lines for the frame.
        if (!m_popup->ReadyForUpdate())
        {
            m_stale = true;
            return false;
        }
        m_popup->Clear();
        return true;
    }
    bool Stale() const { return m_stale; }
    RichTextPopup* Popup() const { return m_popup; }

    void Add(const LString& text, Style style) { m_popup->AddLine(text, style); }
    void Add(const LString& text, const Colour& colour, float size) { m_popup->AddLine(text, colour, size); }
    void Add(const std::string& text, const Colour& colour, float size) { Add(MakeLString(text), colour, size); }
    void Phrase(const std::string& key, Style style) { Add(LookupGlobalPhrase(key), style); }
    void Phrase(const std::string& key, const Colour& colour, float size) { Add(LookupGlobalPhrase(key), colour, size); }
    void Blank(float height) { m_popup->AddBlankLine(height); }

private:
    // This stays null until some section has a line to add, so a frame with nothing to show never
    // touches the popup.
    RichTextPopup* m_popup = nullptr;
    // Once set, this stays set for the rest of the frame.
    bool m_stale = false;
};

// snprintf truncates anything longer than 63 characters.
std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

LString ObjectName(int type)
{
    return MaterialLibrary::GetObject(type).m_displayName;
}

// Ten marks, one for every tenth of the charge, then the need's name; a
// need at its full charge shouts.
LString NeedLine(const EntityNeed& need)
{
    // k runs over 0, 10, ... 90 and gives one mark for each step the charge has reached. For
    // example, a charge of 35 gives four '+' then six spaces, and a charge of 0 still gives one
    // '+'.
    std::string text;
    for (int k = 0; k < 100; k += 10)
        text += need.m_charge >= static_cast<float>(k) ? '+' : ' ';
    text += ' ';
    text += EntityNeedsLibrary::GetNeed(need.m_type).m_name;
    LString line = MakeLString(text);
    if (need.m_charge >= NeedsSystem::MaxCharge)
        strupr(line);
    return line;
}

void AddNeeds(PopupLines& lines, const Prisoner& prisoner)
{
    lines.Add(MakeLString("=[Needs]="), White, kHeadingSize);
    // Hidden needs are skipped. So are needs below their action point, unless the need is the
    // current or secondary action.
    int secondary = -1;
    const int current = prisoner.m_needs.DetermineCurrentActionNeed(secondary);
    for (const EntityNeed& need : prisoner.m_needs.m_needs)
    {
        if (EntityNeedsLibrary::GetNeed(need.m_type).m_hidden)
            continue;
        const bool acting = need.m_type == current || need.m_type == secondary;
        if (need.m_charge < need.ActionPoint() && !acting)
            continue;
        const bool falling = need.m_previousCharge > need.m_charge;
        Colour colour = acting || falling ? kBrightGreen : Colour(200, 200, 200, 200);
        // Alpha grows with the charge. For example, a charge of 60 gives 210.
        colour.m_a = static_cast<unsigned char>(static_cast<int>(150.0f + need.m_charge));
        lines.Add(NeedLine(need), colour, kListSize);
    }
}

// " 60m" up to an hour, " 1h 15m" beyond.
std::string TimeLeft(float minutes)
{
    if (minutes <= kMinutesPerHour)
        return Format(" %dm", static_cast<int>(minutes));
    // Minutes are truncated first. For example, 90.9 gives " 1h 30m".
    const int whole = static_cast<int>(minutes);
    char text[32];
    std::snprintf(text, sizeof(text), " %dh %02dm", whole / 60, whole % 60);
    return text;
}

void AddMisconduct(PopupLines& lines, World& world, const Prisoner& prisoner)
{
    // Nothing is shown unless the report has outstanding misconduct. Only unpunished entries are
    // listed, followed by each punishment with time left, the current one marked ACTIVE.
    const MisconductReport* report = world.m_misconductSystem->GetReport(&prisoner);
    if (!report || !report->HasOutstandingMisconduct())
        return;
    lines.Add(MakeLString("=[Misconduct]="), White, kHeadingSize);
    for (int i = 0; i < report->m_entries.Size(); ++i)
    {
        const MisconductEntry* entry = report->m_entries[i];
        if (!entry->m_punished)
            lines.Add(MakeLString(" ") + MisconductSystem::GetReportNameTranslated(entry->m_type), kDim, kListSize);
    }
    for (int punishment = PunishmentNone; punishment < NumPunishments; ++punishment)
    {
        const float left = report->m_punishmentTimes[punishment];
        if (left <= 0.0f)
            continue;
        std::string text = "+ " + MisconductSystem::GetPunishmentName(punishment) + TimeLeft(left);
        if (punishment == report->m_currentPunishment)
            text += "  ACTIVE";
        lines.Add(text, kBrightGreen, kWarningSize);
    }
    lines.Blank(20.0f);
}

void AddStatusEffects(PopupLines& lines, const Prisoner& prisoner)
{
    // The heading is added only before the first effect found, and the gap only after at least one
    // effect.
    bool any = false;
    for (int effect = 0; effect < NumStatusEffects; ++effect)
    {
        if (!prisoner.m_statusEffects.HasStatusEffect(effect))
            continue;
        if (!any)
            lines.Phrase("status_effect_title", White, kHeadingSize);
        any = true;
        const bool increasing = prisoner.m_statusEffects.IsEffectIncreasing(effect);
        lines.Add(prisoner.m_statusEffects.GetEffectLine(effect), increasing ? kBrightGreen : White,
                  increasing ? kWarningSize : kListSize);
    }
    if (any)
        lines.Blank(20.0f);
}

// The first line is the name and age. A dead prisoner shows nothing more. An incapacitated one
// skips the action, job and needs lines but still shows misconduct and effects.
void AddPrisoner(PopupLines& lines, World& world, const Prisoner& prisoner)
{
    const Biography& bio = prisoner.m_bio;
    lines.Add(MakeLString(bio.m_forename + " " + bio.m_surname + ", " + Format("%d", static_cast<int>(bio.m_age))),
              Style::TooltipEmphasis);
    if (prisoner.IsDead())
        return;
    if (!prisoner.IsIncapacitated())
    {
        const LString doing = prisoner.m_needs.GetActionCaption();
        if (!doing.empty())
            lines.Add(doing, kBrightGreen, 23.0f);
        if (const WorkQueueItem* job = world.m_workQueue->LookupJob(prisoner.m_jobId))
            lines.Add(job->GetDescription(), Style::TooltipEmphasis);
        lines.Blank(15.0f);
        // Needs are listed only once mental health research is done and active. Otherwise a
        // placeholder line is shown.
        if (world.m_researchSystem->IsResearchedAndActivated(ResearchSystem::ItemMentalHealth))
            AddNeeds(lines, prisoner);
        else
            lines.Add(MakeLString("(??? Psychology ??" "?)"), Style::TooltipBody);
    }
    lines.Blank(20.0f);
    AddMisconduct(lines, world, prisoner);
    AddStatusEffects(lines, prisoner);
}

void AddVisitor(PopupLines& lines, World& world, Visitor& visitor)
{
    // Nothing is shown when the arranged prisoner can't be found.
    const Visitation& visit = world.m_visitationSystem->GetArrangement(visitor.m_id);
    const auto* prisoner = dynamic_cast<const Prisoner*>(world.GetObject(visit.m_prisoner));
    if (!prisoner)
        return;
    lines.Add(MakeLString(prisoner->m_bio.m_surname + "'s " + FamilyMember::GetTypeName(visitor.m_identity.m_type)),
              Style::TooltipEmphasis);
    lines.Add(MakeLString(Format("Age : %d", static_cast<int>(visitor.m_identity.m_age))), Style::TooltipEmphasis);
}

// What the object is and does, by its type.
void AddObjectState(PopupLines& lines, World& world, WorldObject& object)
{
    // Each listed type returns after its own lines. Only the other types reach the administrator
    // office check below.
    switch (object.m_type)
    {
    case WorldObject::TypeBox:
        if (const auto* box = dynamic_cast<const Container*>(&object))
            lines.Add(ReplaceFlags(LookupGlobalPhrase("box_contents"), 'X', ObjectName(box->m_contents)),
                      Style::TooltipEmphasis);
        return;
    case WorldObject::TypeStack:
        if (const auto* stack = dynamic_cast<const Stack*>(&object))
            lines.Add(ReplaceFlags(LookupGlobalPhrase("stack_contents"), 'X', ObjectName(stack->m_contents), 'Y',
                                   MakeLString(Format("%d", stack->m_quantity))),
                      Style::TooltipEmphasis);
        return;
    case WorldObject::TypeEntityWorkman:
    case WorldObject::TypeEntityGuard:
    case WorldObject::TypeEntityCook:
    case WorldObject::TypeEntityGardener:
    case WorldObject::TypeEntityJanitor:
        if (const auto* worker = dynamic_cast<const Entity*>(&object))
        {
            if (const WorkQueueItem* job = world.m_workQueue->LookupJob(worker->m_jobId))
                lines.Add(job->GetDescription(), Style::TooltipEmphasis);
        }
        return;
    case WorldObject::TypeEquipment:
        if (const auto* equipment = dynamic_cast<const Equipment*>(&object))
            lines.Add(MaterialLibrary::GetEquipment(equipment->m_equipmentType).m_displayName, Style::TooltipEmphasis);
        return;
    case WorldObject::TypeCctv:
        if (const auto* camera = dynamic_cast<const Cctv*>(&object); camera && camera->m_on && !camera->m_active)
        {
            lines.Phrase("object_inactive", kRed, kWarningSize);
            lines.Phrase("object_cctv_moremonitors", kRed, kWarningSize);
        }
        return;
    case WorldObject::TypeCctvMonitor:
        if (const auto* monitor = dynamic_cast<const CctvMonitor*>(&object);
            monitor && monitor->m_on && !monitor->m_guardFound)
        {
            lines.Phrase("object_inactive", kRed, kWarningSize);
            lines.Phrase("object_cctvmonitor_needsguards", kRed, kWarningSize);
        }
        return;
    case WorldObject::TypeEntityVisitor:
        if (auto* visitor = dynamic_cast<Visitor*>(&object))
            AddVisitor(lines, world, *visitor);
        return;
    case WorldObject::TypeEntityPrisoner:
        if (const auto* prisoner = dynamic_cast<const Prisoner*>(&object))
            AddPrisoner(lines, world, *prisoner);
        return;
    default:
        break;
    }
    if (const auto* administrator = dynamic_cast<const Administrator*>(&object);
        administrator && WorldObject::IsAdministrator(object.m_type) && !administrator->HasOffice())
        lines.Phrase("administrator_requiresoffice", kRed, kWarningSize);
}

// Non-entities show a percentage. For example, damage 0.37 gives "37% Damaged". Entities show
// their state instead of a number.
std::string DamageText(const WorldObject& object)
{
    const auto* entity = dynamic_cast<const Entity*>(&object);
    if (!entity || !WorldObject::IsEntity(object.m_type))
        return Format("%d%% Damaged", static_cast<int>(100.0f * object.m_damage));
    if (entity->IsDead())
        return "Dead";
    if (entity->IsIncapacitated())
        return "Unconcious";
    return object.m_damage > kSeriousDamage ? "Seriously injured" : "Injured";
}

// Green means in progress, red means queued but blocked by failure, and amber means queued.
const Colour& JobColour(const WorkQueueItem& job)
{
    if (job.m_inProgress)
        return kGreen;
    return job.FailureBlocked() ? kRed : kAmber;
}

void AddHoveredObject(PopupLines& lines, World& world, WorldObject& object, bool debug)
{
    // The title is added only once the popup is ready. A popup not due for a rebuild leaves this
    // section empty.
    if (!lines.Begin())
        return;
    // Props and actors show their own name. Every other object shows its type's display name.
    const bool named = object.m_type == WorldObject::TypeProp || object.m_type == WorldObject::TypeEntityActor;
    lines.Add(named ? MakeLString(object.m_name) : ObjectName(object.m_type), Style::TooltipTitle);
    if (debug)
    {
        lines.Blank(10.0f);
        const int properties = MaterialLibrary::GetObject(object.m_type).m_properties;
        for (int bit = 0; bit < kNumObjectProperties; ++bit)
        {
            if (properties & (1 << bit))
                lines.Add(MakeLString(MaterialLibrary::s_objectPropertyNames[bit]), kPropertyColour, kListSize);
        }
    }
    AddObjectState(lines, world, object);
    if (object.m_damage > kShownDamage)
        lines.Add(DamageText(object), kRed, kWarningSize);

    LList<int> jobs;
    // These are the jobs tied to this object, each listed with the colour of its state.
    world.m_workQueue->LookupJobs(object.m_id, jobs);
    for (int i = 0; i < jobs.Size(); ++i)
    {
        if (const WorkQueueItem* job = world.m_workQueue->LookupJob(jobs[i]))
            lines.Add(ReplaceFlags(LookupGlobalPhrase("object_todo"), 'X', job->GetDescription()), JobColour(*job),
                      kWarningSize);
    }
}

void AddRoomRequirements(PopupLines& lines, const Room& room)
{
    // Rooms whose requirements all pass add nothing and leave the popup untouched.
    if (!room.m_requirementsFailed || !lines.Begin())
        return;
    lines.Add(MakeLString("=[Room Requirements]="), White, 20.0f);
    const ZoneTemplate& zone = MaterialLibrary::GetZone(room.m_roomType);
    for (int i = 0; i < ZoneTemplate::MaxRequirements; ++i)
    {
        const ZoneRequirement& requirement = zone.m_requirements[i];
        // Unused requirement slots are skipped. Each remaining slot shows its stored pass or fail
        // result.
        if (requirement.m_type == ZoneRequirement::TypeNone)
            continue;
        const bool passed = room.m_requirementResults[i];
        lines.Add((passed ? MakeLString("[PASSED] ") : MakeLString("[FAILED] ")) + requirement.ToString(),
                  passed ? kGreen : kRed, 15.0f);
    }
}

void AddCellJob(PopupLines& lines, World& world, const WorkQueueItem& job)
{
    // A job in progress never counts as blocked, even when its failure state is set.
    const bool blocked = !job.m_inProgress && job.FailureBlocked();
    const char* state = job.m_inProgress ? "job_inprogress" : blocked ? "job_blocked" : "job_queued";
    lines.Phrase(state, JobColour(job), 25.0f);
    lines.Add(job.GetDescription(), White, kWarningSize);
    if (blocked)
    {
        lines.Add(WorkQueueItem::GetFailureReason(job.m_failureReason), White, 15.0f);
    }
    else if (job.RequiresMaterials() && !job.HasMaterialsAssigned())
    {
        const int resource = WorkQueue::DetermineResourceRequired(&job);
        // The awaiting-materials line appears only when no object of the needed resource exists
        // anywhere in the world.
        if (resource >= 0 && world.CountObjectsOfType(resource) < 1)
            lines.Phrase("job_awaitingmaterials", Style::TooltipBody);
    }
    if (job.m_numFails > 0)
        lines.Add(Format("Failed %d times", job.m_numFails), White, 15.0f);
}

}  // namespace

// The sections run in order: hovered object, room requirements, then cell jobs. Each one opens the
// popup on demand. After each section, a stale popup ends the frame so the half-built popup is not
// finished. When no section had lines, no popup was obtained and nothing is finished or moved.
void Interface::UpdateAndRender_Popup(bool showCellJobs, bool showObject, bool showRoom)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !g_dialogManager)
        return;
    PopupLines lines;
    WorldObject* hovered = world->GetObject(m_hover);
    if (showObject && hovered)
        AddHoveredObject(lines, *world, *hovered, g_app->m_worldRenderer.m_debug);
    if (lines.Stale())
        return;

    const int cellX = static_cast<int>(m_mousePos.x);
    const int cellY = static_cast<int>(m_mousePos.y);
    // The sign test comes before the cast, because truncation would put a position such as -0.5
    // into cell 0.
    const bool onMap = m_mousePos.x >= 0.0f && m_mousePos.y >= 0.0f && world->ValidCell(cellX, cellY);
    if (showRoom && onMap)
    {
        if (const Room* room = world->GetCell(cellX, cellY)->GetRoom())
            AddRoomRequirements(lines, *room);
    }
    if (lines.Stale())
        return;

    if (showCellJobs && onMap)
    {
        LList<int> jobs;
        world->m_workQueue->LookupJobs(cellX, cellY, jobs, true);
        // The popup is opened only when the cell has jobs.
        if (jobs.Size() > 0 && lines.Begin())
        {
            lines.Blank(14.0f);
            for (int i = 0; i < jobs.Size(); ++i)
            {
                if (const WorkQueueItem* job = world->m_workQueue->LookupJob(jobs[i]))
                    AddCellJob(lines, *world, *job);
            }
            lines.Phrase("job_rightclicktocancel", Style::TooltipEmphasis);
        }
        else if (jobs.Size() == 0 && !m_hover.IsValid() && m_mode != ModePlanning && m_mode != ModeDesignation &&
                 world->m_constructionSystem->AreFoundationsInProgress(cellX, cellY, nullptr) && lines.Begin())
        {
            lines.Phrase("interface_foundationsinprogress", kAmber, 25.0f);
            lines.Phrase("job_rightclicktocancel", Style::TooltipEmphasis);
            lines.Blank(10.0f);
        }
    }

    RichTextPopup* popup = lines.Popup();
    if (!popup || lines.Stale())
        return;
    popup->Finished();
    if (g_inputManager)
        popup->SetPosition(static_cast<float>(g_inputManager->m_mouseX) + kPopupOffsetX,
                           static_cast<float>(g_inputManager->m_mouseY));
}

// Four rows are drawn from 200 px above the screen bottom, 20 px apart. Each shows one bar per
// counted item, 6 px apart. Hungry counts prisoners whose food need is at or above its action
// point. "(INSUFFICIENT)" is drawn below the rows when meals are fewer than hungry prisoners.
void Interface::RenderFoodStatus()
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !g_renderer)
        return;
    struct Row
    {
        const char* label;
        int count;
        Colour colour;
    };
    int hungry = 0;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        // Slots that fail ValidIndex, and objects that are not prisoners, are skipped.
        const auto* prisoner = world->m_objects.ValidIndex(i) ? dynamic_cast<Prisoner*>(world->m_objects[i]) : nullptr;
        const EntityNeed* food = prisoner ? prisoner->m_needs.GetNeed(EntityNeedsLibrary::NeedFood) : nullptr;
        if (food && food->m_charge >= food->ActionPoint())
            ++hungry;
    }
    const int meals = world->CountObjectsOfType(WorldObject::TypeMeal);
    const Row rows[] = {
        {"Hungry: ", hungry, Colour(255, 100, 100, 255)},
        {"Meals:", meals, Colour(100, 255, 100, 255)},
        {"Cooking:", world->CountObjectsOfType(WorldObject::TypeIngredientsCooking), Colour(255, 200, 0, 255)},
        {"Ingreds:", world->CountObjectsOfType(WorldObject::TypeIngredients), Colour(200, 200, 255, 255)},
    };
    float y = ScreenHeight() - 200.0f;
    for (const Row& row : rows)
    {
        g_renderer->Text(30.0f, y, White, 15.0f, MakeLString(row.label));
        for (int k = 0; k < row.count; ++k)
            g_renderer->Text(130.0f + 6.0f * static_cast<float>(k), y, row.colour, 20.0f, MakeLString("|"));
        y += 20.0f;
    }
    if (meals < hungry)
        g_renderer->Text(30.0f, y, kRed, 15.0f, MakeLString("(INSUFFICIENT)"));
}
