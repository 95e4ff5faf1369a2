// The player's plans: one-cell outlines of future buildings that cost nothing
// and that workers ignore. They appear one after another round the outline
// with a tick, and vanish once a wall is built on them.

#include <algorithm>
#include <utility>

#include "world/material_library.h"
#include "world/work/construction_system.h"

namespace
{
// An outline appears one plan every 1/60 s, and a long one within a second.
constexpr float kRevealsPerSecond = 60.0f;
// Committed plans start just in the past, so the first shows on the next frame.
constexpr float kRevealLeadSeconds = 0.02f;
constexpr float kShown = -1.0f;

// The cells of the rectangle's outline clockwise from its top-left corner:
// top row, right column, bottom row, left column. Corners come twice.
template <class Visit>
void WalkOutlineClockwise(int x, int y, int w, int h, Visit visit)
{
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    for (int cx = x; cx <= right; ++cx)
        visit(cx, y);
    for (int cy = y; cy <= bottom; ++cy)
        visit(right, cy);
    for (int cx = right; cx >= x; --cx)
        visit(cx, bottom);
    for (int cy = bottom; cy >= y; --cy)
        visit(x, cy);
}

}  // namespace

void ConstructionSystem::SetPlanningProposal(int type, int x, int y, int w, int h)
{
    SanitiseCellCoords(x, y, w, h);
    m_planningProposal.m_type = type;
    m_planningArea[0] = x;
    m_planningArea[1] = y;
    m_planningArea[2] = w;
    m_planningArea[3] = h;
}

void ConstructionSystem::Propose_Planning(int material, int x, int y, int w, int h)
{
    SetPlanningProposal(PlacePlans, x, y, w, h);
    m_planningProposal.m_material = material;
}

void ConstructionSystem::Propose_CancelPlanning(int x, int y, int w, int h)
{
    SetPlanningProposal(TypeCancel, x, y, w, h);
}

void ConstructionSystem::SanitiseCellCoords(int& x, int& y, int& w, int& h) const
{
    const int n = m_planningWidth;
    const int m = m_planningHeight;
    if (x >= n)
        x = n - 1;
    else if (x < 0)
    {
        w += x;
        x = 0;
    }
    if (y >= m)
        y = m - 1;
    else if (y < 0)
    {
        h += y;
        y = 0;
    }
    if (n - x < w)
        w = n - x;
    else if (w < 1)
        w = 1;
    if (m - y < h)
        h = m - y;
    else if (h < 1)
        h = 1;
}

void ConstructionSystem::CommitPlanning()
{
    const int x = m_planningArea[0];
    const int y = m_planningArea[1];
    const int w = m_planningArea[2];
    const int h = m_planningArea[3];
    if (m_planningProposal.m_type == TypeCancel)
    {
        for (int cx = x; cx < x + w; ++cx)
        {
            for (int cy = y; cy < y + h; ++cy)
            {
                if (PlanningJob* plan = LookupPlanningJob(cx, cy))
                {
                    plan->m_material = PlanningJob::NoPlan;
                    plan->m_revealTime = kShown;
                }
            }
        }
    }
    else if (m_planningProposal.m_type == PlacePlans)
    {
        const int perimeter = 2 * (w + h) - 2;
        const float step = 1.0f / std::max(static_cast<float>(perimeter), kRevealsPerSecond);
        float revealTime = m_clock - kRevealLeadSeconds;
        WalkOutlineClockwise(x, y, w, h, [&](int cx, int cy) {
            PlanningJob* plan = LookupPlanningJob(cx, cy);
            // Plans already there, the corners' second visits among them, keep their time.
            if (!plan || plan->m_material == m_planningProposal.m_material)
                return;
            plan->m_material = m_planningProposal.m_material;
            plan->m_revealTime = revealTime;
            revealTime += step;
        });
    }
    m_planningProposal.m_type = TypeNone;
}

PlanningJob* ConstructionSystem::LookupPlanningJob(int x, int y)
{
    return const_cast<PlanningJob*>(std::as_const(*this).LookupPlanningJob(x, y));
}

const PlanningJob* ConstructionSystem::LookupPlanningJob(int x, int y) const
{
    if (!m_planningGrid || x < 0 || y < 0 || x >= m_planningWidth || y >= m_planningHeight)
        return nullptr;
    return &m_planningGrid[x + static_cast<size_t>(y) * m_planningWidth];
}

bool ConstructionSystem::HasPlan(int x, int y) const
{
    const PlanningJob* plan = LookupPlanningJob(x, y);
    return plan && plan->m_material != PlanningJob::NoPlan;
}

void ConstructionSystem::NotifyAppliedMaterial(int x, int y, int material)
{
    PlanningJob* plan = LookupPlanningJob(x, y);
    if (plan && plan->m_material == MaterialLibrary::MaterialConcreteWall && MaterialLibrary::IsWall(material))
        plan->m_material = PlanningJob::NoPlan;
}

void ConstructionSystem::Update_Planning()
{
    for (int x = 0; x < m_planningWidth; ++x)
    {
        for (int y = 0; y < m_planningHeight; ++y)
        {
            PlanningJob* plan = LookupPlanningJob(x, y);
            if (plan->m_revealTime > kShown && plan->m_revealTime < m_clock)
            {
                plan->m_revealTime = kShown;
                m_planningSound = PlaySound("_Construction", "OrderMaterial", static_cast<float>(x), static_cast<float>(y));
            }
        }
    }
}
