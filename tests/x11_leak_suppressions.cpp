// What the X client libraries, SDL and Mesa keep until exit is theirs: the
// leak checker of the sanitizer build is told so here, for the windowed
// binaries only. Never the game's own code.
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
           "leak:libubsan.so\n";
}
