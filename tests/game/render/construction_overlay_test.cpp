/*
 * Drives the construction system's drawing calls against a recording renderer, then inspects the
 * recorded shapes and texts by kind, colour, position and content. The fixture makes a 40 x 30
 * world with ten bricks stacked on it and recalculates shortages. It also installs a language
 * table that shows keys as text and puts the interface in construction mode at zoom 0.1. The tests
 * cover ruler labels and lines, a proposal's fill, price and refusal, the reason shown for each
 * job status, committed orders across passes and modes, a hire's frame, and blocked areas under
 * the debug flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_screen_fixture.h"
#include "text/language_table.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"

// Build orders drawn as blueprints, taken down shape by shape and text by
// text: cells, prices, rulers and the reasons of refusals.
namespace
{

// Colours are compared exactly against recorded shapes and texts, alpha included.
const Colour kRed(255, 0, 0, 255);
const Colour kRulerWhite(255, 255, 255, 255);

// Fills differ only in alpha. The tests below expect 100 for a pending proposal, 30 for committed
// orders and 9 for hidden orders in the top level.
Colour Green(int alpha)
{
    return Colour(0, 255, 0, static_cast<unsigned char>(alpha));
}

// A 40 x 30 map with ten bricks on site, a language table that shows its
// keys, and the interface's zoom at a tenth of a cell a pixel.
class ConstructionOverlayTest : public RecordingScreenFixture
{
protected:
    void SetUp() override
    {
        RecordingScreenFixture::SetUp();
        MakeWorld(40, 30);
        PlaceStack(WorldObject::TypeBrick, 10, 18.5f, 18.5f);
        // Recomputed after the bricks are placed, so later proposals are evaluated against the
        // stock as it stands.
        m_world->m_supplyChain->CalculateShortages();
        // A global pointer to a member: TearDown resets it to nullptr because m_keysOnly is
        // destroyed with the fixture.
        g_languageTable = &m_keysOnly;
        m_app.m_interface.m_zoom = 0.1f;
        m_app.m_interface.m_mode = BuildModes::ModeConstruction;
    }
    void TearDown() override
    {
        g_languageTable = nullptr;
        RecordingScreenFixture::TearDown();
    }

    ConstructionSystem& Construction() { return *m_world->m_constructionSystem; }

    // What one of the frame's two calls draws.
    void Draw(bool groundPass)
    {
        // Both lists are cleared first, so every count reflects this call only.
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        // Each pass sets exactly one of the two flags, with the ground pass setting the first.
        Construction().DebugRender(groundPass, !groundPass);
    }
    int Count(Shape::Kind kind, const Colour& colour) const
    {
        return static_cast<int>(Find(m_renderer.m_shapes, kind, colour).size());
    }
    // The ruler's labels, in the order drawn.
    std::vector<std::string> Rulers() const
    {
        std::vector<std::string> labels;
        for (const RecordedText& t : m_renderer.m_texts)
        {
            // A ruler label is any text that ends in 'm' and does not start with '$', so a price
            // such as "$50" is left out. A non-zero angle marks a label drawn turned.
            if (!t.text.empty() && t.text.back() == 'm' && t.text[0] != '$')
                labels.push_back(t.text + (t.angle != 0.0f ? " turned" : ""));
        }
        return labels;
    }

    LanguageTable m_keysOnly;
};

TEST_F(ConstructionOverlayTest, TheRulerLabelsEachSideLongerThanACellAndLeavesShortOnesWithoutLines)
{
    // Glyph width sets how wide the recorder measures text. The ruler uses that width to decide
    // whether its lines fit beside a label.
    m_renderer.m_glyphWidth = 0.25f;
    const struct
    {
        int w, h;
        std::vector<std::string> labels;
        int lines;
    } cases[] = {
        {5, 3, {"5m", "3m turned"}, 8},  // two lines and two ticks a side
        {1, 8, {"8m turned"}, 4},
        {1, 1, {}, 0},
        {2, 1, {"2m"}, 4},  // the label leaves a quarter cell each side
    };
    // Each case draws an area at (4, 6). Only sides longer than one cell are labelled, and the
    // height's label is turned, so a 1 x 8 area labels only its height and a 1 x 1 area draws
    // nothing.
    for (const auto& c : cases)
    {
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        ConstructionSystem::RenderRuler(4, 6, c.w, c.h, 1.0f, 1.0f);
        EXPECT_EQ(Rulers(), c.labels) << c.w << " x " << c.h;
        EXPECT_EQ(Count(Shape::KindLine, kRulerWhite), c.lines) << c.w << " x " << c.h;
    }

    // The width half a cell below, the height half a cell right.
    m_renderer.m_texts.clear();
    ConstructionSystem::RenderRuler(4, 6, 5, 3, 0.5f, 1.0f);
    const RecordedText* width = m_renderer.FindText("5m");
    const RecordedText* height = m_renderer.FindText("3m");
    ASSERT_TRUE(width && height);
    // The height label sits at x 4 + 5 + 0.5 = 9.5 and y 6 + 3/2 = 7.5, mid-way down the right
    // side. The width label ends at y 9.0 when the fifth argument is 0.5.
    EXPECT_FLOAT_EQ(width->at.y, 6.0f + 3.0f + 0.5f - 0.5f);
    EXPECT_FLOAT_EQ(height->at.x, 4.0f + 5.0f + 0.5f);
    EXPECT_FLOAT_EQ(height->at.y, 6.0f + 1.5f);
    // Ruler labels are drawn at half alpha, 127.
    EXPECT_EQ(width->colour.m_a, 127);

    m_renderer.m_glyphWidth = 0.5f;
    m_renderer.m_shapes.clear();
    ConstructionSystem::RenderRuler(4, 6, 2, 1, 1.0f, 1.0f);
    EXPECT_EQ(Count(Shape::KindLine, kRulerWhite), 0) << "a label as wide as its side leaves no room";
}

TEST_F(ConstructionOverlayTest, AWallProposalShowsItsCellsPriceAndRulerAndWhyItCannotBePaid)
{
    // A five-cell brick wall at (10, 10), with bricks on site, evaluates as valid.
    Construction().Propose_Construction(MaterialLibrary::MaterialBrickWall, 10, 10, 5, 1);
    ASSERT_EQ(Construction().m_proposal.m_status, ConstructionJob::StatusValid);
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(100)), 5);
    const RecordedText* price = m_renderer.FindText("$50");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->colour, White);
    EXPECT_FLOAT_EQ(price->size, 3.0f) << "30 pixels high at the zoom";
    // The price's height is kept so the refusal can later be checked to fall below it.
    const float priceY = price->at.y;
    EXPECT_EQ(Rulers(), std::vector<std::string>({"5m"}));
    EXPECT_EQ(m_renderer.FindText("failuremessage"), nullptr);

    // Dropping the balance to 20 and re-evaluating the same proposal changes its status to
    // StatusCantAfford. Only the refusal text is added, and the fill is unchanged.
    m_world->m_financeSystem->m_balance = 20;
    Construction().EvaluateJob(Construction().m_proposal);
    ASSERT_EQ(Construction().m_proposal.m_status, ConstructionJob::StatusCantAfford);
    // This time it is drawn in the overlay pass, since a pending proposal draws in either call.
    Draw(false);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(100)), 5) << "the cells stay green";
    const RecordedText* refusal = m_renderer.FindText("failuremessage_cantafford");
    ASSERT_NE(refusal, nullptr) << "the pending proposal shows in both calls";
    EXPECT_EQ(refusal->colour, kRed);
    EXPECT_GT(refusal->at.y, priceY) << "below the price";
}

TEST_F(ConstructionOverlayTest, RefusalsShowTheirReasonButNothingToDoShowsNone)
{
    const struct
    {
        int status;
        const char* key;
    } cases[] = {
        {ConstructionJob::StatusBlocked, "failuremessage_blocked"},
        {ConstructionJob::StatusCantAffordUpkeep, "failuremessage_cantaffordupkeep"},
        {ConstructionJob::StatusOneAdministratorMax, "failuremessage_oneadministratormax"},
        {ConstructionJob::StatusNothingToDo, nullptr},
    };
    for (const auto& c : cases)
    {
        // A 4 x 4 floor job at (3, 3) with its status set by hand. It goes straight to RenderJob
        // with no evaluation.
        ConstructionJob job(BuildModes::ModeConstruction, MaterialLibrary::MaterialConcreteFloor, 3, 3, 4, 4);
        job.m_status = c.status;
        m_renderer.m_texts.clear();
        Construction().RenderJob(job);
        const RecordedText* message = m_renderer.FindText("failuremessage");
        // StatusNothingToDo has no key, so no failure text may appear at all.
        if (!c.key)
        {
            EXPECT_EQ(message, nullptr);
            continue;
        }
        ASSERT_NE(message, nullptr) << c.key;
        EXPECT_EQ(message->text, c.key);
        EXPECT_EQ(message->colour, kRed);
    }

    // A floor dragged over the same floor: nothing to do, and not a word.
    for (int x = 3; x < 7; ++x)
        m_world->GetCell(x, 3)->m_material = MaterialLibrary::MaterialConcreteFloor;
    Construction().Propose_Construction(MaterialLibrary::MaterialConcreteFloor, 3, 3, 4, 1);
    ASSERT_EQ(Construction().m_proposal.m_status, ConstructionJob::StatusNothingToDo);
    Draw(true);
    EXPECT_EQ(m_renderer.FindText("failuremessage"), nullptr);
    // FindText matches by prefix, as the "failuremessage" lookups show, so "$" would catch any
    // price.
    EXPECT_EQ(m_renderer.FindText("$"), nullptr);
}

TEST_F(ConstructionOverlayTest, CommittedOrdersStayDrawnInTheirPassUntilDone)
{
    m_app.m_interface.m_mode = BuildModes::ModeTopLevel;
    Construction().Propose_Construction(MaterialLibrary::MaterialBuilding, 5, 5, 4, 4);
    // Commit moves the proposal into m_jobs. The building's area becomes one foundations job, and
    // the fill counts below must match its cell count.
    Construction().Commit();
    ASSERT_EQ(Construction().m_jobs.Size(), 1);
    ConstructionJob& foundations = *Construction().m_jobs[0];
    const int cells = foundations.m_cells.Size();
    ASSERT_GT(cells, 0);

    Draw(false);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(30)), 0) << "ground orders wait for the ground pass";
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(30)), cells) << "faint in the top level";
    // In the top level m_hidden lowers the fill alpha from 30 to 9. In foundations mode the hidden
    // job draws at 30 again.
    foundations.m_hidden = true;
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(9)), cells) << "fainter once framed";
    m_app.m_interface.m_mode = BuildModes::ModeFoundations;
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(30)), cells) << "hidden, at full opacity";

    // Once finished and updated, the job is no longer drawn.
    foundations.m_status = ConstructionJob::StatusFinished;
    Construction().Update(0.0f);
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, Green(30)), 0);
}

TEST_F(ConstructionOverlayTest, AHireIsFramedOnItsSpriteFootprintWithoutARuler)
{
    m_renderer.m_glyphWidth = 0.25f;
    // The day's income covers the new wage.
    m_world->m_financeSystem->m_today.m_amounts[0] = 10000;
    Construction().Propose_HireStaff(WorldObject::TypeEntityWorkman, 12, 8);
    Construction().Update(0.0f);
    Draw(false);
    const std::vector<Shape> frames = Find(m_renderer.m_shapes, Shape::KindRect, Colour(150, 150, 255, 200));
    ASSERT_EQ(frames.size(), 1u);
    // A rect records its origin and size: one cell at (12, 8), the workman's 1 x 1 footprint.
    EXPECT_EQ(frames[0].from, Vector2(12.0f, 8.0f));
    EXPECT_EQ(frames[0].to, Vector2(1.0f, 1.0f));
    EXPECT_EQ(Count(Shape::KindRectFill, Green(100)), 1);
    EXPECT_TRUE(Rulers().empty());
    EXPECT_EQ(Count(Shape::KindLine, kRulerWhite), 0);
    EXPECT_NE(m_renderer.FindText("$"), nullptr) << "the wage of the hire";
}

TEST_F(ConstructionOverlayTest, CancelsAndRoomRemovalsHaveNoRuler)
{
    m_renderer.m_glyphWidth = 0.25f;
    // A cancel and a room removal (a designation with material -1), both covering 5 x 5 from (3,
    // 3), and neither may produce a ruler label.
    for (const ConstructionJob& job : {ConstructionJob(ConstructionJob::TypeCancel, 0, 3, 3, 5, 5),
                                       ConstructionJob(BuildModes::ModeDesignation, -1, 3, 3, 5, 5)})
    {
        m_renderer.m_texts.clear();
        Construction().RenderJob(job);
        EXPECT_TRUE(Rulers().empty()) << job.m_type;
    }
}

TEST_F(ConstructionOverlayTest, BlockedAreasShowOnlyWithTheDebugOption)
{
    const Colour blocked(255, 0, 0, 100);
    Draw(true);
    EXPECT_EQ(Count(Shape::KindRectFill, blocked), 0);
    m_app.m_worldRenderer.m_debug = true;
    Draw(true);
    // Each entry of m_blockedAreas draws one red fill at alpha 100, so the count equals its size.
    EXPECT_EQ(Count(Shape::KindRectFill, blocked), Construction().m_blockedAreas.Size());
}

}  // namespace
