#pragma once

#include "text/lstring.h"

// Counts, tick by tick, how many cameras the manned monitors can carry. The
// devices count themselves during the object updates, so each camera is
// judged against the monitors of the tick before.
class CctvSystem
{
public:
    // Cameras one manned monitor carries.
    static constexpr int CamerasPerMonitor = 3;

    CctvSystem() = default;
    ~CctvSystem() = default;
    CctvSystem(const CctvSystem&) = delete;
    CctvSystem& operator=(const CctvSystem&) = delete;

    void Initialise();
    // Once per world tick, before the objects: the counts of the tick just
    // ended become the ones judged against, and counting starts again.
    void Update();

    void RegisterMonitor();
    // Counts a camera; true while the count stays within the last tick's
    // capacity, so the objects updated first win.
    bool RegisterCamera();
    // The last tick's cameras and capacity, for the top bar.
    LString GetCCTVString() const;

    int m_capacity = 0;
    int m_cameras = 0;
    int m_capacityThisTick = 0;
    int m_camerasThisTick = 0;
};
