/*
 * Shows the rap sheet of one prisoner, holding only his ObjectId and finding him again through
 * Subject() on every use, so a prisoner who is gone or replaced simply draws nothing. The
 * constructor builds the name and story text once, from a named character if one matches or from
 * his convictions, with his family appended. CreateComponents then sizes the convictions list,
 * sets the search captions, fills the category drop-down and wraps the story into lines.
 * RenderEvent sends each component, by name, to a drawing helper that shrinks text with
 * CalculateFontHeight to fit. InputEvent applies a category choice and orders searches through the
 * interface.
 */
#include "interface/rapsheet_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app.h"
#include "dialog/components/canvas.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "interface/interface.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/people/biography.h"
#include "world/people/biography_generator.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/security/misconduct_report.h"
#include "world/security/misconduct_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

// Action codes that OrderSearch passes to the interface's PerformAction together with the
// prisoner's id.
constexpr int kActionSearch = 5;
constexpr int kActionSearchCell = 6;
constexpr int kActionSearchCellBlock = 7;

constexpr float kConvictionRowHeight = 25.0f;
constexpr float kConvictionRowGap = 2.0f;
// Of the window's height.
constexpr float kBioTextShare = 0.02f;
// The story wraps this far short of the canvas's right edge.
constexpr float kBioMargin = 15.0f;
constexpr float kRuleWidth = 2.0f;
constexpr float kMugshotAngle = -0.07f;
constexpr float kMugshotScale = 1.5f;
constexpr float kMugshotOffset = 10.0f;
constexpr float kPolaroidZoom = 1.2f;

const Colour kServedInk(64, 64, 64, 255);
const Colour kStrikeColour(0, 0, 0, 150);
const Colour kLeaderColour(0, 0, 0, 50);
const Colour kParoleColour(164, 32, 32, 64);
const Colour kAfterParoleColour(32, 32, 198, 64);
const Colour kServedColour(222, 32, 32, 255);
const Colour kTickColour(128, 128, 128, 255);
constexpr float kTickWidth = 2.0f;
// Yearly ticks only while there are few enough years to tell apart.
constexpr int kMaxYearlyTicks = 30;
constexpr float kBarInset = 5.0f;
// Misconduct lines are at least this tall, however short the component.
constexpr float kMinMisconductLine = 14.0f;

LString Phrase(const std::string& key)
{
    return LookupGlobalPhrase(key);
}

LString Number(int value)
{
    return MakeLString(ToString("%d", value));
}

// The index is not range-checked here; callers pass 0 to 2 only after confirming that many
// unserved convictions exist.
LString CrimeName(const Biography& bio, int index)
{
    return MakeLString(bio.m_convictions[index]->m_crime);
}

// "Family: " and every relative but the lawyers, as "Wife(34)".
LString DescribeFamily(const Biography& bio)
{
    // Starts with two line breaks to set the family apart from the story; an empty family gives
    // "None".
    LString text = MakeLString("\n\nFamily: ");
    if (bio.m_family.Size() == 0)
        return text + MakeLString("None");
    for (int i = 0; i < bio.m_family.Size(); ++i)
    {
        const FamilyMember& member = *bio.m_family[i];
        if (member.m_type == FamilyMember::TypeLawyer)
            continue;
        // A lawyer first in the list still counts as the first entry.
        if (i > 0)
            text += MakeLString(", ");
        text += MakeLString(ToString("%s(%d)", FamilyMember::GetTypeName(member.m_type).c_str(),
                                     static_cast<int>(member.m_age)));
    }
    return text;
}

// Draws 2 px black lines across the top and bottom of the box.
void RenderRules(float x, float y, float w, float h)
{
    g_renderer->Line(x, y, x + w, y, Black, kRuleWidth);
    g_renderer->Line(x, y + h, x + w, y + h, Black, kRuleWidth);
}

