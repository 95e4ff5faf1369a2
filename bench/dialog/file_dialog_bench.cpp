#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/file_dialog.h"
#include "filesys/file_system.h"
#include "gucci/fake_window_manager.h"
#include "gucci/key_codes.h"
#include "source_paths.h"

namespace
{

// A large folder, a third of whose names hold the text typed into the
// filter.
constexpr int kNumFiles = 5000;
const char* const kFolder = "recordings/";
const char* const kTyped = "take";

std::string FileName(int i)
{
    char name[64];
    snprintf(name, sizeof(name), "%s_%04d.%s", i % 3 ? "voice" : "Take", i, i % 2 ? "wav" : "ogg");
    return name;
}

// The folder, made in the temporary folder and entered, since the file
// system lists no folder outside the working one; left and removed at exit.
class BenchFolder
{
public:
    BenchFolder()
    {
        char pattern[] = "/tmp/halvorn_bench_dialog_XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        m_path = pattern;
        m_previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_path + "/" + kFolder);
        std::filesystem::current_path(m_path);
        for (int i = 0; i < kNumFiles; ++i)
            std::ofstream(std::string(kFolder) + FileName(i));
    }
    ~BenchFolder()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }

private:
    std::string m_path;
    std::filesystem::path m_previous;
};

// Standard error, where the chooser writes two timing lines per key, goes
// to /dev/null while it lives.
class SilencedLog
{
public:
    SilencedLog() : m_saved(dup(STDERR_FILENO))
    {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~SilencedLog()
    {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    SilencedLog(const SilencedLog&) = delete;
    SilencedLog& operator=(const SilencedLog&) = delete;

private:
    int m_saved;
};

// One key released in the chooser: the folder listed again and narrowed to
// the filter text, and the list's rows brought up to date.
void BM_FileDialogKeyRelease(benchmark::State& state)
{
    BenchFolder folder;
    FakeWindowManager screen(1280, 1024);
    g_windowManager = &screen;
    FileSystem fileSystem;
    fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
    g_fileSystem = &fileSystem;
    DialogManager manager;
    g_dialogManager = &manager;

    auto* dialog = new FileDialog;
    dialog->m_userFilter = kTyped;
    int dialogId = -1;
    int listed = 0;
    {
        SilencedLog silence;
        dialog->SetDirectory(kFolder, "*.*");
        dialogId = manager.RegisterWindow(dialog, nullptr);
        for (auto _ : state)
        {
            DialogInputEvent release;
            release.m_type = DialogInputEvent::TypeKeyUp;
            release.m_key = KEY_A;
            manager.SendEvent(dialogId, &release);
            listed = dialog->m_files.Size();
        }
    }
    state.counters["listed"] = listed;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kNumFiles);

    g_dialogManager = nullptr;
    g_fileSystem = nullptr;
    g_windowManager = nullptr;
}
BENCHMARK(BM_FileDialogKeyRelease)->Unit(benchmark::kMillisecond);

}  // namespace
