#include <cstdlib>

// What the X client libraries, SDL and the graphics stack keep until exit is
// theirs: the leak checker of the sanitizer build is told so here, for the
// windowed binaries only, always by library and never by a game function.
// Mesa's software driver pulls in LLVM, which pulls in libxml2 and ICU; those
// keep their own tables for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libSDL-1.2.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libdrm.so\n"
           "leak:libxml2.so\n"
           "leak:libicuuc.so\n"
           "leak:libicui18n.so\n"
           "leak:libicudata.so\n"
           "leak:libexpat.so\n"
           "leak:libubsan.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
// Libraries the window loads (the GL driver, and the LLVM, libxml2 and ICU
// it pulls in) stay loaded until exit. The leak checker names an allocation
// by the library that made it; once that library is unloaded, when a test
// closes its window and opens another, the allocation shows as an unknown
// module that no suppression can name. The executable's definition comes
// before the C library's for every caller.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

namespace
{
// The software rasteriser draws on worker threads of its own that live until
// the process ends; the leak checker's pass at exit stops every thread to
// scan it and crashes now and then on those. With the workers off it draws
// on the calling thread, the same pictures, and exit finds only our threads.
// A value set from outside wins. Shader binaries are not cached on disk
// either: that cache runs a thread too, and writes outside the test's home.
struct DriverThreadsOff
{
    DriverThreadsOff()
    {
        setenv("LP_NUM_THREADS", "0", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    }
} s_driverThreadsOff;
}  // namespace
