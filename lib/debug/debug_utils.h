#pragma once

#include <string>

// The debug log: every line goes to standard error and, once redirected, to
// "debug.txt" in the save folder. Safe to call from any thread.
void AppDebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppDebugOutRedirect(const std::string& path);
void AppDebugOutData(const void* data, int length);
void AppDebugOutData(const void* data, int length, int indent, int maxBytes);
void AppDebugOutDataShort(const void* data, int length);

// A broken invariant: logs the message, writes "blackbox.txt" and aborts.
void AppReleaseAssert(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppGenerateBlackBox(const std::string& path, const char* message);
void AppPrintAvailableMemory(const char* label);

// Fatal check of an expression, reported by the expression's own text.
#define AppAssert(expr)                                                                                     \
    ((expr) ? (void)0                                                                                        \
            : AppReleaseAssert(false, "Assertion failed : '%s'\n\n%s\nline number %d", #expr, __FILE__, __LINE__))