// The step between full-height ticks: every tenth year, or every hundredth
// and so on, so that no more ticks are drawn than the bar has pixels.
int FullTickStep(int sentence, float barWidth)
{
    // For example, a 2000-year sentence on a 50 px bar: 2000/10 = 200 is more than 50, so step
    // becomes 100, and 20 fits. The result is capped at the sentence, so a 5-year sentence gets
    // step 5 and only the tick at 0.
    long long step = 10;
    while (sentence / step > static_cast<long long>(std::max(barWidth, 1.0f)))
        step *= 10;
    return static_cast<int>(std::min<long long>(step, sentence));
}

}  // namespace

// If the prisoner is already gone, the name and story stay empty.
RapSheetWindow::RapSheetWindow(const ObjectId& prisonerId) : m_objectId(prisonerId)
{
    const Prisoner* prisoner = Subject();
    if (!prisoner)
        return;
    const Biography& bio = prisoner->m_bio;
    World* world = TheWorld();
    const NameInTheGame* character =
        world && world->m_biographyGenerator ? world->m_biographyGenerator->FindNITG(bio.m_nitg) : nullptr;
    if (character)
    {
        m_name = MakeLString(character->m_combinedName);
        m_bio = MakeLString(character->m_bio);
        // Loaded now; its texture is made when first drawn.
        if (!character->m_mugshotPath.empty())
            m_mugshot = std::make_unique<Image>(character->m_mugshotPath);
    }
    else
    {
        m_name = MakeLString(bio.m_forename + " " + bio.m_surname);
        m_bio = GenerateBioDescription(*prisoner);
    }
    m_bio += DescribeFamily(bio);
}

RapSheetWindow::~RapSheetWindow() = default;

// Looks the object up by id every time and returns null unless it is a prisoner, so an object of
// another type is never cast.
Prisoner* RapSheetWindow::Subject() const
{
    World* world = TheWorld();
    WorldObject* object = world ? world->GetObject(m_objectId) : nullptr;
    return object && object->m_type == WorldObject::TypeEntityPrisoner ? static_cast<Prisoner*>(object) : nullptr;
}

// current counts the unserved convictions before the first served one; the phrase chosen names
// that many crimes, up to three. For example, [unserved, unserved, served] gives 2 and the "med"
// phrase with crimes 0 and 1. The years always come from conviction 0, and none unserved gives the
// "BROKEN" phrase.
LString RapSheetWindow::GenerateBioDescription(const Prisoner& prisoner)
{
    const Biography& bio = prisoner.m_bio;
    int current = 0;
    while (current < bio.m_convictions.Size() && !bio.m_convictions[current]->m_served)
        ++current;
    if (current == 0)
        return Phrase("BROKEN");
    const LString years = Number(bio.m_convictions[0]->m_sentence);
    if (current == 1)
        return ReplaceFlags(Phrase("rapsheet_bio"), 'Y', years, 'A', CrimeName(bio, 0));
    if (current == 2)
        return ReplaceFlags(Phrase("rapsheet_bio_med"), 'Y', years, 'A', CrimeName(bio, 0), 'B', CrimeName(bio, 1));
    return ReplaceFlags(Phrase("rapsheet_bio_long"), 'Y', years, 'A', CrimeName(bio, 0), 'B', CrimeName(bio, 1), 'C',
                        CrimeName(bio, 2));
}

