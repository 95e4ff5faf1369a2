// Mutated and cut-short trees fed to the readers: under the sanitizers any
// crash, hang or stray access shows here. Fixed seeds, bounded in count and
// time.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "directory_test_util.h"
#include "tosser/directory.h"

namespace {

// Each fuzz loop stops at 3000 cases or after 20 seconds, whichever comes first; each test then
// requires that more than 100 cases ran.
constexpr int kCases = 3000;
constexpr auto kTimeBudget = std::chrono::seconds(20);

// Builds a tree with int, string, float and bool items at the top and an Objects child holding
// twelve numbered children. Every fourth child gets fourteen extra float items, which takes it
// past twelve slots. The caller owns the tree and must delete it.
Directory* SaveLikeTree() {
    Directory* root = new Directory();
    root->CreateData("Version", 4);
    root->CreateData("Name", "North Wing");
    root->CreateData("TimeIndex", 1234.5f);
    root->CreateData("Enabled", true);
    Directory* objects = root->AddDirectory("Objects");
    objects->CreateData("Size", 12);
    for (int i = 0; i < 12; ++i) {
        Directory* object = objects->AddDirectory("[i " + std::to_string(i) + "]");
        object->CreateData("Type", "Guard");
        object->CreateData("Id.i", i);
        object->CreateData("Pos.x", i * 1.25f);
        object->CreateData("Label", i % 3 ? "007" : "a, b: c");
        if (i % 4 == 0)
            for (int k = 0; k < 14; ++k) object->CreateData("k" + std::to_string(k), k * 0.001f);
    }
    return root;
}

// Applies 1 to 8 random edits. Each edit either overwrites a byte, erases up to 40 bytes, inserts
// a keyword or punctuation piece, copies up to 200 bytes from elsewhere in the text, or cuts the
// text at the chosen place.
std::string Mutate(std::string text, std::mt19937& random) {
    static const char* const kPieces[] = {"BEGIN ", "END\n", "\"", "\n", "#", " ", "BEGIN", ",", "-1.", "(empty)"};
    int edits = 1 + static_cast<int>(random() % 8);
    // The loop stops once the text is empty, because random() % text.size() would then divide by
    // zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        size_t at = random() % text.size();
        switch (random() % 5) {
            case 0:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.erase(at, 1 + random() % 40);
                break;
            case 2:
                text.insert(at, kPieces[random() % std::size(kPieces)]);
                break;
            case 3:
                // substr clamps the length at the end of the text, so a long copy near the end is
                // shortened.
                text.insert(at, text.substr(random() % text.size(), random() % 200));
                break;
            default:
                text.resize(at);
                break;
        }
    }
    return text;
}

// Directories left open at the end of a prefix of a file written by us: the
// tree's names hold no BEGIN or END, so counting the keywords is enough.
int OpenDirectories(const std::string& prefix) {
    int open = 0;
    // Only "BEGIN " with its trailing space counts as an opening, so a "BEGIN" cut off at the
    // prefix's end does not count.
    for (size_t at = 0; (at = prefix.find("BEGIN ", at)) != std::string::npos; at += 6) ++open;
    for (size_t at = 0; (at = prefix.find("END", at)) != std::string::npos; at += 3)
        if (at + 3 == prefix.size() || prefix[at + 3] == '\n') --open;
    return open;
}

TEST(DirectoryFuzzTest, PlainTextReaderSurvivesDamage) {
    Directory* tree = SaveLikeTree();
    // The same tree written with three different layout arguments to WritePlain, so every layout
    // is damaged in turn.
    const std::string texts[] = {WritePlain(*tree), WritePlain(*tree, -1, true), WritePlain(*tree, 0, false)};
    delete tree;
    // A fixed seed makes every run feed the same cases.
    std::mt19937 random(20240611);
    auto start = std::chrono::steady_clock::now();
    // Captures stderr to swallow the reader's error logs; the capture is fetched and thrown away
    // after the loop.
    testing::internal::CaptureStderr();
    int cases = 0;
    for (; cases < kCases && std::chrono::steady_clock::now() - start < kTimeBudget; ++cases) {
        const std::string& whole = texts[cases % std::size(texts)];
        // Every fourth case only cuts the file short: a cut inside a
        // directory must be reported.
        if (cases % 4 == 0) {
            // random() % size is always less than the size, so each prefix is shorter than the
            // whole text.
            std::string prefix = whole.substr(0, random() % whole.size());
            Directory dir;
            bool read = ReadPlain(prefix, dir);
            // Failure is required only when a directory is left open; a cut between top-level
            // items may still read.
            if (OpenDirectories(prefix) > 0) {
                ASSERT_FALSE(read) << prefix.size();
            }
            continue;
        }
        Directory dir;
        ReadPlain(Mutate(whole, random), dir);
        // Whatever the damaged read produced is written out and read back into the same directory,
        // appending to it.
        ReadPlain(WritePlain(dir), dir);  // what was read can be written again
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(cases, 100);
}

TEST(DirectoryFuzzTest, BinaryReaderSurvivesDamage) {
    Directory* tree = SaveLikeTree();
    const unsigned char block[] = {1, 2, 3, 4, 5};
    tree->CreateData("Blob", block, 5);
    tree->CreateData("Initial", 'c');
    const std::string whole = tree->Write();
    delete tree;
    std::mt19937 random(99);
    auto start = std::chrono::steady_clock::now();
    int cases = 0;
    for (; cases < kCases && std::chrono::steady_clock::now() - start < kTimeBudget; ++cases) {
        std::string bytes = whole;
        if (cases % 4 == 0) {
            Directory dir;
            // Every proper prefix of the binary tree must fail to read.
            ASSERT_FALSE(dir.Read(bytes.substr(0, random() % bytes.size())));
            continue;
        }
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            size_t at = random() % bytes.size();
            if (random() % 3 == 0)
                bytes.replace(at, 1, std::string(1 + random() % 5, static_cast<char>(0xFF)));
            else
                bytes[at] = static_cast<char>(random() % 256);
        }
        Directory dir;
        // The result is ignored; only crashes, hangs or sanitizer reports count as failures here.
        dir.Read(bytes);
    }
    EXPECT_GT(cases, 100);
}

}  // namespace
