#include <cstdlib>

namespace
{
// The software rasteriser draws on worker threads of its own that live until
// the process ends; with the workers off it draws on the calling thread, the
// same pictures, with less contention on a loaded machine. A value set from
// outside wins. Shader binaries are not cached on disk either: that cache
// runs a thread too, and writes outside the test's home.
struct DriverThreadsOff
{
    DriverThreadsOff()
    {
        setenv("LP_NUM_THREADS", "0", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    }
} s_driverThreadsOff;
}  // namespace
