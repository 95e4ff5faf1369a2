/*
 * Supplies the real SliceClock, a single function-local instance whose Now reads GetHighResTime.
 */
#include "debug/slice_clock.h"

#include "debug/hi_res_time.h"

namespace
{

class RealSliceClock : public SliceClock
{
public:
    double Now() override { return GetHighResTime(); }
};

}  // namespace

SliceClock& SliceClock::Real()
{
    static RealSliceClock clock;
    return clock;
}
