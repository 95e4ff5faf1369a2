#pragma once

// The build toolbar's modes and the entries of two of them: the interface
// offers them and keeps their names, the research gates of the simulation
// allow them, so the numbers live on the simulation's side.
namespace BuildModes
{

enum Mode
{
    ModeTopLevel,
    ModeFoundations,
    ModeConstruction,
    ModePlanning,
    ModeDesignation,
    ModeObjects,
    ModeOverlays,
    ModeUtilities,
    ModeStaff,
    ModeDeployment,
    ModeContraband,
    ModeResearch,
    ModeEmergencies,
    ModeSpawn,
    ModeClone,
    ModeProperties,
    NumModes
};

// The modes by name, as saves write them.
inline constexpr const char* ModeNames[] = {
    "TopLevel", "Foundations", "Construction", "Planning", "Designation", "Objects", "Overlays", "Utilities",
    "Staff", "Deployment", "Contraband", "Research", "Emergencies", "Spawn", "Clone", "Properties",
};
static_assert(sizeof(ModeNames) / sizeof(ModeNames[0]) == NumModes, "one name per mode");

// The entries of the mode "Overlays".
enum Overlay
{
    OverlayNone,
    OverlaySecurity,
    OverlayDecay,
    OverlayTerritory,
    OverlayContraband,
    NumOverlays
};

// The entries of the mode "Deployment".
enum DeploymentTool
{
    DeploymentGuards,
    DeploymentPatrols,
    DeploymentDogPatrols,
    DeploymentJobs,
    DeploymentNoZone,
    DeploymentMinSecZone,
    DeploymentMaxSecZone,
    DeploymentStaffOnlyZone,
    DeploymentUnlockedZone
};

}  // namespace BuildModes