void RapSheetWindow::CreateComponents()
{
    // The blueprint must be built before the base and the name lookups below.
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    const Prisoner* prisoner = Subject();

    if (auto* list = dynamic_cast<SelectionList*>(GetComponent("Convictions")); list && prisoner)
    {
        // Row height and count must be set before CreateSelectionList builds the items; there is
        // one item per conviction.
        list->m_itemHeight = kConvictionRowHeight;
        list->m_itemGap = kConvictionRowGap;
        list->m_numItems = prisoner->m_bio.m_convictions.Size();
        list->CreateSelectionList();
    }
    for (const auto& [name, key] : {std::pair{"Search", "job_searchentity"}, std::pair{"SearchCell", "job_searchcell"},
                                    std::pair{"SearchCellBlock", "job_searchcellblock"}})
    {
        if (DialogComponent* button = GetComponent(name))
            button->SetCaption(Phrase(key));
    }
    if (auto* menu = dynamic_cast<DropDownMenu*>(GetComponent("CategoryDropDown")); menu && prisoner)
    {
        // The options run from FirstCategory to LastCategory inclusive; each option's value is the
        // category, and its caption comes from the phrase keyed by the category's name.
        for (int category = FirstCategory; category <= LastCategory; ++category)
            menu->AddOption(Phrase(std::string("rapsheet_category_") + Prisoner::s_prisonerCategoryNames[category]),
                            category);
        // m_category is copied before binding, so the menu opens showing the current category.
        m_category = prisoner->m_category;
        menu->RegisterInt(&m_category);
    }
    if (auto* bio = dynamic_cast<Canvas*>(GetComponent("Bio")))
    {
        m_bioLines.Clear();
        // The story wraps at the canvas width less the margin; without a renderer the measure
        // returns -1.
        m_bioLines.Process(m_bio, bio->m_w - kBioMargin, kBioTextShare * m_h, [](const LString& text, float size) {
            return g_renderer ? g_renderer->TextWidth(text, size) : -1.0f;
        });
    }
}

bool RapSheetWindow::Update()
{
    // Deleted, or left behind by a map that was loaded or enlarged.
    if (auto* menu = dynamic_cast<DropDownMenu*>(GetComponent("CategoryDropDown")))
    {
        const Prisoner* prisoner = Subject();
        if (!prisoner)
        {
            // The menu is unbound while the prisoner is missing, so it no longer writes
            // m_category.
            if (menu->m_value)
                menu->RegisterInt(nullptr);
        }
        else if (!menu->m_value || prisoner->m_category != m_category)
        {
            m_category = prisoner->m_category;
            menu->RegisterInt(&m_category);
        }
    }
    return DialogWindow::Update();
}

void RapSheetWindow::Render()
{
    DialogWindow::Render();
    // The background is drawn after the base pass, over the whole window rectangle.
    Image* background = g_resource ? g_resource->GetImage(m_backgroundImage) : nullptr;
    if (background && g_renderer)
        g_renderer->Blit(background, m_x, m_y, m_w, m_h, White);
}

void RapSheetWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    const Prisoner* prisoner = Subject();
    if (!prisoner || !g_renderer)
        return;
    DialogComponent* component = event->m_component;
    const std::string& name = component->m_name;
    const float x = event->m_x;
    const float y = event->m_y;
    const float w = component->m_w;
    const float h = component->m_h;
    const Biography& bio = prisoner->m_bio;

    if (component->m_type == DialogComponent::TypeSelectionListItem)
    {
        // The index is checked against the current convictions, as the list was sized when the
        // window was built.
        const int index = static_cast<const SelectionListItem*>(component)->GetIndex();
        if (component->m_enabled && index >= 0 && index < bio.m_convictions.Size())
            RenderConviction(*bio.m_convictions[index], x, y, w, h);
    }
    else if (name == "Title")
    {
        // A size of -1 makes RenderText fit the text to the box height.
        RenderText(m_name, x, y, w, h, -1.0f);
        RenderRules(x, y, w, h);
    }
    else if (name == "Age")
        RenderText(Phrase("rapsheet_age") + MakeLString(ToString(" %0.0f", bio.m_age)), x, y, w, h, -1.0f);
    else if (name == "Category")
        RenderText(Phrase("rapsheet_category"), x, y, w, h, -1.0f);
    else if (name == "Bio" && component->m_type == DialogComponent::TypeCanvas)
        RenderCanvas(static_cast<Canvas*>(component), m_bioLines, x, y, w, h);
    else if (name == "Misconducts")
        RenderMisconducts(*prisoner, x, y, w, h);
    else if (name == "Served")
        RenderTimeServed(*prisoner, x, y, w, h);
    else if (name == "Mugshot")
    {
        if (m_mugshot)
        {
            // The mugshot is placed from the window's left edge rather than the component's,
            // enlarged 1.5 times and slightly rotated.
            m_mugshot->MakeTexture(true, false);
            g_renderer->Blit(m_mugshot.get(), m_x - kMugshotOffset, y - kMugshotOffset, kMugshotScale * w,
                             kMugshotScale * h, White, kMugshotAngle, 0.0f, 0.0f, 1.0f, 1.0f, true, false);
        }
        else if (g_app)
            g_app->m_worldRenderer.RenderPrisonerPolaroid(*prisoner, x, y, w, h, kPolaroidZoom);
    }
    else if (name == "ConvictionTitle" || name == "BioTitle" || name == "MisconductsTitle")
    {
        RenderText(component->m_caption, x, y, w, h, -1.0f);
        RenderRules(x, y, w, h);
    }
}

