/*
 * Registrations add to this tick's counters, and Update moves them into the values that cameras
 * are judged against, then clears them.
 */
#include "world/facilities/cctv_system.h"

void CctvSystem::Initialise()
{
}

void CctvSystem::Update()
{
    m_capacity = m_capacityThisTick;
    m_cameras = m_camerasThisTick;
    m_capacityThisTick = 0;
    m_camerasThisTick = 0;
}

void CctvSystem::RegisterMonitor()
{
    m_capacityThisTick += CamerasPerMonitor;
}

bool CctvSystem::RegisterCamera()
{
    ++m_camerasThisTick;
    // With two manned monitors last tick, capacity is 6, so the seventh camera fails.
    return m_camerasThisTick <= m_capacity;
}

LString CctvSystem::GetCCTVString() const
{
    return ToLString("CCTV %d (%d max)", m_cameras, m_capacity);
}
