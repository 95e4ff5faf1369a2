/*
 * Builds a stored archive of a few thousand files in the temporary folder and measures three
 * things against it: parsing it, finding names in its file table, and opening a reader per name.
 * The archive is made once, on the first call to ArchivePath, and removed at exit.
 * BM_FindNamesInFileTable and BM_OpenReaders share one FileSystem, parsed once by
 * ParsedFileSystem. BM_ParseArchive builds a fresh one each iteration.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "stored_rar_writer.h"

namespace
{

// Roughly the shape of the game's data archive: a few thousand files in a
// handful of folders, 50 MB in all.
constexpr int kNumEntries = 3000;
constexpr size_t kArchiveBytes = 50u << 20;
constexpr int kNumLookups = 100000;
const char* const kFolders[] = {"data/sprites/", "data/sounds/effects/", "data/campaign/chapter1/",
                                "data/language/", "data/interface/icons/", "data/shaders/"};
constexpr int kNumFolders = sizeof(kFolders) / sizeof(kFolders[0]);

std::string EntryName(int i)
{
    char name[96];
    // Folders cycle with i: EntryName(7) is "data/sounds/effects/Item_0007.png", EntryName(0) is
    // "data/sprites/Item_0000.ogg".
    snprintf(name, sizeof(name), "%sItem_%04d.%s", kFolders[i % kNumFolders], i, i % 2 ? "png" : "ogg");
    return name;
}

// Written into the temporary folder on first use, removed at exit.
class BenchArchive
{
public:
    // The process id in the path keeps two concurrent runs from writing the same file.
    BenchArchive() : m_path("/tmp/halvorn_bench_main_" + std::to_string(getpid()) + ".dat")
    {
        StoredRarWriter writer;
        // 52428800 / 3000 gives 17476 bytes per entry; the added i % 97 bytes make each size
        // differ and the total slightly exceed 50 MB.
        size_t entryBytes = kArchiveBytes / kNumEntries;
        for (int i = 0; i < kNumEntries; ++i)
            writer.AddFile(EntryName(i), std::string(entryBytes + i % 97, static_cast<char>('a' + i % 26)));
        StoredRarWriter::WriteFile(m_path, writer.Finish());
    }
    ~BenchArchive() { remove(m_path.c_str()); }

    const std::string m_path;
};

const std::string& ArchivePath()
{
    // A function-local static, so the archive is written on first use and its destructor deletes
    // the file at exit.
    static BenchArchive archive;
    return archive.m_path;
}

// Names as data files spell them: other letter case, with one in ten missing.
std::vector<std::string> LookupNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kNumLookups; ++i)
    {
        // 7919 shares no factor with 3000, so every run of 3000 lookups visits each entry once, in
        // scattered order.
        int entry = (i * 7919) % kNumEntries;
        std::string name = EntryName(entry);
        if (i % 10 == 0)
            name += ".missing";
        else if (i % 2)
            name[5] = 'S';
        names.push_back(name);
    }
    return names;
}

FileSystem& ParsedFileSystem()
{
    static std::unique_ptr<FileSystem> fs;
    if (!fs)
    {
        fs = std::make_unique<FileSystem>();
        fs->ParseArchive(ArchivePath());
    }
    return *fs;
}

void BM_ParseArchive(benchmark::State& state)
{
    const std::string& path = ArchivePath();
    for (auto _ : state)
    {
        FileSystem fs;
        fs.ParseArchive(path);
        // Gives the parse a use, so that it cannot be optimised away.
        benchmark::DoNotOptimize(fs.GetMemMappedfile(EntryName(0)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kArchiveBytes);
    state.counters["entries"] = kNumEntries;
}
BENCHMARK(BM_ParseArchive)->Unit(benchmark::kMillisecond);

void BM_FindNamesInFileTable(benchmark::State& state)
{
    FileSystem& fs = ParsedFileSystem();
    std::vector<std::string> names = LookupNames();
    for (auto _ : state)
    {
        int found = 0;
        for (const std::string& name : names)
            found += fs.GetMemMappedfile(name) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kNumLookups);
}
BENCHMARK(BM_FindNamesInFileTable)->Unit(benchmark::kMillisecond);

// The whole lookup a data file pays: the disk is asked first.
void BM_OpenReaders(benchmark::State& state)
{
    FileSystem& fs = ParsedFileSystem();
    std::vector<std::string> names = LookupNames();
    for (auto _ : state)
    {
        for (const std::string& name : names)
            delete fs.GetBinaryReader(name);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kNumLookups);
}
BENCHMARK(BM_OpenReaders)->Unit(benchmark::kMillisecond);

} // namespace
