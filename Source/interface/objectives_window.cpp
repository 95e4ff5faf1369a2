/*
 * Draws the objectives sheet and its list each frame, straight from the world's objective system.
 * Render lays down the paper to the current m_h, while RenderOverlay calls RenderObjectives and
 * stores the list's total height as the new m_h. RenderObjectives stacks each visible objective
 * drawn by RenderObjective, which draws box, title, progress, money and deadline, then adds a
 * panel from the Render_ function chosen by the objective's type. Every piece returns its height
 * so the caller can move down. The helpers PanelLines and GlyphRow draw panel text and glyph runs
 * and keep the counts those heights need.
 */
#include "interface/objectives_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialog/dialog_manager.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "interface/hud_windows.h"
#include "math/math_utils.h"
#include "render/app_dialog_renderer.h"
#include "render/multi_line_text.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/people/entity_needs_library.h"
#include "world/people/intake_system.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/people/visitation_system.h"
#include "world/security/misconduct_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{

constexpr const char* kHandwriting = "handwriting";
constexpr const char* kPaper = "papersheet.bmp";
constexpr Colour kPaperTint(255, 255, 255, 200);
// Side of the resize grip, a right triangle drawn in the sheet's bottom right corner.
constexpr float kGripSize = 15.0f;
constexpr Colour kGripColour(255, 255, 255, 100);
constexpr Colour kHoverFill(255, 255, 255, 100);

constexpr float kSheetPadding = 5.0f;
// Text size of the to-do counter at the top; kListTop keeps the first objective clear of it.
constexpr float kCounterSize = 30.0f;
constexpr float kListTop = 35.0f;
constexpr float kTopLevelGap = 5.0f;
constexpr float kListBottom = 15.0f;

constexpr float kTitleSize = 18.0f;
constexpr float kTitleWrapMargin = 10.0f;
constexpr float kTitleExtra = 4.0f;
constexpr float kSubIndent = 20.0f;
constexpr float kSubBox = 9.24f;
constexpr float kSubLine = 15.3f;
constexpr float kTopBox = 14.0f;
constexpr float kTopLine = 18.0f;
constexpr Colour kBoxColour(0, 0, 0, 200);
constexpr Colour kSubTextColour(50, 50, 50, 255);
// Alpha given to inactive top-level titles; sub-objectives are drawn in kSubTextColour instead,
// which replaces this alpha.
constexpr int kInactiveAlpha = 127;
constexpr Colour kProgressColour(0, 50, 0, 255);
// Progress text starts this far left of the row's right edge.
constexpr float kProgressRight = 50.0f;
constexpr Colour kMoneyColour(100, 0, 0, 255);
constexpr float kRightMargin = 10.0f;
constexpr Colour kDeadlineColour(150, 0, 0, 255);
constexpr Colour kDeadlineFlash(255, 0, 0, 100);
// In seconds of dialog time; the flash is on for the first half of each period.
constexpr double kFlashPeriod = 0.5;
constexpr int kFlashMinutes = 4;
constexpr int kFlashHours = 2;
constexpr float kTooltipGap = 10.0f;
constexpr float kBlankLine = 10.0f;

// The panels of the daily objectives.
constexpr float kPanelIndent = 20.0f;
constexpr float kPanelLine = 15.3f;
constexpr Colour kPanelColour(50, 50, 50, 255);
constexpr float kGlyphGap = 10.0f;
// Width held back from the glyph row, beside the caption, before the rest is shared among the
// prisoners.
constexpr float kGlyphRowMargin = 40.0f;
// Without a prisoner to share the row among, glyphs keep their widest spacing.
constexpr float kMaxGlyphSpacing = 5.0f;
constexpr Colour kHungry(220, 0, 0, 255);
constexpr Colour kFed(0, 220, 0, 255);
constexpr float kNameIndent = 40.0f;
// 36 hours per year of sentence: a prisoner with half a year left shows 18 hrs.
constexpr float kYearsToHours = 2160.0f / 60.0f;

LString Phrase(const std::string& key)
{
    return LookupGlobalPhrase(key);
}

// The same key with "_description" appended names the tooltip body, so an objective named "x" uses
// "objective_x" and "objective_x_description".
std::string TitleKey(const Objective& objective)
{
    return "objective_" + objective.m_name;
}

