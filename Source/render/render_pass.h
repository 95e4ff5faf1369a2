#pragma once

#include <bitset>

// The passes of a world frame, in the order they are drawn. Each runs inside
// a profiling scope of its name.
enum RenderPass
{
    PassCellTypes,
    PassCellTypesDebug,
    PassWalls3d,
    PassCellEdges,
    PassSecondLayer,
    PassUtilityCellTypes,
    PassDeploymentBase,
    PassRoomColours,
    PassCellDetails,
    PassGroundEffects,
    PassSunShadows,
    PassDangerMap,
    PassSectors,
    PassSectorControl,
    PassInfluence,
    PassWorkQueue,
    PassElectricity,
    PassWaterPipes,
    PassWallShadows,
    PassBlueprintsFirst,
    PassObjectives,
    PassWaterLeaks,
    PassEscapeTunnels,
    PassFowBlueprint,
    PassVisibleObjects,
    PassNameplates,
    PassObjectsPreDebug,
    PassObjects,
    PassObjectsDebug,
    PassComplaints,
    PassSpritePositions,
    PassPowerDemand,
    PassWaterDemand,
    PassAirEffects,
    PassEntityStats,
    PassSearchJobs,
    PassMisconduct,
    PassNeedProviders,
    PassBlueprintsSecond,
    PassRoomRequirements,
    PassDigMap,
    PassEscapeMap,
    PassOverlays,
    PassContraband,
    PassAllContraband,
    PassThreats,
    PassRoofs,
    NumRenderPasses
};

extern const char* const s_renderPassNames[];

using RenderPassSet = std::bitset<NumRenderPasses>;

// What a frame's choice of passes depends on besides the render options:
// the interface's mode and overlay, the world's enabled systems and whether
// a campaign runs.
struct RenderFrameState
{
    int m_mode = 0;
    int m_overlay = 0;
    bool m_enabledMisconduct = false;
    bool m_enabledEscapeTunnels = false;
    bool m_enabledVisibility = false;
    bool m_enabledWater = false;
    bool m_enabledNeeds = false;
    bool m_campaignRunning = false;
};
