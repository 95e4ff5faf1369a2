#include "debug/debug_utils.h"

#include <execinfo.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "filesys/file_system_utils.h"

namespace {

constexpr int kDebugOutBufferSize = 10240;
constexpr int kFatalMessageSize = 512;
constexpr int kDumpRowBytes = 32;
constexpr int kShortDumpBytes = 9;
constexpr int kBlackBoxFrames = 20;

// The web, video and sound threads log too. A plain std::mutex keeps the
// log free of the threads library, which itself logs.
std::mutex s_logMutex;
std::string s_logPath;

// Caller holds s_logMutex. A log file that cannot be opened any more is
// dropped for the rest of the run, so it is reported once.
void WriteLogLocked(const char* text) {
    if (!s_logPath.empty()) {
        FILE* file = fopen(s_logPath.c_str(), "a");
        if (file) {
            fputs(text, file);
            fclose(file);
        } else {
            std::string failed;
            failed.swap(s_logPath);
            fprintf(stderr, "Failed to open '%s' file for writing\n", failed.c_str());
        }
    }
    fputs(text, stderr);
}

// A whole dump goes out in one piece so other threads cannot split its rows.
void WriteLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    WriteLogLocked(text.c_str());
}

void AppendHexByte(std::string& out, unsigned char byte) {
    char pair[4];
    snprintf(pair, sizeof(pair), "%02x ", byte);
    out += pair;
}

}  // namespace

void AppDebugOut(const char* format, ...) {
    char buffer[kDebugOutBufferSize];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(s_logMutex);
    WriteLogLocked(buffer);
}

void AppDebugOutRedirect(const std::string& path) {
    std::lock_guard<std::mutex> lock(s_logMutex);
    s_logPath = path;
    if (path.empty()) return;

    // Opening for writing empties the log left by the previous run.
    FILE* file = fopen(path.c_str(), "w");
    if (file) {
        fclose(file);
        return;
    }
    s_logPath.clear();
    fprintf(stderr, "Failed to open %s for writing\n", path.c_str());
}

void AppDebugOutData(const void* data, int length) {
    AppDebugOutData(data, length, 0, -1);
}

void AppDebugOutData(const void* data, int length, int indent, int maxBytes) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    int rowBytesShown = 0;
    for (int i = 0; i < length; ++i) {
        if (i % kDumpRowBytes == 0) {
            out += '\n';
            out.append(static_cast<size_t>(indent > 0 ? indent * 4 : 0), ' ');
            rowBytesShown += kDumpRowBytes;
            if (maxBytes >= 0 && rowBytesShown > maxBytes) {
                char note[64];
                snprintf(note, sizeof(note), "(truncated to %d bytes)\n", maxBytes);
                out += note;
                break;
            }
        }
        AppendHexByte(out, bytes[i]);
    }
    out += "\n\n";
    WriteLog(out);
}

void AppDebugOutDataShort(const void* data, int length) {
    if (length <= 0) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    for (int i = 0; i < length && i < kShortDumpBytes; ++i) AppendHexByte(out, bytes[i]);
    WriteLog(out);
}

void AppReleaseAssert(bool condition, const char* format, ...) {
    if (condition) return;

    // A second failure while reporting (the save folder lookup checks
    // itself, another thread may fail too) must not loop: just end.
    static std::atomic<bool> s_reporting{false};
    if (s_reporting.exchange(true)) abort();

    // Longer messages are cut to what the buffer holds.
    char message[kFatalMessageSize];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);

    AppDebugOut("FATAL ERROR : %s\n", message);
    fputs(message, stderr);
    AppGenerateBlackBox(GetAppSaveFolder() + "blackbox.txt", message);
    abort();
}

void AppGenerateBlackBox(const std::string& path, const char* message) {
    FILE* file = fopen(path.c_str(), "w");
    if (!file) return;

    fputs("=========================\n", file);
    fputs("=   BLACK BOX REPORT    =\n", file);
    fputs("=========================\n\n", file);
    if (message) fprintf(file, "ERROR : '%s'\n", message);
    fputs("\n", file);
    fputs("=========================\n", file);
    fputs("=      STACKTRACE       =\n", file);
    fputs("=========================\n\n", file);

    void* frames[kBlackBoxFrames];
    int count = backtrace(frames, kBlackBoxFrames);
    // The frames go straight to the descriptor: flush what stdio holds first.
    fflush(file);
    backtrace_symbols_fd(frames, count, fileno(file));
    fclose(file);
}

void AppPrintAvailableMemory(const char*) {}
