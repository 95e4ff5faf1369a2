#pragma once

// The platform's thread identifier; 0 means no thread.
using AppThreadHandle = unsigned long;
using AppThreadFunction = void* (*)(void* argument);

// Starts function(argument) on a detached thread: nobody joins it, it ends by
// returning. Returns 0 when the platform refuses a new thread.
AppThreadHandle AppThreadStart(AppThreadFunction function, void* argument);
void AppThreadSleep(int milliseconds);
// Threads are never killed from outside; always returns 0.
int AppThreadTerminate(AppThreadHandle handle);
