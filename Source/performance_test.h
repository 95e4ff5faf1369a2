#pragma once

// A timing run attached to the world, stepped once per world update.
class PerformanceTest
{
public:
    PerformanceTest() = default;
    virtual ~PerformanceTest() = default;
    PerformanceTest(const PerformanceTest&) = delete;
    PerformanceTest& operator=(const PerformanceTest&) = delete;

    // One step; true when the run is finished.
    virtual bool Update();
};
