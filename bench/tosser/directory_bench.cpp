// A large save's tree through the plain-text form, against the same bytes
// read and written raw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "filesys/text_reader.h"
#include "tosser/directory.h"

namespace {

// Also the number of sub-directories of Objects that BM_TextRead expects after each read.
constexpr int kObjects = 100000;

// Shaped like the objects section of a big prison: 100,000 sub-trees of 10
// to 20 typed items, besides a few keys of the world's own.
Directory* MakeSaveTree() {
    static const char* const kTypes[] = {"Prisoner", "Guard", "Door", "Bed", "Toilet", "Light", "Table"};
    Directory* root = new Directory();
    root->CreateData("Version", 4);
    root->CreateData("NumCellsX", 200);
    root->CreateData("NumCellsY", 200);
    root->CreateData("TimeIndex", 12345.678f);
    root->CreateData("ObjectId.next", 16777217);
    root->CreateData("EnabledNeeds", true);
    Directory* objects = root->AddDirectory("Objects");
    objects->CreateData("Size", kObjects);
    // Each object is a sub-directory labelled "[i N]". Its Type cycles through the seven names by
    // i % 7.
    for (int i = 0; i < kObjects; ++i) {
        Directory* object = objects->AddDirectory("[i " + std::to_string(i) + "]");
        object->CreateData("Type", kTypes[i % 7]);
        object->CreateData("Id.i", i);
        object->CreateData("Id.u", 100000 + i);
        object->CreateData("Pos.x", (i % 200) + 0.5f);
        object->CreateData("Pos.y", (i / 200) * 0.25f + 0.123f);
        object->CreateData("Or.x", 0.0f);
        object->CreateData("Or.y", -1.0f);
        object->CreateData("Damage", (i % 100) * 0.01f);
        object->CreateData("Hidden", i % 5 == 0);
        object->CreateData("Name", i % 3 ? "Jim Nobody" : "Ray");
        // i % 11 adds 0 to 10 more keys, so each object has 10 to 20 items. For i = 25 that is 3:
        // Energy 12.5, Walls.x 1025 and Walls.y 12.5.
        int extra = i % 11;
        static const char* const kExtra[] = {"Energy", "Walls.x", "Walls.y", "CarrierId.i", "CarrierId.u",
                                             "Slot0.i", "Slot0.u", "Locked", "Cat", "Age"};
        for (int k = 0; k < extra; ++k) object->CreateData(kExtra[k], k % 2 ? 1000 + i : i * 0.5f);
    }
    return root;
}

// The save file's path in the system's temporary directory, built once.
const std::string& SavePath() {
    static const std::string path = (std::filesystem::temp_directory_path() / "halvorn_bench_save.prison").string();
    return path;
}

const Directory& SaveTree() {
    // Built on first use, kept for the whole run and never freed; every benchmark reads it through
    // this const reference.
    static const Directory* tree = MakeSaveTree();
    return *tree;
}

// The bytes of the save, also left on disk for the readers.
const std::string& SaveText() {
    // The first call writes the tree to a string and to SavePath. Every benchmark that opens that
    // file calls SaveText beforehand, so the file exists before it is read.
    static const std::string text = [] {
        std::ostringstream out;
        SaveTree().WritePlainText(out, -1, false);
        std::ofstream file(SavePath(), std::ios::binary | std::ios::trunc);
        file << out.str();
        return out.str();
    }();
    return text;
}

void BM_TextWrite(benchmark::State& state) {
    const Directory& tree = SaveTree();
    const std::string& text = SaveText();
    for (auto _ : state) {
        // Writes to a separate ".out" file, so the save that the readers open stays unchanged.
        // Opening and truncating inside the loop counts file creation in the time.
        std::ofstream file(SavePath() + ".out", std::ios::binary | std::ios::trunc);
        tree.WritePlainText(file, -1, false);
    }
    // Every benchmark reports the save text's length as its bytes, so the text and raw rates
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_RawWrite(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::ofstream file(SavePath() + ".out", std::ios::binary | std::ios::trunc);
        // The same bytes in one write, with no tree walk or formatting: the floor for
        // BM_TextWrite.
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TextRead(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        Directory* dir = new Directory();
        TextFileReader reader(SavePath());
        // The file reader is opened inside the loop, so opening the file is timed along with the
        // parse.
        bool read = dir->ReadPlaintext(&reader);
        // The check of the result and the freeing of the tree are kept out of the timing. A failed
        // read or a wrong Objects count ends the run with an error.
        state.PauseTiming();
        if (!read || dir->GetDirectory("Objects")->NumDirectorySlots() != kObjects) state.SkipWithError("bad read");
        delete dir;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The same text from memory, as an archive entry is read.
void BM_TextReadFromMemory(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        Directory* dir = new Directory();
        // Reads the bytes straight from the cached string, so no file access is timed. This
        // reader's result is not checked.
        TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned int>(text.size()), "save");
        dir->ReadPlaintext(&reader);
        state.PauseTiming();
        delete dir;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The lines alone, without building a tree: what the text reader costs.
void BM_TextReaderLines(benchmark::State& state) {
    const std::string& text = SaveText();
    // Only the lengths of the lines' rests are summed and kept live, so the timing covers line
    // splitting alone.
    for (auto _ : state) {
        TextFileReader reader(SavePath());
        size_t bytes = 0;
        while (reader.ReadLine()) bytes += reader.GetRestOfLine().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_RawRead(benchmark::State& state) {
    const std::string& text = SaveText();
    // Reused across iterations; after the first resize to the same length the buffer is not
    // reallocated.
    std::string buffer;
    for (auto _ : state) {
        FILE* file = fopen(SavePath().c_str(), "rb");
        buffer.resize(text.size());
        size_t got = fread(buffer.data(), 1, buffer.size(), file);
        fclose(file);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Millisecond units suit the size of the save, which is about 100,000 objects of 10 to 20 items.
BENCHMARK(BM_TextWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReaderLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
