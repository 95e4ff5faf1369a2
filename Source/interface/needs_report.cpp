/*
 * Builds the needs report, a bar graph of how pressing each need is across the prisoners. Each
 * Update runs UpdateNeedsLists, which clears m_counts and then counts every prisoner. CountNeed
 * sorts each of a prisoner's needs into bands, and CountActive marks needs that are being met.
 * Rendering only reads m_counts, so the graph always shows the last update. RenderTotalGraph draws
 * the graph into the "Canvas" component. It scales the bars to the prisoners on site, draws one
 * row per need through RenderNeedRow, and draws the key through RenderKey.
 */
#include "interface/needs_report.h"

#include <string>

#include "app.h"
#include "dialog/components/canvas.h"
#include "dialog/dialog_renderer.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/work/supply_chain.h"
#include "world/world.h"

namespace
{

// Shares of the graph's width: the label column, one row's height and the
// bar area; the key's five boxes share the bar area with gaps of a fifth.
constexpr float kLabelShare = 0.2f;
constexpr float kRowShare = 0.05f;
constexpr float kBarShare = 0.8f;
constexpr float kRowGapShare = 0.33f;
constexpr float kKeyGapFactor = 1.2f;
// Text is four fifths of a row's height.
constexpr float kTextShare = 0.8f;
constexpr float kRuleWidth = 2.0f;

// High is four fifths of the way from the action point to 100.
constexpr float kHighShare = 0.8f;
// Below this share of the action point a need is met; from the blend
// share on it counts partly as medium, growing to whole at the action point.
constexpr float kSatisfiedShare = 0.6f;
constexpr float kBlendShare = 0.7f;

// Grid lines every ten prisoners.
constexpr int kGridStep = 10;

// Indexed by band: critical, high, medium, satisfied, active. The last two are translucent so they
// do not hide what lies under them.
constexpr Colour kBandColours[NeedsWindow::NumBands] = {
    Colour(200, 0, 0, 255), Colour(255, 120, 0, 255), Colour(255, 220, 30, 255), Colour(100, 255, 0, 100),
    Colour(0, 0, 255, 120)};
constexpr const char* kBandNames[NeedsWindow::NumBands] = {"Critical", "High", "Medium", "Satisfied", "Active"};
constexpr Colour kGridColour(0, 0, 0, 50);
constexpr Colour kBarOutline(0, 0, 0, 150);

bool NeedAt(const NeedsSystem& needs, int type, float& value, float& actionPoint, float& previous)
{
    // Returns false when the prisoner lacks that need, and leaves the outputs unset.
    const EntityNeed* need = needs.GetNeed(type);
    if (!need)
        return false;
    value = need->m_charge;
    actionPoint = need->ActionPoint();
    previous = need->m_previousCharge;
    return true;
}

}  // namespace

void NeedsWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

bool NeedsWindow::Update()
{
    {
        // The block scope keeps the profile to the counting alone.
        ProfileObject profile("NeedsWindow");
        UpdateNeedsLists();
    }
    return ReportsWindow::Update();
}

void NeedsWindow::CountNeed(float value, float actionPoint, bool critical, BandCounts& counts)
{
    // A full charge counts as Critical only if the need can fail; otherwise it falls to High. With
    // an action point of 50, High starts at 50 + 0.8 * (MaxCharge - 50), and Medium starts at 50.
    // Below 30 is Satisfied.
    if (value >= NeedsSystem::MaxCharge && critical)
        counts[BandCritical] += 1.0f;
    else if (value >= actionPoint + kHighShare * (NeedsSystem::MaxCharge - actionPoint))
        counts[BandHigh] += 1.0f;
    else if (value >= actionPoint)
        counts[BandMedium] += 1.0f;
    else if (value < kSatisfiedShare * actionPoint)
        counts[BandSatisfied] += 1.0f;
    else
    {
        // Between 60% and 100% of the action point, the prisoner is split between medium and
        // satisfied. With an action point of 50, a value of 41 gives (41 - 35) / 15 = 0.4 medium
        // and 0.6 satisfied. A value of 32 gives a negative share, clamped to all satisfied.
        float medium = (value - kBlendShare * actionPoint) / ((1.0f - kBlendShare) * actionPoint);
        if (medium < 0.0f)
            medium = 0.0f;
        counts[BandMedium] += medium;
        counts[BandSatisfied] += 1.0f - medium;
    }
}

