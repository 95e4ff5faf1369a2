#include "performance_test.h"

bool PerformanceTest::Update()
{
    // Nothing to time yet: the run is over at its first step.
    return true;
}