// Lines of a panel, one under the other.
class PanelLines
{
public:
    // The panel indent is added once here, and Add's indent comes on top of it; Height counts only
    // the lines added, so an empty panel takes no room.
    PanelLines(float x, float y) : m_x(x + kPanelIndent), m_y(y) {}
    void Add(const LString& text, float indent = 0.0f)
    {
        g_renderer->Text(m_x + indent, m_y + m_count * kPanelLine, kPanelColour, kPanelLine, text);
        ++m_count;
    }
    float Height() const { return m_count * kPanelLine; }

private:
    float m_x;
    float m_y;
    int m_count = 0;
};

// A row of glyphs: each run continues where the last one stopped.
class GlyphRow
{
public:
    GlyphRow(float x, float y, float spacing) : m_x(x), m_y(y), m_spacing(spacing) {}
    // m_index carries over between runs, so with spacing 5 a run of 3 fills offsets 0, 5 and 10
    // and a following run of 2 goes on at 15 and 20.
    void Run(int count, const char* glyph, const Colour& colour)
    {
        const LString text = MakeLString(glyph);
        for (int i = 0; i < count; ++i, ++m_index)
            g_renderer->Text(m_x + m_index * m_spacing, m_y, colour, kPanelLine, text);
    }

private:
    float m_x;
    float m_y;
    float m_spacing;
    int m_index = 0;
};

// Deadlines flash in the first five minutes of each of their last three hours.
bool DeadlineFlashes(int hours, int minutes)
{
    // Both values come from the time left, so with 124 minutes left (2h 4m) it flashes, but with
    // 125 (2h 5m) or 180 (3h 0m) it does not.
    return minutes <= kFlashMinutes && hours <= kFlashHours;
}

// Counts, over every valid world object slot, the prisoners whose food need has reached its action
// point; a prisoner carrying something is left out even if hungry, and one without a food need
// counts as fed.
int CountHungryPrisoners(const World& world)
{
    int hungry = 0;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i))
            continue;
        const auto* prisoner = dynamic_cast<const Prisoner*>(world.m_objects[i]);
        if (!prisoner || prisoner->m_type != WorldObject::TypeEntityPrisoner || prisoner->IsCarryingSomething())
            continue;
        const EntityNeed* food = prisoner->m_needs.GetNeed(EntityNeedsLibrary::NeedFood);
        if (food && food->m_charge >= food->ActionPoint())
            ++hungry;
    }
    return hungry;
}

// Money of the objective and of its children.
void SumPayments(const ObjectiveSystem& system, const std::string& name, int& paid, int& total)
{
    const LList<Objective*>& objectives = system.Objectives();
    for (int i = 0; i < objectives.Size(); ++i)
    {
        const Objective& other = *objectives[i];
        if (other.m_name != name && other.m_parent != name)
            continue;
        paid += other.m_paid;
        total += other.m_grantAdvance + other.m_payment;
    }
}

void ShowTooltip(const Objective& objective, float x, float y, float w, int paid, int total)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // The popup is shared; when it is not ready for an update this frame, the tooltip is left as
    // it was.
    if (!popup->ReadyForUpdate())
        return;
    popup->SetPosition(x + w + kTooltipGap, y);
    popup->Clear();
    popup->AddLines(Phrase(TitleKey(objective)), AppDialogRenderer::TooltipTitle, TruncateToInt(w));
    // With 100 paid of 300 the line reads "received out of ... total"; once paid reaches total
    // only the received part remains.
    if (paid != 0 || total != 0)
    {
        std::string payment = "Payment : " + FinanceSystem::PriceToString(paid) + " received";
        if (paid < total)
            payment += " out of " + FinanceSystem::PriceToString(total) + " total";
        popup->AddLine(MakeLString(payment), AppDialogRenderer::TooltipEmphasis);
    }
    popup->AddBlankLine(kBlankLine);
    popup->AddLine(Phrase(TitleKey(objective) + "_description"), AppDialogRenderer::TooltipBody);
    popup->Finished();
}

}  // namespace

