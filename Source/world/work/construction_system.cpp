#include "world/work/construction_system.h"

#include <algorithm>

#include "world/build_modes.h"
#include "world/material_library.h"

namespace
{
// Plans carry no order of their own: placing and removing them.
constexpr int kPlacePlans = 2;
}  // namespace

void ConstructionSystem::NotifyAppliedMaterial(int /*x*/, int /*y*/, int /*material*/)
{
}

void ConstructionSystem::Initialise(int /*width*/, int /*height*/)
{
}

void ConstructionSystem::Update(float /*elapsed*/)
{
}

void ConstructionSystem::Write(Directory* /*directory*/)
{
}

void ConstructionSystem::Read(Directory* /*directory*/)
{
}

void ConstructionSystem::Propose(int type, int material, int x, int y, int w, int h, const Vector2& orientation)
{
    m_proposal = {type, material, x, y, w, h, orientation};
}

void ConstructionSystem::Propose_Construction(int material, int x, int y, int w, int h)
{
    int type = material == MaterialLibrary::MaterialBuilding ? BuildModes::ModeFoundations : BuildModes::ModeConstruction;
    Propose(type, material, x, y, w, h);
}

void ConstructionSystem::Propose_Cancel(int x, int y, int w, int h)
{
    Propose(TypeCancel, 0, x, y, w, h);
}

void ConstructionSystem::Propose_Room(int zone, int x, int y, int w, int h)
{
    Propose(BuildModes::ModeDesignation, zone, x, y, w, h);
}

void ConstructionSystem::Propose_PlaceObject(int type, int x, int y, int w, int h, const Vector2& orientation)
{
    Propose(BuildModes::ModeObjects, type, x, y, w, h, orientation);
}

void ConstructionSystem::Propose_HireStaff(int type, int x, int y)
{
    Propose(BuildModes::ModeStaff, type, x, y, -1, -1);
}

void ConstructionSystem::Propose_SetPatrol(int x, int y, int w, int h)
{
    Propose(BuildModes::ModeDeployment, LayPatrol, x, y, w, h);
}

void ConstructionSystem::Propose_ClearPatrol(int x, int y, int w, int h)
{
    Propose(BuildModes::ModeDeployment, ClearPatrol, x, y, w, h);
}

void ConstructionSystem::Propose_SetDogPatrol(int x, int y, int w, int h)
{
    Propose(BuildModes::ModeDeployment, LayDogPatrol, x, y, w, h);
}

void ConstructionSystem::Propose_ClearDogPatrol(int x, int y, int w, int h)
{
    Propose(BuildModes::ModeDeployment, ClearDogPatrol, x, y, w, h);
}

void ConstructionSystem::Propose_Clone(int x, int y)
{
    if (m_cloneX == -1 && m_cloneY == -1)
        return;
    Propose(BuildModes::ModeClone, -1, x, y, m_cloneWidth, m_cloneHeight);
}

void ConstructionSystem::Propose_SetCloneZone(int x, int y, int w, int h)
{
    m_cloneX = x;
    m_cloneY = y;
    m_cloneWidth = std::min(w, MaxCloneSize);
    m_cloneHeight = std::min(h, MaxCloneSize);
}

void ConstructionSystem::Clear()
{
    m_proposal.m_type = TypeNone;
    m_proposal.m_x = 0;
    m_proposal.m_y = 0;
    m_proposal.m_width = 0;
    m_proposal.m_height = 0;
}

void ConstructionSystem::Commit()
{
    if (m_proposal.m_type == TypeNone)
        return;
    m_lastCommitted = m_proposal;
    m_proposal.m_type = TypeNone;
}

void ConstructionSystem::Propose_Planning(int material, int x, int y, int w, int h)
{
    m_planningProposal = {kPlacePlans, material, x, y, w, h, Vector2()};
}

void ConstructionSystem::Propose_CancelPlanning(int x, int y, int w, int h)
{
    m_planningProposal = {TypeCancel, m_planningProposal.m_material, x, y, w, h, Vector2()};
}

void ConstructionSystem::CommitPlanning()
{
    m_planningProposal.m_type = TypeNone;
}
