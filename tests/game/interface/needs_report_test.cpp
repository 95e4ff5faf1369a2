/*
 * Tests the needs report's counting and drawing against the recording renderer. CountNeed sorts
 * one need's charge into bands relative to its action point, and the screen gathers these per need
 * over the prisoners. The screen draws one bar per need and a numeric scale whose step follows the
 * supply chain's on-site prisoner count. The fixture activates a research item before each test
 * and places prisoners while raising that count. It also picks out the digit-only texts and the
 * filled rectangles of one colour from the recording for the assertions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/needs_report.h"
#include "report_screen_fixture.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"

namespace
{

// The fill of the critical band and also of the key's box, so one fill in this colour is drawn
// even when there are no bars.
constexpr Colour kCritical(200, 0, 0, 255);

class NeedsReportTest : public ReportScreenFixture
{
protected:
    void SetUp() override
    {
        ReportScreenFixture::SetUp();
        ActivateResearch(*m_world, ResearchSystem::ItemMentalHealth);
    }

    // Prisoners standing in the world, counted present as the supply chain counts them.
    std::vector<Prisoner*> AddPrisoners(int count)
    {
        std::vector<Prisoner*> prisoners;
        for (int i = 0; i < count; ++i)
            prisoners.push_back(dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 20.5f + i, 20.5f)));
        // Added rather than assigned, so repeated calls accumulate onto whatever count the test
        // already set.
        m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] += count;
        return prisoners;
    }

    // The numbers written along the scale, left to right.
    std::vector<std::string> ScaleNumbers() const
    {
        std::vector<std::string> numbers;
        for (const RecordedText& text : m_renderer.m_texts)
        {
            // Texts made only of digits are taken as scale labels; empty texts are skipped because
            // find_first_not_of also returns npos on them.
            if (!text.text.empty() && text.text.find_first_not_of("0123456789") == std::string::npos)
                numbers.push_back(text.text);
        }
        return numbers;
    }

    std::vector<Shape> FillsOf(const Colour& colour) const
    {
        std::vector<Shape> fills;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            // Only filled rectangles are counted, so outlines in the same colour are left out.
            if (shape.kind == Shape::KindRectFill && shape.colour == colour)
                fills.push_back(shape);
        }
        return fills;
    }
};

TEST(NeedsBands, ANeedFallsInItsBandByItsActionPoint)
{
    constexpr float a = 50.0f;
    const struct
    {
        float value;
        // Whether the need can reach the critical band; with false, a full charge of 100 lands in
        // high instead.
        bool critical;
        NeedsWindow::BandCounts expected;  // critical, high, medium, satisfied, active
    } cases[] = {
        {100.0f, true, {1, 0, 0, 0, 0}},
        // Needs that cannot fail are only ever high.
        {100.0f, false, {0, 1, 0, 0, 0}},
        {a + 0.8f * (100.0f - a), true, {0, 1, 0, 0, 0}},
        {a, true, {0, 0, 1, 0, 0}},
        {0.59f * a, true, {0, 0, 0, 1, 0}},
        // Between 0.6 and 0.7 of the action point: wholly satisfied.
        {0.65f * a, true, {0, 0, 0, 1, 0}},
        {0.85f * a, true, {0, 0, 0.5f, 0.5f, 0}},
    };
    // With a = 50 the cases sit at 100, 90, 50, 29.5, 32.5 and 42.5. The last splits half medium
    // and half satisfied, so counts are fractional and are compared with a tolerance.
    for (const auto& c : cases)
    {
        // Value-initialised so every band starts at zero before CountNeed fills it.
        NeedsWindow::BandCounts counts{};
        NeedsWindow::CountNeed(c.value, a, c.critical, counts);
        for (int band = 0; band < NeedsWindow::NumBands; ++band)
            EXPECT_NEAR(counts[band], c.expected[band], 1e-4f) << "value " << c.value << " band " << band;
    }
}

TEST_F(NeedsReportTest, CountsEveryPrisonersNeedsAndWhoIsMeetingThem)
{
    std::vector<Prisoner*> prisoners = AddPrisoners(10);
    for (Prisoner* prisoner : prisoners)
        prisoner->m_needs.GetNeed(EntityNeedsLibrary::NeedFood)->m_charge = 100.0f;
    // Eating makes prisoner 0 the one active on Food, and visitation makes prisoner 1 active on
    // Family, as the expectations below check.
    prisoners[0]->m_needs.m_action = NeedsSystem::ActionEat;
    prisoners[1]->m_needs.m_action = NeedsSystem::ActionVisitation;
    // Wanted and falling: being met, though nothing provides it. Half the
    // prisoners want privacy at all: more come until one does.
    EntityNeed* privacy = nullptr;
    // GetNeed gives null for a prisoner without the need, so prisoners keep being placed at one
    // spot until one has it; these extras are not added to the on-site count.
    while (!privacy)
        privacy = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 40.5f, 20.5f))
                      ->m_needs.GetNeed(EntityNeedsLibrary::NeedPrivacy);
    // With an action point of 50, say, the charge is 51 now and was 52 before, so it is just above
    // the point and dropping.
    privacy->m_charge = privacy->ActionPoint() + 1.0f;
    privacy->m_previousCharge = privacy->m_charge + 1.0f;

    auto* screen = Open<NeedsWindow>(ReportsWindow::ReportNeeds);
    ASSERT_NE(screen, nullptr);
    // One step lets the screen gather its counts and draw before anything is read.
    Step();

    const NeedsWindow::BandCounts& food = screen->GetCounts(EntityNeedsLibrary::NeedFood);
    EXPECT_FLOAT_EQ(food[NeedsWindow::BandCritical], 10.0f);
    // All ten are critical on Food, yet only the eating prisoner is active, so active is counted
    // on top of the other bands.
    EXPECT_FLOAT_EQ(food[NeedsWindow::BandActive], 1.0f);
    EXPECT_FLOAT_EQ(screen->GetCounts(EntityNeedsLibrary::NeedFamily)[NeedsWindow::BandActive], 1.0f);
    EXPECT_FLOAT_EQ(screen->GetCounts(EntityNeedsLibrary::NeedPrivacy)[NeedsWindow::BandActive], 1.0f);
    EXPECT_FLOAT_EQ(screen->GetCounts(EntityNeedsLibrary::NeedNothing)[NeedsWindow::BandSatisfied], 0.0f);

    // All ten critical on Food: one bar across the whole bar area.
    const DialogComponent* canvas = screen->GetComponent("Canvas");
    ASSERT_NE(canvas, nullptr);
    std::vector<Shape> bars;
    for (const Shape& fill : FillsOf(kCritical))
    {
        // The second corner holds the size, so a full bar is 0.8 of the canvas wide; keeping only
        // fills of that width leaves the single full bar.
        if (std::fabs(fill.to.x - 0.8f * canvas->m_w) < 0.01f)
            bars.push_back(fill);
    }
    ASSERT_EQ(bars.size(), 1u);
    // The bar starts 0.2 of the canvas width in from the canvas's left edge on screen.
    EXPECT_NEAR(bars[0].from.x, screen->m_x + canvas->m_x + 0.2f * canvas->m_w, 0.01f);

    // Clothing heads the rows, Bladder ends them; need 0 has none.
    const RecordedText* clothing = m_renderer.FindText("Clothing");
    const RecordedText* bladder = m_renderer.FindText("Bladder");
    ASSERT_NE(clothing, nullptr);
    ASSERT_NE(bladder, nullptr);
    EXPECT_LT(clothing->at.y, bladder->at.y);
    EXPECT_EQ(m_renderer.FindText("Nothing"), nullptr);
}

TEST_F(NeedsReportTest, TheScaleStepsByTheNumberOfPrisonersAndWithNoneOnlyTheFrameIsDrawn)
{
    auto* screen = Open<NeedsWindow>(ReportsWindow::ReportNeeds);
    ASSERT_NE(screen, nullptr);
    const struct
    {
        int prisoners;
        std::vector<std::string> numbers;
    } cases[] = {
        {10, {"0", "2", "4", "6", "8", "10"}},
        {11, {"0", "5", "10"}},
        {21, {"0", "10", "20"}},
        {0, {}},
    };
    for (const auto& c : cases)
    {
        // Only the count changes between cases on the same open screen. For 10 the labels step by
        // 2, for 11 by 5 and for 21 by 10. Each scale ends at the largest step not above the
        // count, and 0 draws no numbers.
        m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = c.prisoners;
        Step();
        EXPECT_EQ(ScaleNumbers(), c.numbers) << c.prisoners << " prisoners";
    }

    // No prisoner: labels, rules and the key, but no bar and nothing undefined.
    EXPECT_NE(m_renderer.FindText("Prisoners:"), nullptr);
    EXPECT_NE(m_renderer.FindText("Bladder"), nullptr);
    EXPECT_NE(m_renderer.FindText("Satisfied"), nullptr);
    EXPECT_EQ(FillsOf(kCritical).size(), 1u) << "the key's box alone";
    for (const Shape& shape : m_renderer.m_shapes)
    {
        // Every recorded shape is checked, not only bars, for infinite or NaN corners when the
        // count is zero.
        EXPECT_TRUE(std::isfinite(shape.from.x) && std::isfinite(shape.from.y) && std::isfinite(shape.to.x) &&
                    std::isfinite(shape.to.y));
    }
}

}  // namespace