void ObjectivesWindow::CreateComponents()
{
    // The blueprint must be built before the base class sets up its components.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

bool ObjectivesWindow::MouseWithin(float x, float y, float w, float h) const
{
    // Without an input manager, or while another window is in front under the mouse, nothing
    // counts as hovered; the bounds are inclusive on all sides.
    if (!g_inputManager || !IsFrontWindowUnderMouse(*this))
        return false;
    const float mouseX = static_cast<float>(g_inputManager->m_mouseX);
    const float mouseY = static_cast<float>(g_inputManager->m_mouseY);
    return x <= mouseX && mouseX <= x + w && y <= mouseY && mouseY <= y + h;
}

void ObjectivesWindow::Render()
{
    if (!g_renderer)
        return;
    Image* paper = g_resource ? g_resource->GetImage(kPaper) : nullptr;
    // These checks keep the aspect division and the shown fraction away from a zero width.
    if (paper && paper->Width() > 0 && m_w > 0.0f)
    {
        const float aspect = static_cast<float>(paper->Height()) / static_cast<float>(paper->Width());
        // Fraction of the sheet's full proportional height that the window covers: a 512 by 1024
        // image on a 200-wide window would stand 400 tall, so an m_h of 100 gives 0.25, and 400 or
        // more clamps to 1.
        const float shown = std::clamp(m_h / (aspect * m_w), 0.0f, 1.0f);
        // The sheet keeps its proportions: only its top part shows.
        g_renderer->Blit(paper, m_x, m_y, m_w, m_h, kPaperTint, 0.0f, 0.0f, 1.0f - shown, 1.0f, shown, true, true);
    }
    if (IsFrontWindowUnderMouse(*this))
        g_renderer->Triangle(m_x + m_w, m_y + m_h, m_x + m_w - kGripSize, m_y + m_h, m_x + m_w, m_y + m_h - kGripSize,
                             kGripColour);
}

void ObjectivesWindow::RenderOverlay()
{
    const World* world = TheWorld();
    // With nothing to list, the sheet shrinks to EmptyHeight and draws no list.
    if (!world || !g_renderer || world->m_objectiveSystem->Objectives().Size() == 0)
    {
        m_h = EmptyHeight;
        return;
    }
    // The padding is taken off both sides here and added back to the used height, so the sheet
    // fits the list whatever height it had before.
    const float used = RenderObjectives(m_x + kSheetPadding, m_y + kSheetPadding, m_w - 2.0f * kSheetPadding,
                                        m_h - 2.0f * kSheetPadding);
    m_h = used >= 2.0f * kSheetPadding ? used + 2.0f * kSheetPadding : EmptyHeight;
}

float ObjectivesWindow::RenderObjectives(float x, float y, float w, float /*h*/)
{
    ObjectiveSystem& system = *TheWorld()->m_objectiveSystem;
    // The handwriting font stays set for the counter and the whole list until it is reset at the
    // end.
    g_renderer->SetFont(kHandwriting, false);
    g_renderer->Text(x + kSheetPadding, y, Black, kCounterSize, system.GetTodoString());
    float cursor = y + kListTop;
    std::string picked;
    const LList<Objective*>& objectives = system.Objectives();
    for (int i = 0; i < objectives.Size(); ++i)
    {
        const Objective& objective = *objectives[i];
        if (objective.m_hidden)
            continue;
        const float height = RenderObjective(objective, x, cursor, w);
        // Completed objectives neither highlight nor take clicks; the highlight covers the row's
        // full height, panel included.
        if (!objective.m_completed && MouseWithin(x, cursor, w, height))
        {
            g_renderer->RectFill(x, cursor, w, height, kHoverFill);
            if (g_inputManager->m_lmbClicked)
                picked = objective.m_name;
        }
        cursor += height;
        // The gap follows each top-level row only, so sub-objectives sit directly under whatever
        // row comes before them.
        if (objective.m_parent.empty())
            cursor += kTopLevelGap;
    }
    cursor += kListBottom;
    // Selecting may run a script that changes the list, so it waits for the end.
    if (!picked.empty())
        system.SelectObjective(picked);
    g_renderer->SetFont("", false);
    return cursor - y;
}

float ObjectivesWindow::RenderObjective(const Objective& objective, float x, float y, float w)
{
    const World& world = *TheWorld();
    const ObjectiveSystem& system = *world.m_objectiveSystem;
    const LString title = Phrase(TitleKey(objective));
    // The title wraps at the full width less a margin, before the sub-objective indent is taken
    // off, and at title size for every objective.
    const MultiLineText lines(title, w - kTitleWrapMargin, kTitleSize);
    // Height counts kTitleSize per wrapped line whatever the row's line spacing: two lines give 36
    // + 4 = 40.
    int height = TruncateToInt(static_cast<float>(TruncateToInt(lines.NumLines() * kTitleSize)) + kTitleExtra);

    const bool sub = !objective.m_parent.empty();
    if (sub)
    {
        x += kSubIndent;
        w -= kSubIndent;
    }
    const float box = sub ? kSubBox : kTopBox;
    const float line = sub ? kSubLine : kTopLine;

    // The box is inset 4 from the row's corner; a completed objective gets a slash inside it as
    // its tick.
    g_renderer->Rect(x + 4.0f, y + 4.0f, box - 4.0f, box - 4.0f, kBoxColour, 2.0f);
    if (objective.m_completed)
        g_renderer->Text(x + 8.0f, y + 2.0f, Black, box, MakeLString("/"));

    Colour colour = Black;
    if (!objective.m_active)
        colour.m_a = kInactiveAlpha;
    if (sub)
        colour = kSubTextColour;
    // Separate from m_completed: the strike-through follows what the objective system reports for
    // this name, drawn at each line's mid-height across its measured width.
    const bool struck = system.ObjectiveCompleted(objective.m_name, true);
    for (int i = 0; i < lines.NumLines(); ++i)
    {
        const float left = x + box + 4.0f;
        const float top = y + 2.0f + i * line;
        const LString text = lines[i];
        g_renderer->Text(left, top, colour, line, text);
        if (struck)
            g_renderer->Line(left, top + 0.5f * line, left + g_renderer->TextWidth(text, line), top + 0.5f * line,
                             colour, 2.0f);
    }

    // Shown only strictly between 0 and 1, as a truncated percent: 0.456 gives "(45%)".
    if (objective.m_progress > 0.0f && objective.m_progress < 1.0f)
        g_renderer->Text(x + w - kProgressRight, y, kProgressColour, line,
                         ToLString("(%d%%)", TruncateToInt(objective.m_progress * 100.0f)));

    int paid = 0;
    int total = 0;
    // Only top-level objectives sum money, so sub-objectives show none and their tooltip has no
    // payment line.
    if (!sub)
        SumPayments(system, objective.m_name, paid, total);
    // What is still owed, total minus paid, shows right-aligned one line below the title.
    if (total - paid > 0)
        g_renderer->TextRight(x + w - kRightMargin, y + line, kMoneyColour, line,
                              MakeLString(FinanceSystem::PriceToString(total - paid)));

    // The panel starts below the title block; its height is truncated to whole units before being
    // added to the row.
    const float panelY = y + static_cast<float>(height);
    switch (objective.m_type)
    {
    case Objective::KindFeedAllPrisoners:
        height += TruncateToInt(Render_FeedAllPrisoners(x, panelY, w));
        break;
    case Objective::KindPrisonerIntake:
        height += TruncateToInt(Render_PrisonerIntake(x, panelY, w));
        break;
    case Objective::KindActionRequired:
        height += TruncateToInt(Render_ActionRequired(x, panelY, w));
        break;
    case Objective::KindOutgoing:
        height += TruncateToInt(Render_PrisonersLeaving(x, panelY, w));
        break;
    case Objective::KindVisitors:
        height += TruncateToInt(Render_Visitors(x, panelY, w));
        break;
    default:
        break;
    }

    // A positive m_nextTime marks a deadline; remaining is in world time minutes, so 135.7 left
    // shows "(2h 15m)".
    if (objective.m_nextTime > 0.0f)
    {
        const double remaining = objective.m_nextTime - world.m_timeIndex;
        const int hours = TruncateToInt(remaining / 60.0);
        const int minutes = TruncateToInt(remaining - hours * 60.0);
        // The deadline is centred on the whole row, panel included, using the integer half of the
        // height.
        g_renderer->TextRight(x + w - kRightMargin, y + static_cast<float>(height / 2) - 0.5f * line, kDeadlineColour,
                              line, ToLString("(%dh %dm)", hours, minutes));
        const double now = g_dialogManager ? g_dialogManager->Now() : 0.0;
        // With a period of 0.5 the red fill is on while fmod(now, 0.5) is under 0.25, and it
        // covers the whole row.
        if (DeadlineFlashes(hours, minutes) && std::fmod(now, kFlashPeriod) < kFlashPeriod / 2.0)
            g_renderer->RectFill(x, y, w, static_cast<float>(height), kDeadlineFlash);
    }

    // The tooltip shows only when there is money to state or a description phrase exists, and it
    // needs the dialog manager for its popup.
    const bool explained = paid != 0 || total != 0 ||
                           (g_languageTable && g_languageTable->DoesPhraseExist(TitleKey(objective) + "_description"));
    if (explained && g_dialogManager && MouseWithin(x, y, w, static_cast<float>(height)))
        ShowTooltip(objective, x, y, w, paid, total);
    return static_cast<float>(height);
}

float ObjectivesWindow::Render_FeedAllPrisoners(float x, float y, float w)
{
    const World& world = *TheWorld();
    const Supplychain& supplies = *world.m_supplyChain;
    const int prisoners = supplies.m_onSite[WorldObject::TypeEntityPrisoner];
    const int hungry = CountHungryPrisoners(world);
    const int meals = supplies.m_onSite[WorldObject::TypeMeal];

    const LString prisonersCaption = Phrase("objective_caption_prisoners");
    const float captionWidth = g_renderer->TextWidth(prisonersCaption, kPanelLine);
    const float glyphX = x + kPanelIndent + kGlyphGap + captionWidth;
    // The room after the caption is shared among all prisoners, capped at kMaxGlyphSpacing: with w
    // 200 and a 60-wide caption, 50 prisoners get 2 each and 10 prisoners get the cap of 5.
    const float spacing =
        prisoners > 0 ? std::clamp((w - kGlyphRowMargin - captionWidth) / prisoners, 0.0f, kMaxGlyphSpacing)
                      : kMaxGlyphSpacing;
    PanelLines lines(x, y);
    lines.Add(prisonersCaption);
    GlyphRow fed(glyphX, y, spacing);
    // One row in order: a red i for each hungry prisoner, a green dot per meal on site, then a
    // green i for the rest; the rest clamps at zero when hungry plus meals exceed the prisoners.
    fed.Run(hungry, "i", kHungry);
    fed.Run(meals, ".", kFed);
    fed.Run(std::max(prisoners - hungry - meals, 0), "i", kFed);

    // A damaged save may ask for no food a meal: then nothing counts as a meal.
    const int quantity = world.m_foodQuantity;
    // Integer division counts whole meals: 7 cooked portions at 2 a meal give 3 ready.
    const int ready = quantity >= 1 ? supplies.m_available[WorldObject::TypeIngredientsCooked] / quantity : 0;
    const int cooking = quantity >= 1 ? supplies.m_available[WorldObject::TypeIngredientsCooking] / quantity : 0;
    // The kitchen row starts at the same x as the prisoner row, one panel line lower, with the
    // same spacing.
    GlyphRow kitchen(glyphX, y + kPanelLine, spacing);
    lines.Add(Phrase("objective_caption_meals"));
    kitchen.Run(ready, "i", kFed);
    kitchen.Run(cooking, ".", kFed);
    return lines.Height();
}

float ObjectivesWindow::Render_PrisonerIntake(float x, float y, float /*w*/)
{
    const IntakeSystem& intake = *TheWorld()->m_intakeSystem;
    PanelLines lines(x, y);
    // When no prisoners are requested, the panel holds just the two closed lines.
    if (!intake.PrisonersRequested())
    {
        lines.Add(Phrase("objective_intake_closed"));
        lines.Add(Phrase("objective_intake_closed2"));
        return lines.Height();
    }
    lines.Add(ReplaceFlags(Phrase("objective_intake_arrivals"), 'X', ToLString("%d", intake.m_numPrisoners)));
    if (intake.m_transfers.Size() > 0)
    {
        lines.Add(Phrase("objective_intake_specials") + U" ");
        // Names are listed for no more transfers than the prisoners arriving.
        const int named = std::min(intake.m_numPrisoners, intake.m_transfers.Size());
        for (int i = 0; i < named; ++i)
        {
            const NameInTheGame& character = *intake.m_transfers[i];
            // PanelLines already indents by kPanelIndent, so this extra indent puts names at
            // kNameIndent in total.
            lines.Add(MakeLString(character.m_firstName + " " + character.m_lastName), kNameIndent - kPanelIndent);
        }
    }
    std::string categories = "Categories: ";
    if (intake.m_requestMinSec)
        categories += "Min, ";
    if (intake.m_requestNormal)
        categories += "Normal, ";
    if (intake.m_requestMaxSec)
        categories += "Max ";
    lines.Add(MakeLString(categories));
    return lines.Height();
}

float ObjectivesWindow::Render_ActionRequired(float x, float y, float /*w*/)
{
    const World& world = *TheWorld();
    const MisconductSystem& misconduct = *world.m_misconductSystem;
    const int inSolitary = misconduct.m_numInSolitary;
    // owed counts every prisoner due solitary, including those already in it.
    const int owed = misconduct.m_numSolitary;
    PanelLines lines(x, y);
    // With 2 in and 5 owed the line is "2 in Solitary (+3 awaiting)"; with 0 in and 4 owed it is
    // "4 awaiting Solitary Confinement"; with none either way no solitary line is drawn.
    if (owed - inSolitary > 0 || inSolitary > 0)
    {
        if (inSolitary == owed)
            lines.Add(ToLString("%d in Solitary Confinement", inSolitary));
        else if (inSolitary > 0)
            lines.Add(ToLString("%d in Solitary (+%d awaiting)", inSolitary, owed - inSolitary));
        else
            lines.Add(ToLString("%d awaiting Solitary Confinement", owed - inSolitary));
    }
    // Each remaining count adds a line only when positive, so with nothing to report the panel has
    // zero height.
    if (misconduct.m_numLockdown > 0)
        lines.Add(ToLString("%d in Lockdown", misconduct.m_numLockdown));
    if (world.m_numNeedMedicalAttention > 0)
        lines.Add(ToLString("%d require medical attention", world.m_numNeedMedicalAttention));
    if (world.m_numDeadBodies > 0)
        lines.Add(ToLString("%d dead bodies", world.m_numDeadBodies));
    return lines.Height();
}

float ObjectivesWindow::Render_PrisonersLeaving(float x, float y, float /*w*/)
{
    const World& world = *TheWorld();
    const IntakeSystem& intake = *world.m_intakeSystem;
    PanelLines lines(x, y);
    for (int i = 0; i < intake.m_releasedSoon.Size(); ++i)
    {
        // Entries whose object is gone or is not a prisoner are skipped.
        const auto* prisoner = dynamic_cast<const Prisoner*>(world.GetObject(intake.m_releasedSoon[i]));
        if (!prisoner || prisoner->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        const Biography& bio = prisoner->m_bio;
        // Sentence minus time served, both in years, times 36: a 3-year sentence with 2.5 served
        // gives 18 hrs.
        const int hours = TruncateToInt((static_cast<float>(bio.m_sentence) - bio.m_served) * kYearsToHours);
        lines.Add(MakeLString(bio.m_forename + " " + bio.m_surname) + ToLString(" (%d hrs)", hours));
    }
    return lines.Height();
}

float ObjectivesWindow::Render_Visitors(float x, float y, float /*w*/)
{
    const VisitationSystem& visitation = *TheWorld()->m_visitationSystem;
    PanelLines lines(x, y);
    if (visitation.m_waiting > 0)
        lines.Add(ReplaceFlags(Phrase("objective_visitors_waiting"), 'X', ToLString("%d", visitation.m_waiting)));
    const int visitors = visitation.CountVisitors();
    if (visitors > 0)
        lines.Add(ReplaceFlags(Phrase("objective_visitors_onsite"), 'X', ToLString("%d", visitors), 'Y',
                               ToLString("%d", visitation.NumVisits())));
    return lines.Height();
}
