/*
 * Checks the world renderer's marker passes by recording draw calls rather than pixels: complaint
 * bubbles, threat labels, search icons, job crosses and ghosts, load slots and ripples.
 * MarkersTest makes a MarkerRecorder the global renderer, loads one 64 by 64 image into the
 * tileset and complaints sheets, and holds the blink clock still. Each test builds world state,
 * calls one Render...Debug method or pass, then inspects the recorded pictures, discs, shapes,
 * texts and triangle count. ComplaintsTest adds a prisoner with a maxed, complained-of need and a
 * helper that sets his phase of the ten-minute cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "recording_screen_fixture.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "still_clock.h"
#include "world/build_modes.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world_cell.h"

// The markers drawn over prisoners, jobs, objects and water, taken down call
// by call: complaint bubbles, threat labels, search icons, job ghosts, load
// slots and ripples.
namespace
{

// Takes down what the recording renderer leaves out: the texture rectangle
// and tint of pictures, filled discs and triangles.
class MarkerRecorder : public RecordingRenderer
{
public:
    // One Blit call: where it went, its size (a negative height means drawn upright), its tint and
    // its u, v, uw texture coordinates; a negative uw means the picture is mirrored.
    struct Picture
    {
        Vector2 at;
        Vector2 size;
        Colour colour;
        float u, v, uw;
    };
    using RecordingRenderer::Blit;
    // Only position, size, colour and u, v, uw are kept; the image, rotation, texture height and
    // flip flags are dropped.
    void Blit(Image*, float x, float y, float w, float h, const Colour& colour, float, float u, float v, float uw,
              float, bool, bool) override
    {
        m_pictures.push_back({Vector2(x, y), Vector2(w, h), colour, u, v, uw});
    }
    // Filled discs go to their own list, apart from the base's m_shapes, so a filled slot can be
    // told from an outlined ring; the radius rides in the second vector's x.
    void CircleFill(float x, float y, float radius, int, const Colour& colour) override
    {
        m_discs.push_back({Shape::KindCircle, Vector2(x, y), Vector2(radius, 0.0f), colour, 0.0f});
    }
    // Only how many triangles are drawn is checked.
    void Triangle(float, float, float, float, float, float, const Colour&) override { ++m_triangles; }
    // Also empties the base class's shapes and texts, so a second draw in one test sees only its
    // own calls.
    void Clear()
    {
        m_pictures.clear();
        m_discs.clear();
        m_shapes.clear();
        m_texts.clear();
        m_triangles = 0;
    }

    std::vector<Picture> m_pictures;
    std::vector<Shape> m_discs;
    int m_triangles = 0;
};

class MarkersTest : public RecordingScreenFixture
{
protected:
    void SetUp() override
    {
        RecordingScreenFixture::SetUp();
        // Must come before any render call, or drawing would reach a real renderer instead of the
        // recorder.
        g_renderer = &m_recorder;
        m_picture = std::make_unique<Image>(&m_bitmap);
        // The same borrowed picture backs both sheets, cut into the renderer's own grid sizes, so
        // texture coordinates come out as the real layout gives them.
        Renderer().GetTileset().LoadImage(m_picture.get(), WorldRenderer::kTilesetCells, WorldRenderer::kTilesetCells);
        Renderer().GetComplaints().LoadImage(m_picture.get(), WorldRenderer::kComplaintCellsX, 1);
        // With the clock at 100.5, blinking markers are fixed; tests move m_now to choose on or
        // off.
        Renderer().m_blinkClock = &m_clock;
        m_world->m_timeWarpFactor = 1.0f;
    }
    // Empties every sheet that may hold m_picture, including the sprite bank only the search test
    // loads, and resets the renderer before the base fixture tears the world down.
    void TearDown() override
    {
        Renderer().GetTileset().LoadImage(nullptr, -1, -1);
        Renderer().GetComplaints().LoadImage(nullptr, -1, -1);
        m_app.m_interface.m_spriteBank.LoadImage(nullptr, -1, -1);
        Renderer().Reset();
        RecordingScreenFixture::TearDown();
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    Prisoner* AddPrisoner(float x, float y)
    {
        // The cast gives null if Place made something other than a prisoner; the expectation
        // reports it, but the null is still returned.
        auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, x, y));
        EXPECT_NE(prisoner, nullptr);
        return prisoner;
    }

    WorkQueueItem* AddJob(int type, int x, int y)
    {
        auto* job = new WorkQueueItem;
        job->m_type = type;
        job->m_cellX = x;
        job->m_cellY = y;
        // Dated ten time units before the world's current time, so the job is not brand new when
        // drawn.
        job->m_created = static_cast<float>(m_world->m_timeIndex) - 10.0f;
        m_world->m_workQueue->RegisterJob(job);
        return job;
    }

    // Declared before m_picture, so it is destroyed after the image that uses it.
    Bitmap m_bitmap{64, 64};  // the image borrows it
    std::unique_ptr<Image> m_picture;
    MarkerRecorder m_recorder;
    StillClock m_clock{100.5};
};

// --- complaint bubbles -------------------------------------------------------------

class ComplaintsTest : public MarkersTest
{
protected:
    void SetUp() override
    {
        MarkersTest::SetUp();
        m_prisoner = AddPrisoner(8.5f, 8.5f);
        // Needs are generated only if the prisoner came without any; the first one is then charged
        // to the maximum and complained of.
        if (m_prisoner->m_needs.NumNeeds() == 0)
            m_prisoner->m_needs.Generate();
        ASSERT_GT(m_prisoner->m_needs.NumNeeds(), 0);
        // Points into the needs vector, so it stays good only while the needs are not regenerated.
        m_need = &m_prisoner->m_needs.m_needs[0];
        m_need->m_charge = NeedsSystem::MaxCharge;
        m_prisoner->m_needs.Complain(m_need->m_id);
        // Facing down; the bubble's side depends on this.
        m_prisoner->m_or.Set(0.0f, 1.0f);
        // Calm: far below his boiling point, and it is not rising.
        m_world->m_thermometer->m_temperature = 0.0f;
        m_world->m_thermometer->m_rateOfChange = 0.0f;
        m_prisoner->m_boilingPoint = 100.0f;
        // The mouse sits at the origin, far from him at 8.5, 8.5, so by default he is not near it.
        m_app.m_interface.m_mousePos.Set(0.0f, 0.0f);
    }

    // Sets the clock so that his own phase of the ten-minute cycle is that.
    void SetPhase(double phase)
    {
        // For example, index 3 and uniqueId 40 give a stagger of 4.3, so phase 1.0 sets the time
        // to 996.7; with his stagger added back that is 1001.0, one minute into his cycle.
        double stagger = 0.1 * (m_prisoner->m_id.m_index + m_prisoner->m_id.m_uniqueId);
        m_world->m_timeIndex = 1000.0 + phase - std::fmod(stagger, 10.0);
    }

    const std::vector<MarkerRecorder::Picture>& Draw()
    {
        // Clearing first means only this draw is returned; the reference stays valid until the
        // next Clear.
        m_recorder.Clear();
        Renderer().RenderPrisonerComplaintsDebug();
        return m_recorder.m_pictures;
    }

    Prisoner* m_prisoner = nullptr;
    EntityNeed* m_need = nullptr;
};

TEST_F(ComplaintsTest, FarAwayABubbleShowsThreeMinutesInTenNearTheMouseAlways)
{
    struct Case
    {
        const char* name;
        double phase;
        bool nearMouse;
        float boilingAbove;  // his boiling point above the prison's temperature
        bool shown;
        float bubbleSize;
    };
    // Phases 1.0 and 2.5 fall inside his shown minutes and 5.0 outside; 5 degrees from boiling
    // enlarges the bubble from 0.9 to 1.17, 1.3 times; at his boiling point it shows at any phase.
    const Case cases[] = {
        {"calm, in his minutes", 1.0, false, 100.0f, true, 0.9f},
        {"calm, outside them", 5.0, false, 100.0f, false, 0.0f},
        {"calm, next to the mouse", 5.0, true, 100.0f, true, 0.9f},
        {"shouting, in his minutes", 2.5, false, 5.0f, true, 1.17f},
        {"shouting, outside them", 5.0, false, 5.0f, false, 0.0f},
        {"shouting, next to the mouse", 5.0, true, 5.0f, true, 1.17f},
        {"boiling over, outside them", 5.0, false, 0.0f, true, 1.17f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPhase(c.phase);
        // Boiling point is set relative to the thermometer, which SetUp put at zero.
        m_prisoner->m_boilingPoint = m_world->m_thermometer->m_temperature + c.boilingAbove;
        // One cell right and one down from him counts as near the mouse.
        m_app.m_interface.m_mousePos = c.nearMouse ? m_prisoner->m_pos + Vector2(1.0f, 1.0f) : Vector2(0.0f, 0.0f);
        const auto& pictures = Draw();
        if (!c.shown)
        {
            EXPECT_TRUE(pictures.empty());
            continue;
        }
        ASSERT_EQ(pictures.size(), 2u) << "the bubble, then the need's icon";
        EXPECT_FLOAT_EQ(pictures[0].size.x, c.bubbleSize);
        EXPECT_FLOAT_EQ(pictures[0].size.y, -c.bubbleSize) << "upright";
        EXPECT_EQ(m_recorder.m_texts.empty(), !c.nearMouse) << "the need is named only near the mouse";
    }
}

TEST_F(ComplaintsTest, BubbleSitsBesideHimMirroredWhenHeFacesLeftAndNamesTheNeedNearTheMouse)
{
    SetPhase(1.0);
    const Vector2 pos = m_prisoner->m_pos;
    m_prisoner->m_or.Set(-1.0f, 0.0f);
    // With the calm size 0.9, 0.45 is half a bubble: facing left the bubble's x is a whole bubble
    // left of him and its y is his own.
    auto bubble = Draw().at(0);
    EXPECT_FLOAT_EQ(bubble.at.x, pos.x - 0.45f - 0.45f) << "its centre half a bubble to his left";
    EXPECT_FLOAT_EQ(bubble.at.y, pos.y - 0.45f + 0.45f);
    EXPECT_LT(bubble.uw, 0.0f) << "facing left mirrors the picture";
    m_prisoner->m_or.Set(0.0f, 1.0f);
    bubble = Draw().at(0);
    // Facing down the centre moves 0.35 × 0.9 = 0.315 right, so x is pos.x − 0.135.
    EXPECT_FLOAT_EQ(bubble.at.x, pos.x + 0.35f * 0.9f - 0.45f) << "facing down it sits a little to the right";
    EXPECT_GT(bubble.uw, 0.0f);

    // The mouse exactly on him is near, so the need's name is drawn.
    m_app.m_interface.m_mousePos = pos;
    const auto& pictures = Draw();
    ASSERT_EQ(m_recorder.m_texts.size(), 1u);
    EXPECT_EQ(m_recorder.m_texts[0].text, EntityNeedsLibrary::GetNeed(m_need->m_type).m_name);
    EXPECT_EQ(m_recorder.m_texts[0].colour, Black);
    // The icon is 0.45 × 0.8 × 0.9 = 0.324 wide.
    EXPECT_FLOAT_EQ(pictures.at(1).size.x, 0.45f * 0.8f * 0.9f) << "the icon shrinks to make room for the name";
}

TEST_F(ComplaintsTest, NoBubbleWhileMisbehavingOrBelowTheUrgentPoint)
{
    SetPhase(1.0);
    // A charge one below the urgent point shows nothing; at exactly that point the bubble shows,
    // so the threshold is inclusive.
    m_need->m_charge = m_need->UrgentPoint() - 1.0f;
    EXPECT_TRUE(Draw().empty());
    m_need->m_charge = m_need->UrgentPoint();
    EXPECT_FALSE(Draw().empty());

    // Misbehaviour hides the bubble only once misconduct is enabled for the world.
    m_world->m_enabledMisconduct = true;
    m_prisoner->m_misbehavior = Prisoner::MisbehaviorRioting;
    EXPECT_TRUE(Draw().empty());
}

// --- threat labels ---------------------------------------------------------------

TEST_F(MarkersTest, ThreatLabelsListTraitsInTheCategoryColourAndYearsLeft)
{
    // Ten years with 2.5 served leaves 7 shown; the petty prisoner has served 3.5 of 3.
    Prisoner* violent = AddPrisoner(4.0f, 4.0f);
    violent->m_category = Prisoner::CategoryMaxSec;
    violent->m_bio.m_traits = Biography::TraitViolent | Biography::TraitTheft;
    violent->m_bio.m_sentence = 10;
    violent->m_bio.m_served = 2.5f;
    Prisoner* petty = AddPrisoner(12.0f, 4.0f);
    petty->m_category = Prisoner::CategoryMinSec;
    petty->m_bio.m_traits = 0;
    petty->m_bio.m_sentence = 3;
    petty->m_bio.m_served = 3.5f;

    // Drawn by the pass the Security overlay turns on.
    RenderFrameState state;
    state.m_mode = Interface::ModeOverlays;
    state.m_overlay = Interface::OverlaySecurity;
    // The Security overlay must choose the threats pass; only that pass is then drawn, so no other
    // pass adds texts.
    RenderPassSet passes = Renderer().ChoosePasses(state);
    ASSERT_TRUE(passes[PassThreats]);
    Renderer().RenderPasses(RenderPassSet().set(PassThreats));

    const RecordedText* violentText = m_recorder.FindText("Violent");
    const RecordedText* theft = m_recorder.FindText("Theft");
    ASSERT_NE(violentText, nullptr);
    ASSERT_NE(theft, nullptr);
    EXPECT_EQ(violentText->colour, Colour(255, 0, 0, 255));
    EXPECT_NEAR(theft->at.y - violentText->at.y, 0.3f, 1e-5f) << "one row each, in trait order";
    // The first trait is written 0.7 right of his x of 4.0.
    EXPECT_FLOAT_EQ(violentText->at.x, 4.7f);
    EXPECT_EQ(m_recorder.m_triangles, 1) << "only the prisoner with traits gets a box";
    std::vector<Shape> boxes = Find(m_recorder.m_shapes, Shape::KindRect, Black);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].to.y, 0.6f);

    // One disc a prisoner, coloured by category: red for maximum security, green for minimum; the
    // petty one's sits 0.2 right and 0.3 down of him.
    ASSERT_EQ(m_recorder.m_discs.size(), 2u);
    EXPECT_EQ(m_recorder.m_discs[0].colour, Colour(255, 0, 0, 255));
    EXPECT_EQ(m_recorder.m_discs[1].colour, Colour(0, 255, 0, 255));
    EXPECT_EQ(m_recorder.m_discs[1].from, Vector2(12.2f, 4.3f));
    EXPECT_NE(m_recorder.FindText("7"), nullptr) << "10 years less 2.5 served";
    EXPECT_NE(m_recorder.FindText("1"), nullptr) << "served out still shows 1";
    // Two trait names and two year counts.
    EXPECT_EQ(m_recorder.m_texts.size(), 4u);
}

// --- search icons -----------------------------------------------------------------

TEST_F(MarkersTest, SearchIconsBlinkOverTheirTargetAndSkipVanishedOnes)
{
    SpriteBank& icons = m_app.m_interface.m_spriteBank;
    // An 8 by 8 grid with the Search sprite one cell at column 2, row 3.
    icons.LoadImage(m_picture.get(), 8, 8);
    icons.SetSprite("Search", 2, 3, 1, 1);
    Prisoner* suspect = AddPrisoner(6.5f, 6.5f);
    m_world->m_workQueue->Request_SearchObject(suspect->m_id);
    Prisoner* gone = AddPrisoner(9.5f, 6.5f);
    m_world->m_workQueue->Request_SearchObject(gone->m_id);
    // The second target is removed after its search is requested; its job must draw nothing.
    m_world->RemoveObject(gone->m_id);

    m_clock.m_now = 100.2;  // twice that has a fraction of 0.4: shown
    Renderer().RenderSearchJobsDebug();
    ASSERT_EQ(m_recorder.m_pictures.size(), 1u);
    const auto& icon = m_recorder.m_pictures[0];
    EXPECT_FLOAT_EQ(icon.at.x, 6.3f);
    // With a height of −0.6 the icon spans from 7.0 up to 6.4.
    EXPECT_FLOAT_EQ(icon.at.y, 6.4f + 0.6f);
    EXPECT_EQ(icon.size, Vector2(0.6f, -0.6f));
    EXPECT_EQ(icon.colour, Colour(255, 255, 255, 240));

    m_recorder.Clear();
    m_clock.m_now = 100.1;  // a fraction of 0.2: off
    Renderer().RenderSearchJobsDebug();
    EXPECT_TRUE(m_recorder.m_pictures.empty());
}

// --- job markers and ghosts -------------------------------------------------------

TEST_F(MarkersTest, RedCrossOnJobsFailedForAnyReasonButMaterials)
{
    // Construction mode, so construction jobs are drawn at all.
    m_app.m_interface.m_mode = BuildModes::ModeConstruction;
    struct Case
    {
        int reason;
        bool crossed;
    };
    // Jobs sit four cells apart at x 2, 6 and 10, one reason each.
    const Case cases[] = {{NoRoute, true}, {TooDangerous, true}, {NoMaterials, false}};
    std::vector<WorkQueueItem*> jobs;
    for (int i = 0; i < 3; ++i)
    {
        WorkQueueItem* job = AddJob(WorkQueueItem::TypeConstruct, 2 + 4 * i, 4);
        job->m_matType = MaterialLibrary::MaterialConcreteFloor;
        job->m_failureReason = cases[i].reason;
        // The failure stays current for thirty units past now.
        job->m_failureTimer = static_cast<float>(m_world->m_timeIndex) + 30.0f;
        jobs.push_back(job);
    }
    Renderer().RenderWorkQueueDebug();
    const std::vector<Shape>& shapes = m_recorder.m_shapes;
    std::vector<Shape> crosses = Find(shapes, Shape::KindLine, Colour(150, 0, 0, 255));
    EXPECT_EQ(Find(shapes, Shape::KindRect, Colour(255, 255, 255, 130)).size(), 3u) << "every job outlined";
    for (int i = 0; i < 3; ++i)
    {
        float x = static_cast<float>(2 + 4 * i);
        size_t lines = 0;
        for (const Shape& line : crosses)
            lines += std::min(line.from.x, line.to.x) == x;
        EXPECT_EQ(lines, cases[i].crossed ? 2u : 0u) << "reason " << cases[i].reason;
        // Every drawn job is marked rendered, crossed or not.
        EXPECT_TRUE(jobs[i]->m_rendered);
    }
}

TEST_F(MarkersTest, OnlyInstallationsShowOutsideBuildModesAndFlashIsClampedAfterALoad)
{
    m_app.m_interface.m_mode = BuildModes::ModeDeployment;
    WorkQueueItem* construct = AddJob(WorkQueueItem::TypeConstruct, 4, 4);
    construct->m_matType = MaterialLibrary::MaterialConcreteFloor;
    Renderer().RenderWorkQueueDebug();
    // Outside the build modes a construction job is neither drawn nor marked.
    EXPECT_FALSE(construct->m_rendered);

    // JobFlashAlpha(now, created) gives 128 for a job made now, 64 half a unit earlier, 0 fifty
    // units earlier, and a creation time in the future is held to 128.
    EXPECT_FLOAT_EQ(WorldRenderer::JobFlashAlpha(100.0, 100.0f), 128.0f);
    EXPECT_FLOAT_EQ(WorldRenderer::JobFlashAlpha(100.0, 99.5f), 64.0f);
    EXPECT_FLOAT_EQ(WorldRenderer::JobFlashAlpha(100.0, 200.0f), 128.0f) << "never above a new job's";
    EXPECT_FLOAT_EQ(WorldRenderer::JobFlashAlpha(100.0, 50.0f), 0.0f);
}

TEST_F(MarkersTest, WallJobsLinkTheirGhostsWithNeighbouringJobsOfTheSameWall)
{
    m_app.m_interface.m_mode = BuildModes::ModeConstruction;
    // Concrete walls at x 3, 4 and 5 on row 5; a brick wall continues at x 6 and a concrete floor
    // sits below x 5.
    for (int x = 3; x <= 5; ++x)
        AddJob(WorkQueueItem::TypeConstruct, x, 5)->m_matType = MaterialLibrary::MaterialConcreteWall;
    WorkQueueItem* brick = AddJob(WorkQueueItem::TypeConstruct, 6, 5);
    brick->m_matType = MaterialLibrary::MaterialBrickWall;
    AddJob(WorkQueueItem::TypeConstruct, 5, 6)->m_matType = MaterialLibrary::MaterialConcreteFloor;

    Renderer().RenderWorkQueueDebug();
    ASSERT_EQ(m_recorder.m_pictures.size(), 4u) << "a ghost for each wall job, none for the floor";
    // The expected u comes from the concrete wall sprite for that link shape, read 13 tileset
    // columns to its right, one cell square.
    auto ghostU = [&](bool up, bool right, bool down, bool left) {
        int shape = MaterialLibrary::DetermineSpriteLinkType(up, right, down, left);
        const SpriteCoord& wall =
            MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteWall).m_sprites[shape];
        float u, v, uw, vh;
        Renderer().GetTileset().GetTexCoords(wall.x + 13, wall.y, 1, 1, u, v, uw, vh);
        return u;
    };
    const auto& pictures = m_recorder.m_pictures;
    // The walls at x 3 and 5 link only inward and the one at x 4 both ways; the floor below x 5
    // does not link either; the brick job matches the unlinked concrete ghost's u.
    EXPECT_FLOAT_EQ(pictures[0].u, ghostU(false, true, false, false));
    EXPECT_FLOAT_EQ(pictures[1].u, ghostU(false, true, false, true));
    EXPECT_FLOAT_EQ(pictures[2].u, ghostU(false, false, false, true)) << "the brick wall beside it does not link";
    EXPECT_FLOAT_EQ(pictures[3].u, ghostU(false, false, false, false));
    // The job at (4, 5) is drawn from y 6 with height −1, its bottom edge on the cell's lower
    // side.
    EXPECT_EQ(pictures[1].at, Vector2(4.0f, 6.0f));
    EXPECT_EQ(pictures[1].size, Vector2(1.0f, -1.0f)) << "standing as the wall will";
    EXPECT_EQ(pictures[1].colour, Colour(255, 255, 255, 190));
    EXPECT_TRUE(brick->m_rendered);

    m_recorder.Clear();
    m_app.m_interface.m_mode = BuildModes::ModeDeployment;
    Renderer().RenderWorkQueueDebug();
    EXPECT_TRUE(m_recorder.m_pictures.empty()) << "outside the build modes only installations show";
}

TEST_F(MarkersTest, ObjectGhostsStandOnTheirFootprintAndPipesTurnWithTheirLinks)
{
    // Loads the sprite banks that the object ghost layout looks sprites up in.
    Renderer().LoadSpriteBanks();
    WorkQueueItem* bed = AddJob(WorkQueueItem::TypeInstallObject, 4, 4);
    bed->m_objType = WorldObject::TypeBed;
    Sprite sprite;
    Vector2 pos, right, up;
    ASSERT_TRUE(Renderer().LayOutObjectGhost(*bed, sprite, pos, right, up));
    int cellX, cellY, w, h;
    MaterialLibrary::GetObjectSpawnRange(WorldObject::TypeBed, 4.0f, 4.0f, bed->m_orientation, cellX, cellY, w, h);
    // The centre is the cell x plus half the footprint width: a footprint 2 wide would give 6.0.
    EXPECT_FLOAT_EQ(pos.x, 4.0f + 0.5f * static_cast<float>(w)) << "centred across the footprint";

    WorkQueueItem* pipe = AddJob(WorkQueueItem::TypeInstallObject, 8, 8);
    pipe->m_objType = WorldObject::TypePipeSmall;
    ASSERT_TRUE(Renderer().LayOutObjectGhost(*pipe, sprite, pos, right, up));
    // A small pipe in the cell above the job's cell makes it link upward, which the sine check
    // confirms before laying the ghost out again.
    m_world->m_waterSystem->GetCell(8, 7)->m_pipeType = WaterSystemCell::PipeSmall;
    int link;
    float angle;
    m_world->m_waterSystem->DetermineSmallPipeSprite(8, 8, link, angle, true);
    ASSERT_GT(std::fabs(std::sin(angle)), 0.5f) << "a pipe above turns the link across";
    ASSERT_TRUE(Renderer().LayOutObjectGhost(*pipe, sprite, pos, right, up));
    EXPECT_EQ(sprite.m_name, MaterialLibrary::s_spriteNames[link]);
    // The unturned quad lies along the x axis; turned, along the link's angle.
    EXPECT_NEAR(right.x * std::sin(angle) - right.y * std::cos(angle), 0.0f, 1e-4f * right.Mag());
    EXPECT_GT(right.Mag(), 0.0f);

    // An object type of −3 makes the layout fail.
    pipe->m_objType = -3;
    EXPECT_FALSE(Renderer().LayOutObjectGhost(*pipe, sprite, pos, right, up)) << "a damaged job draws nothing";
}

// --- load slots -------------------------------------------------------------------

TEST_F(MarkersTest, DebugShowsEveryLoadSlotFilledWhenLoadedAndTheObjectsName)
{
    WorldObject* table = Place(WorldObject::TypeTable, 6.5f, 6.5f);
    table->m_name = "Mess";
    // One meal loaded into slot 1 of the table.
    LoadStack(*table, 1, WorldObject::TypeMeal, 1);
    const int slots = MaterialLibrary::GetObject(WorldObject::TypeTable).m_numSlots;
    ASSERT_GT(slots, 1);

    Renderer().RenderObjectsDebug();
    // Without m_debug neither rings nor the name are drawn.
    EXPECT_TRUE(Find(m_recorder.m_shapes, Shape::KindCircle, Colour(255, 0, 0, 255)).empty()) << "only with Debug";
    EXPECT_EQ(m_recorder.FindText("Mess"), nullptr);

    Renderer().m_debug = true;
    Renderer().RenderObjectsDebug();
    std::vector<Shape> rings = Find(m_recorder.m_shapes, Shape::KindCircle, Colour(255, 0, 0, 255));
    // Each slot gets one red ring and one red line, loaded or not; only the loaded slot also gets
    // a filled disc at its slot position.
    EXPECT_EQ(static_cast<int>(rings.size()), slots);
    EXPECT_EQ(static_cast<int>(Find(m_recorder.m_shapes, Shape::KindLine, Colour(255, 0, 0, 255)).size()), slots);
    ASSERT_EQ(m_recorder.m_discs.size(), 1u) << "one slot is loaded";
    Vector2 slotPos, facing;
    table->GetSlotPosition(1, slotPos, facing);
    EXPECT_EQ(m_recorder.m_discs[0].from, slotPos);
    const RecordedText* name = m_recorder.FindText("Mess");
    ASSERT_NE(name, nullptr);
    // The name sits half a cell below the table's centre.
    EXPECT_EQ(name->at, Vector2(6.5f, 7.0f));
}

// --- ripples ----------------------------------------------------------------------

TEST_F(MarkersTest, RipplesCoverWaterInViewFarBoundsIncludedAndRestoreTheBlend)
{
    // A view of part of the map: its far bounds lie inside it.
    m_app.m_interface.m_camera.Set(6.0f, 5.0f);
    // The asserts below confirm the view's far bounds lie inside the map, so a cell just past them
    // exists to be left out.
    m_app.m_interface.m_zoom = 0.01f;
    int x0, x1, y0, y1;
    Renderer().GetViewBounds(x0, x1, y0, y1);
    ASSERT_LT(x1 + 1, kWidth);
    ASSERT_LT(y1, kHeight);
    const int inView[][2] = {{x0, y0}, {x1, y1}};
    for (const auto& cell : inView)
        MaterialLibrary::ApplyMaterial(cell[0], cell[1], MaterialLibrary::MaterialWater, false);
    // Water one column past the inclusive right bound must not ripple.
    MaterialLibrary::ApplyMaterial(x1 + 1, y1, MaterialLibrary::MaterialWater, false);

    Renderer().RenderLakesDebug();
    ASSERT_EQ(m_recorder.m_pictures.size(), 2u) << "none beyond the view";
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& ripple = m_recorder.m_pictures[i];
        // Each ripple is drawn from one row below its cell, faint at alpha 50 or less.
        EXPECT_EQ(ripple.at, Vector2(static_cast<float>(inView[i][0]), static_cast<float>(inView[i][1] + 1)));
        EXPECT_LE(ripple.colour.m_a, 50);
    }
    // After the ripples the blend mode is back to normal.
    EXPECT_EQ(m_recorder.GetBlendMode(), BlendModeNormal);
}

}  // namespace
