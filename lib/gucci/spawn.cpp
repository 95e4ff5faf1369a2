#include "gucci/spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// In the forked child: only async-signal-safe calls from here on.
void PointStandardStreamsAtNull()
{
    int null = open("/dev/null", O_RDWR);
    if (null < 0)
        return;
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null, fd);
    if (null > 2)
        close(null);
}
} // namespace

bool spawn(const char* path, char* const* argv)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setsid();
        PointStandardStreamsAtNull();
        // The grandchild runs the program; the child leaves at once so the
        // program is orphaned to init and never becomes our zombie. When the
        // second fork fails the child runs the program itself.
        pid_t grandchild = fork();
        if (grandchild <= 0)
        {
            execvp(path, argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}

bool OpenWebsiteInBrowser(const std::string& address)
{
    std::string shell = "/bin/sh", script = "xdg-open.sh", argument = address;
    char* const argv[] = {shell.data(), script.data(), argument.data(), nullptr};
    return spawn(shell.c_str(), argv);
}