int NeedsWindow::ScaleStep(int prisoners)
{
    // Tick spacing on the prisoner scale: 25 prisoners gives 10, 15 gives 5, and 8 gives 2.
    if (prisoners > 20)
        return 10;
    return prisoners > 10 ? 5 : 2;
}

void NeedsWindow::CountActive(const Prisoner& prisoner)
{
    const NeedsSystem& needs = prisoner.m_needs;
    // Eating and visitation mark food and family. Any other action counts the need of the provider
    // the prisoner is using, if one is found.
    if (needs.m_action == NeedsSystem::ActionEat)
        m_counts[EntityNeedsLibrary::NeedFood][BandActive] += 1.0f;
    else if (needs.m_action == NeedsSystem::ActionVisitation)
        m_counts[EntityNeedsLibrary::NeedFamily][BandActive] += 1.0f;
    else if (NeedProvider* provider = g_app->m_world->m_entityNeedsLibrary->GetProvider(needs.m_provider))
    {
        // The need index is range-checked before it indexes m_counts.
        NeedProviderTemplate providerTemplate = EntityNeedsLibrary::GetProvider(provider->m_template);
        // Only a provider that lowers its need meets it.
        if (providerTemplate.m_need >= 0 && providerTemplate.m_need < EntityNeedsLibrary::NumNeeds &&
            providerTemplate.m_rate < 0.0f)
            m_counts[providerTemplate.m_need][BandActive] += 1.0f;
    }

    // Privacy and freedom have no provider: falling while wanted is being met.
    for (int type : {EntityNeedsLibrary::NeedPrivacy, EntityNeedsLibrary::NeedFreedom})
    {
        float value, actionPoint, previous;
        if (NeedAt(needs, type, value, actionPoint, previous) && value >= actionPoint && value < previous)
            m_counts[type][BandActive] += 1.0f;
    }
}

void NeedsWindow::UpdateNeedsLists()
{
    // The counts are cleared even when there is no world, so the graph then shows empty bars.
    m_counts = {};
    const World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        // ValidIndex skips empty slots in the object list. The type and the cast are both checked
        // before the object is treated as a prisoner.
        if (!world->m_objects.ValidIndex(i) || world->m_objects[i]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        const auto* prisoner = dynamic_cast<const Prisoner*>(world->m_objects[i]);
        if (!prisoner)
            continue;
        CountActive(*prisoner);
        for (const EntityNeed& need : prisoner->m_needs.m_needs)
        {
            // NeedNothing and out-of-range types are skipped so that m_counts[need.m_type] stays
            // in bounds.
            if (need.m_type <= EntityNeedsLibrary::NeedNothing || need.m_type >= EntityNeedsLibrary::NumNeeds)
                continue;
            CountNeed(need.m_charge, need.ActionPoint(), EntityNeedsLibrary::GetNeed(need.m_type).m_canFail,
                      m_counts[need.m_type]);
        }
    }
}

void NeedsWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    // The title is drawn whichever report is shown. The graph is drawn only for ReportNeeds.
    if (component->m_name == "Title")
    {
        // The window's own report, so the title stays while the strip is slid out.
        RenderTitleBox(event->m_x, event->m_y, component->m_w, component->m_h,
                       MakeLString(GetReportName(GetReportId())));
        return;
    }
    auto* canvas = dynamic_cast<Canvas*>(component);
    if (canvas && component->m_name == "Canvas" && GetReportId() == ReportNeeds)
        RenderTotalGraph(event->m_x, static_cast<float>(static_cast<int>(event->m_y - canvas->m_scrollY)),
                         component->m_w);
}

