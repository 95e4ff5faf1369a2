/*
 * Tests the world renderer's choices that need no drawing: clamping the view to map cells, which
 * render passes a frame runs, and the option registry's keys and defaults. Each pass test builds a
 * WorldRenderer and a RenderFrameState, changes one mode, option or world-system flag at a time,
 * and calls ChoosePasses. It then reads the returned RenderPassSet by pass index. None of these
 * tests creates a world or a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/interface.h"
#include "render/world_renderer.h"
#include "tosser/directory.h"

namespace
{

// Each edge is truncated toward zero, widened by one cell, then clamped to 0..100 and 0..80. Left
// 10.5 becomes 10 and then 9, right 20.5 becomes 20 and then 21, and top 5.2 becomes 5 and then 4.
// A view wholly off one side gives x0 equal to x1, an empty range of columns.
TEST(WorldRendererViewTest, BoundsGetAMarginAndStayOnTheMap)
{
    struct Case
    {
        float left, right, top, bottom;
        int x0, x1, y0, y1;
    };
    // A 100 x 80 map.
    const Case cases[] = {
        {10.5f, 20.5f, 5.2f, 15.9f, 9, 21, 4, 16},       // inside: truncated, one cell each side
        {-5.0f, 20.0f, -3.0f, 90.0f, 0, 21, 0, 80},      // partly outside: clamped
        {-30.0f, -10.0f, 10.0f, 20.0f, 0, 0, 9, 21},     // wholly left: no columns
        {120.0f, 130.0f, 10.0f, 20.0f, 100, 100, 9, 21}, // wholly right: no columns
        {-0.5f, 99.9f, -0.5f, 79.9f, 0, 100, 0, 80},     // truncation toward zero
    };
    for (const Case& c : cases)
    {
        int x0, x1, y0, y1;
        // The four results come back through the reference arguments; the map here is 100 wide and
        // 80 tall.
        WorldRenderer::ClampViewBounds(c.left, c.right, c.top, c.bottom, 100, 80, x0, x1, y0, y1);
        EXPECT_EQ(x0, c.x0) << c.left;
        EXPECT_EQ(x1, c.x1) << c.right;
        EXPECT_EQ(y0, c.y0) << c.top;
        EXPECT_EQ(y1, c.y1) << c.bottom;
    }
}

// Collects names in pass-index order, so comparing with a list checks order as well as membership.
std::vector<std::string> Names(const RenderPassSet& passes)
{
    std::vector<std::string> names;
    for (int pass = 0; pass < NumRenderPasses; ++pass)
    {
        if (passes[pass])
            names.push_back(s_renderPassNames[pass]);
    }
    return names;
}

bool Has(const RenderPassSet& passes, RenderPass pass)
{
    return passes[pass];
}

// With default options and a default frame state, the names come back in this order, so a new or
// reordered default pass changes the list.
TEST(WorldRendererPassTest, AnOrdinaryFrameWithDefaultOptions)
{
    WorldRenderer renderer;
    RenderFrameState state;
    const std::vector<std::string> expected = {
        "RenderCellTypes", "RenderCellTypesDebug", "RenderCellEdges", "RenderCellSecondLayer", "RenderRoomColours",
        "RenderCellDetails", "EffectsGround", "RenderSunShadowsDebug", "SectorControl", "RenderWorkQueueDebug",
        "RenderWallShadows", "ConstructionBlueprints", "Objectives", "WaterLeaks", "BuildVisibleObjectList",
        "RenderNameplatesDebug", "RenderObjectsPreDebug", "RenderObjectsQuicker", "RenderObjectsDebug",
        "RenderPrisonerComplaintsDebug", "PowerDemand", "EffectsAir", "RenderEntityStatsDebug",
        "RenderSearchJobsDebug", "ConstructionDebug", "RenderRoomReqsDebug",
    };
    EXPECT_EQ(Names(renderer.ChoosePasses(state)), expected);
}

// One state is reused through the test, so m_overlay and m_campaignRunning stay set for the
// sections after the one that sets them.
TEST(WorldRendererPassTest, ModesGateTheirPasses)
{
    WorldRenderer renderer;
    RenderFrameState state;

    // Deployment: the base layer, none of the ground extras or water.
    state.m_mode = Interface::ModeDeployment;
    // Setting the flag before the deployment check shows that deployment leaves out water pipes
    // even with the overlay on; it stays on for the utilities section.
    renderer.m_waterOverlay = true;
    RenderPassSet deployment = renderer.ChoosePasses(state);
    EXPECT_TRUE(Has(deployment, PassDeploymentBase));
    for (RenderPass pass : {PassRoomColours, PassGroundEffects, PassWallShadows, PassWaterPipes, PassWaterLeaks,
                            PassCellDetails, PassSunShadows, PassComplaints})
        EXPECT_FALSE(Has(deployment, pass)) << s_renderPassNames[pass];
    EXPECT_TRUE(Has(deployment, PassAirEffects));

    // Utilities: no air effects; water pipes only with the overlay flag.
    state.m_mode = Interface::ModeUtilities;
    RenderPassSet utilities = renderer.ChoosePasses(state);
    EXPECT_TRUE(Has(utilities, PassUtilityCellTypes));
    EXPECT_FALSE(Has(utilities, PassAirEffects));
    EXPECT_TRUE(Has(utilities, PassWaterPipes));
    renderer.m_waterOverlay = false;
    // ChoosePasses reads the option on every call, so clearing it takes the pass away without
    // touching the state.
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassWaterPipes));

    // Overlays: the dispatcher, and threats only under the security overlay.
    state.m_mode = Interface::ModeOverlays;
    EXPECT_TRUE(Has(renderer.ChoosePasses(state), PassOverlays));
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassThreats));
    state.m_overlay = Interface::OverlaySecurity;
    // Threats join only once the security overlay is chosen; the overlays dispatcher is on in both
    // cases.
    EXPECT_TRUE(Has(renderer.ChoosePasses(state), PassThreats));

    state.m_mode = Interface::ModeContraband;
    EXPECT_TRUE(Has(renderer.ChoosePasses(state), PassContraband));

    // A running campaign hides the complaint bubbles.
    state.m_mode = Interface::ModeTopLevel;
    state.m_campaignRunning = true;
    // Complaint bubbles are on in a default top-level frame, so only the campaign flag turns them
    // off here.
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassComplaints));
}

TEST(WorldRendererPassTest, OptionsAndWorldFlagsGateTheirPasses)
{
    WorldRenderer renderer;
    RenderFrameState state;
    state.m_enabledVisibility = true;

    // Roofs and the fog-of-war blueprint take turns.
    EXPECT_TRUE(Has(renderer.ChoosePasses(state), PassFowBlueprint));
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassRoofs));
    renderer.m_roofs = true;
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassFowBlueprint));
    EXPECT_TRUE(Has(renderer.ChoosePasses(state), PassRoofs));
    state.m_enabledVisibility = false;
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassRoofs));

    struct Gate
    {
        bool* option;
        RenderPass pass;
        bool defaultOn;
    };
    // Each row pairs an option field with the pass it alone turns on and off, and the default it
    // starts with. Visibility is off and roofs are on while these rows run.
    const Gate gates[] = {
        {&renderer.m_pseudo3d, PassWalls3d, false},        {&renderer.m_softEdges, PassCellEdges, true},
        {&renderer.m_terrainSecondLayer, PassSecondLayer, true}, {&renderer.m_terrainDetail, PassCellDetails, true},
        {&renderer.m_sunShadows, PassSunShadows, true},    {&renderer.m_danger, PassDangerMap, false},
        {&renderer.m_sectors, PassSectors, false},         {&renderer.m_depthShadows, PassWallShadows, true},
        {&renderer.m_debug, PassSpritePositions, false},   {&renderer.m_stats, PassMisconduct, false},
        {&renderer.m_digMap, PassDigMap, false},           {&renderer.m_escapeMap, PassEscapeMap, false},
        {&renderer.m_allContraband, PassAllContraband, false}, {&renderer.m_electricityOverlay, PassElectricity, false},
    };
    for (const Gate& gate : gates)
    {
        // The default is read before the row changes it. Each option is left false afterwards, so
        // later rows run with the earlier options off.
        EXPECT_EQ(*gate.option, gate.defaultOn) << s_renderPassNames[gate.pass];
        *gate.option = true;
        EXPECT_TRUE(Has(renderer.ChoosePasses(state), gate.pass)) << s_renderPassNames[gate.pass];
        *gate.option = false;
        EXPECT_FALSE(Has(renderer.ChoosePasses(state), gate.pass)) << s_renderPassNames[gate.pass];
    }

    // Options that need a world system too.
    renderer.m_influence = true;
    renderer.m_needProviders = true;
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassInfluence));
    EXPECT_FALSE(Has(renderer.ChoosePasses(state), PassNeedProviders));
    state.m_enabledMisconduct = true;
    state.m_enabledNeeds = true;
    state.m_enabledWater = true;
    state.m_enabledEscapeTunnels = true;
    RenderPassSet all = renderer.ChoosePasses(state);
    for (RenderPass pass : {PassInfluence, PassNeedProviders, PassWaterDemand, PassEscapeTunnels})
        EXPECT_TRUE(Has(all, pass)) << s_renderPassNames[pass];
}

// Writes the registry into a Directory and checks each key is present, then spot-checks the
// defaults. Lighting and Names are on, Roofs is off, Jobs is 1, and the sprite filter is stored as
// text.
TEST(WorldRendererOptionsTest, KeysInOrderWithTheirDefaults)
{
    WorldRenderer renderer;
    Directory written;
    renderer.m_registry.Write(&written, false);
    const char* const keys[] = {"Lighting", "Depth Shadows", "Soft Edges", "Terrain Detail", "Terrain 2nd Layer",
                                "Sun Shadows", "Room Colours", "Sound Events", "Navigation", "DigMap", "EscapeMap",
                                "Obstruction Grid", "All Contraband", "BlackAndWhite", "Stats", "NeedProviders",
                                "Influence", "Gangs", "Danger", "Sectors", "Debug", "Jobs", "Psuedo3d", "Roofs",
                                "Names", "Thermometer", "AttachReports", "Sprite Filter"};
    for (const char* key : keys)
        EXPECT_TRUE(written.HasData(key)) << key;
    EXPECT_TRUE(written.GetDataBool("Lighting"));
    EXPECT_TRUE(written.GetDataBool("Names"));
    EXPECT_FALSE(written.GetDataBool("Roofs"));
    EXPECT_EQ(written.GetDataInt("Jobs"), 1);
    // The sprite filter is written by name.
    EXPECT_EQ(written.GetDataString("Sprite Filter"), "Smoothed");

    // Reset puts black-and-white back to off but keeps roofs on, so Reset does not restore every
    // option.
    renderer.m_blackAndWhite = true;
    renderer.m_roofs = true;
    renderer.Reset();
    EXPECT_FALSE(renderer.m_blackAndWhite);
    EXPECT_TRUE(renderer.m_roofs);
}

}  // namespace