// A negative size means 99% of the box height. The text is then shrunk to the width and centred
// vertically.
void RapSheetWindow::RenderText(const LString& text, float x, float y, float w, float h, float size)
{
    if (size < 0.0f)
        size = 0.99f * h;
    size = CalculateFontHeight(text, size, w);
    g_renderer->Text(x, y + h / 2.0f - size / 2.0f, Black, size, text);
}

// Shrinks the size in proportion to how far the text overflows: size 20 at width 300 with a
// maxWidth of 150 gives 10. A width of zero or less leaves the size unchanged, and a negative
// maxWidth gives 0.
float RapSheetWindow::CalculateFontHeight(const LString& text, float size, float maxWidth)
{
    // Without a font nothing measures, and nothing is fitted.
    const float width = g_renderer ? g_renderer->TextWidth(text, size) : -1.0f;
    return width > 0.0f && width > maxWidth ? std::max(0.0f, size * maxWidth / width) : size;
}

// Line i sits at i * lineHeight minus the scroll, and only lines within one line height of the box
// are drawn. The canvas size is set afterwards, so the scroll range follows the line count.
void RapSheetWindow::RenderCanvas(Canvas* canvas, const MultiLineText& lines, float x, float y, float w, float h)
{
    const float lineHeight = kBioTextShare * m_h;
    float scrollX, scrollY;
    canvas->GetRenderRange(scrollX, scrollY);
    g_renderer->PushClip(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    for (int i = 0; i < lines.NumLines(); ++i)
    {
        const float lineY = y + static_cast<float>(i) * lineHeight - scrollY;
        if (lineY >= y - lineHeight && lineY <= y + h + lineHeight)
            g_renderer->Text(x, lineY, Black, lineHeight, lines.GetLine(i));
    }
    g_renderer->PopClip();
    canvas->SetCanvasSize(w, static_cast<float>(lines.NumLines()) * lineHeight);
}

// The crime and finding share the available width in proportion to their natural widths, out of a
// total that also holds the 10 px gap and one leader. For example, widths 200, 100 and 5 give a
// total of 315, so with 300 available the crime may take about 190. A served conviction reserves
// room on the right for the served label.
void RapSheetWindow::RenderConviction(const Conviction& conviction, float x, float y, float w, float h)
{
    const Colour ink = conviction.m_served ? kServedInk : Black;
    const float big = 0.7f * h;
    const float small = 0.5f * h;
    const float bullet = 0.25f * h;
    const LString crime = ReplaceFlags(Phrase("rapsheet_conviction_text"), 'C', MakeLString(conviction.m_crime), 'Y',
                                       Number(conviction.m_sentence));
    const LString finding = ReplaceFlags(Phrase("rapsheet_found_text"), 'P',
                                         Phrase(conviction.m_plea ? "rapsheet_guilty" : "rapsheet_notguilty"));
    const LString served = Phrase("rapsheet_served");
    const LString leader = MakeLString(" .");
    const float crimeWidth = g_renderer->TextWidth(crime, big);
    const float findingWidth = g_renderer->TextWidth(finding, small);
    const float servedWidth = g_renderer->TextWidth(served, big);
    const float leaderWidth = g_renderer->TextWidth(leader, big);
    const float total = crimeWidth + findingWidth + 10.0f + leaderWidth;

    const float textX = x + 2.0f * bullet;
    float right = x + w;
    float available = right - textX;
    if (conviction.m_served)
    {
        right -= servedWidth;
        available -= servedWidth;
    }
    const float crimeSize = CalculateFontHeight(crime, big, crimeWidth / total * available);
    const float findingSize = CalculateFontHeight(finding, small, findingWidth / total * available);
    const float crimeFitted = g_renderer->TextWidth(crime, crimeSize);
    const float findingFitted = g_renderer->TextWidth(finding, findingSize);
    const float centre = y + 0.5f * h;

    g_renderer->RectFill(x, centre - bullet / 2.0f, bullet, bullet, Black);
    g_renderer->TextInBox(textX, y, crimeFitted, h, ink, crimeSize, false, crime);
    g_renderer->TextInBox(textX + crimeFitted + 10.0f, y, findingFitted, h, ink, findingSize, false, finding);
    float pen = textX + crimeFitted + 10.0f + findingFitted;
    if (conviction.m_served)
        g_renderer->RectFill(textX - 1.0f, centre - 0.5f, crimeFitted + findingFitted + 10.0f, 2.0f, kStrikeColour);
    // Without a font the leader has no width and would never reach the end.
    if (leaderWidth > 0.0f)
    {
        // Leader dots fill from the end of the finding up to the right limit.
        for (; pen < right - leaderWidth; pen += leaderWidth)
            g_renderer->TextInBox(pen, y, leaderWidth, h, kLeaderColour, big, false, leader);
    }
    // The label is drawn only for a guilty plea as well, though its room is reserved for any
    // served conviction.
    if (conviction.m_served && conviction.m_guilty)
        g_renderer->TextInBox(right, y, servedWidth, h, ink, big, false, served);
}

void RapSheetWindow::RenderTimeServed(const Prisoner& prisoner, float x, float y, float w, float h)
{
    const Biography& bio = prisoner.m_bio;
    RenderRules(x, y, w, h);
    const float barX = x + kBarInset;
    const float barY = y + kBarInset;
    const float barW = w - 2.0f * kBarInset;
    const float barH = h - 2.0f * kBarInset;
    const int sentence = bio.m_sentence;

    // Under a year there is nothing to measure against.
    if (sentence >= 1)
    {
        const float years = static_cast<float>(sentence);
        const float parole = std::clamp(static_cast<float>(bio.m_parole) / years, 0.0f, 1.0f);
        const float served = std::clamp(bio.m_served / years, 0.0f, 1.0f);
        const float lowerY = barY + barH / 2.0f;
        g_renderer->RectFill(barX, lowerY, parole * barW, barH / 2.0f, kParoleColour);
        g_renderer->RectFill(barX + parole * barW, lowerY, (1.0f - parole) * barW, barH / 2.0f, kAfterParoleColour);
        g_renderer->RectFill(barX, barY, served * barW, barH, kServedColour);

        auto tickX = [&](int year) { return barX + static_cast<float>(year) * barW / years; };
        // Half-height ticks mark each year for sentences of up to 30 years.
        if (sentence <= kMaxYearlyTicks)
        {
            for (int year = 0; year < sentence; ++year)
                g_renderer->RectFill(tickX(year), lowerY, kTickWidth, barH / 2.0f, kTickColour);
        }
        // Full-height ticks come at the step FullTickStep allows, starting at year 0.
        const int step = FullTickStep(sentence, barW);
        for (long long year = 0; year < sentence; year += step)
            g_renderer->RectFill(tickX(static_cast<int>(year)), barY, kTickWidth, barH, kTickColour);
    }

    const LString servedText = ReplaceFlags(Phrase("rapsheet_served_time"), 'Y',
                                            MakeLString(ToString("%.1f", bio.m_served)));
    // The served time, to one decimal, fits within half the bar width; the sentence is
    // right-aligned within a quarter of it.
    g_renderer->TextInBox(barX, barY, barW, barH, Black, CalculateFontHeight(servedText, 0.8f * h, 0.5f * barW), false,
                          servedText);
    const LString sentenceText = ReplaceFlags(Phrase("rapsheet_time"), 'Y', Number(sentence));
    const float sentenceSize = CalculateFontHeight(sentenceText, 0.8f * h, 0.25f * barW);
    const float sentenceWidth = std::max(0.0f, g_renderer->TextWidth(sentenceText, sentenceSize));
    g_renderer->TextInBox(barX + barW - sentenceWidth, barY, sentenceWidth, barH, Black, sentenceSize, false,
                          sentenceText);
}

void RapSheetWindow::RenderMisconducts(const Prisoner& prisoner, float x, float y, float w, float h)
{
    // A tenth of the component's height, but never below 14.
    const float lineHeight = std::max(h / 10.0f, kMinMisconductLine);
    const float size = 0.8f * lineHeight;
    World* world = TheWorld();
    const MisconductReport* report = world ? world->m_misconductSystem->GetReport(&prisoner) : nullptr;
    if (!report || report->m_entries.Size() == 0)
    {
        RenderText(Phrase("misconduct_reporttype_none"), x, y, w, lineHeight, size);
        return;
    }
    float totals[NumMisconductTypes] = {};
    // Summarise fills one total per type; only types with a nonzero total get a line, each in 30%
    // of the width.
    report->Summarise(totals);
    // Neither "None" nor complaints are misconduct on the record.
    for (int type = MisconductDestruction; type < NumMisconductTypes; ++type)
    {
        if (totals[type] == 0.0f)
            continue;
        RenderText(Phrase("misconduct_reporttype_" + MisconductSystem::GetReportName(type)), x, y, 0.3f * w,
                   lineHeight, size);
        y += lineHeight;
    }
}

// The base handles the event first; the component is then found by id and nothing more is done if
// the window has shut down.
void RapSheetWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    DialogComponent* component = GetComponent(event->m_componentId);
    if (!component || HasShutdown())
        return;
    if (event->m_type == DialogInputEvent::TypeValueChanged && component->m_name == "CategoryDropDown")
    {
        // The choice goes to him as he is now, found afresh.
        Prisoner* prisoner = Subject();
        // Only a key within the category range is accepted, and it is written to both the prisoner
        // and m_category.
        if (prisoner && event->m_key >= FirstCategory && event->m_key <= LastCategory)
            prisoner->m_category = m_category = event->m_key;
        return;
    }
    if (!event->LeftClick())
        return;
    if (component->m_name == "Close")
        Close();
    else if (component->m_name == "Search")
        OrderSearch(*component, kActionSearch, true);
    else if (component->m_name == "SearchCell")
        OrderSearch(*component, kActionSearchCell, true);
    else if (component->m_name == "SearchCellBlock")
        OrderSearch(*component, kActionSearchCellBlock, false);
}

// The button is disabled only when PerformAction reports success, so a refused order leaves it
// clickable; the cell block button keeps its caption.
void RapSheetWindow::OrderSearch(DialogComponent& button, int action, bool showSearching)
{
    if (!g_app || !g_app->m_interface.PerformAction(action, m_objectId))
        return;
    button.m_enabled = false;
    if (showSearching)
        button.SetCaption(Phrase("job_searchingentity"));
}