float NeedsWindow::RenderTotalGraph(float x, float y, float w)
{
    if (!g_renderer)
        return y;
    const World* world = g_app ? g_app->m_world : nullptr;
    // The scale comes from the supply chain's count of prisoners on site, not from the prisoners
    // counted in UpdateNeedsLists.
    int prisoners = world ? world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] : 0;
    float labelW = kLabelShare * w;
    float rowH = kRowShare * w;
    float textSize = kTextShare * rowH;
    // Without prisoners there is nothing to scale: labels, rules and key only.
    bool withBars = prisoners > 0;
    // unit is pixels per prisoner. With w 500 and 25 prisoners, the bars span 400 pixels, so each
    // prisoner is 16 pixels wide, labels take 100 and rows are 25 high.
    float unit = withBars ? kBarShare * w / static_cast<float>(prisoners) : 0.0f;

    y += rowH;
    g_renderer->TextInBox(x, y, labelW, textSize, Black, textSize, false, U"Prisoners:");
    g_renderer->Line(x, y, x + w, y, Black, kRuleWidth);
    if (withBars)
    {
        int step = ScaleStep(prisoners);
        // Ticks stop at the last whole step. With 25 prisoners they stand at 0, 10 and 20.
        for (int count = 0; count <= prisoners; count += step)
        {
            float tickX = x + labelW + static_cast<float>(count) * unit;
            g_renderer->Line(tickX, y, tickX, y + textSize, Black, kRuleWidth);
            g_renderer->Text(tickX + 0.1f * textSize, y, Black, textSize, MakeLString(std::to_string(count)));
        }
    }
    y += 1.5f * rowH;

    // Clothing at the top down to Bladder; need 0 is no need.
    for (int need = EntityNeedsLibrary::NumNeeds - 1; need > EntityNeedsLibrary::NeedNothing; --need)
    {
        RenderNeedRow(need, x, y, labelW, rowH, unit, withBars);
        y += rowH + kRowGapShare * rowH;
    }

    y += rowH;
    g_renderer->Line(x, y, x + w, y, Black, kRuleWidth);
    float keyY = y + 0.5f * rowH;
    RenderKey(x, keyY, w, labelW, rowH);
    g_renderer->Line(x, keyY + 1.5f * rowH, x + w, keyY + 1.5f * rowH, Black, kRuleWidth);
    // Returns the y just below the key's bottom rule, so anything drawn next can start there.
    return keyY + 2.5f * rowH;
}

void NeedsWindow::RenderNeedRow(int need, float x, float y, float labelW, float rowH, float unit, bool withBars)
{
    float textSize = kTextShare * rowH;
    g_renderer->TextInBox(x, y, labelW, rowH, Black, textSize, false, MakeLString(EntityNeedsLibrary::GetNeed(need).m_name));
    float barX = x + labelW;
    g_renderer->Line(barX, y, barX, y + rowH, Black, kRuleWidth);
    if (!withBars)
        return;

    const BandCounts& counts = m_counts[need];
    // The split shares add up to one per prisoner, but truncation can drop one when the float sum
    // falls just short, such as 9.9999 becoming 9.
    int total = static_cast<int>(counts[BandCritical] + counts[BandHigh] + counts[BandMedium] + counts[BandSatisfied]);
    for (int line = 0; line <= total; line += kGridStep)
    {
        float lineX = barX + static_cast<float>(line) * unit;
        g_renderer->Line(lineX, y, lineX, y + rowH, kGridColour, 1.0f);
    }
    float left = barX;
    // The bands are laid end to end from critical to satisfied. Split prisoners give fractional
    // widths.
    for (int band = BandCritical; band <= BandSatisfied; ++band)
    {
        float width = counts[band] * unit;
        g_renderer->RectFill(left, y, width, rowH, kBandColours[band]);
        left += width;
    }
    // The satisfied prisoners are no worry: only the others are outlined.
    float worried = (counts[BandCritical] + counts[BandHigh] + counts[BandMedium]) * unit;
    g_renderer->Rect(barX, y, worried, rowH, kBarOutline, 1.0f);
    if (counts[BandActive] > 0.0f)
        g_renderer->RectFill(barX, y + 0.25f * rowH, counts[BandActive] * unit, 0.5f * rowH, kBandColours[BandActive]);
}

void NeedsWindow::RenderKey(float x, float y, float w, float labelW, float rowH)
{
    float textSize = kTextShare * rowH;
    // With w 500, each of the five boxes is 400 / 5 / 1.2 ≈ 66.7 wide. Boxes start 80 apart, which
    // leaves a gap of about 13.3.
    float boxW = kBarShare * w / static_cast<float>(NumBands) / kKeyGapFactor;
    g_renderer->TextInBox(x, y, labelW, rowH, Black, rowH, false, U"Key:");
    for (int band = 0; band < NumBands; ++band)
    {
        float boxX = x + labelW + static_cast<float>(band) * kKeyGapFactor * boxW;
        g_renderer->RectFill(boxX, y, boxW, rowH, kBandColours[band]);
        g_renderer->Rect(boxX, y, boxW, rowH, Black, 1.0f);
        g_renderer->TextInBox(boxX, y, boxW, rowH, Black, textSize, true, MakeLString(kBandNames[band]));
    }
}
