#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filesys/file_system.h"
#include "filesys/temp_folder.h"
#include "sound/sound_sample_bank.h"
#include "source_paths.h"

namespace
{

void Put16(std::string& out, int value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, int64_t value)
{
    Put16(out, static_cast<int>(value & 0xffff));
    Put16(out, static_cast<int>((value >> 16) & 0xffff));
}

std::string Chunk(const char* id, const std::string& body, int64_t declared = -1)
{
    std::string out(id, 4);
    Put32(out, declared == -1 ? static_cast<int64_t>(body.size()) : declared);
    return out + body;
}

std::string Fmt(int channels, int rate, int bits, int formatTag = 1, int size = 16)
{
    std::string body;
    Put16(body, formatTag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    body.resize(static_cast<size_t>(size));
    return Chunk("fmt ", body);
}

std::string Wav(const std::string& chunks)
{
    std::string out = "RIFF";
    Put32(out, static_cast<int64_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

std::string Values16(const std::vector<int>& values)
{
    std::string out;
    for (int v : values)
        Put16(out, v);
    return out;
}

std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(HALVORN_TEST_DATA_DIR) + "/sound/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A bank over a private "data/sounds/" folder.
class SampleBankTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_previous = g_fileSystem;
        m_fileSystem.AddSearchPath(m_folder);
        g_fileSystem = &m_fileSystem;
    }
    void TearDown() override
    {
        g_fileSystem = m_previous;
        TempFolderTest::TearDown();
    }
    void AddSample(const std::string& fileName, const std::string& bytes) { WriteFile("data/sounds/" + fileName, bytes); }
    std::unique_ptr<SoundSampleHandle> Get(const char* name) { return std::unique_ptr<SoundSampleHandle>(m_bank.GetSample(name)); }
    std::vector<short> ReadAll(SoundSampleHandle& handle, bool stereo)
    {
        std::vector<short> values(static_cast<size_t>(handle.NumSamplesRemaining()) + 8, short(1234));
        values.resize(handle.Read(values.data(), static_cast<unsigned int>(values.size()), stereo, 1.0f));
        return values;
    }

    FileSystem m_fileSystem;
    FileSystem* m_previous = nullptr;
    SoundSampleBank m_bank;
};

TEST_F(SampleBankTest, WavChunksAreWalkedAndValuesConvertBetweenMonoAndStereo)
{
    AddSample("pair.wav", Wav(Chunk("LIST", "INFOjunk!") + Fmt(2, 22050, 16) +
                              Chunk("data", Values16({100, 300, -1000, -2000}))));
    auto pair = Get("pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_decoder->m_numChannels, 2);
    EXPECT_EQ(pair->m_decoder->m_frequency, 22050);
    EXPECT_EQ(ReadAll(*pair, true), (std::vector<short>{100, 300, -1000, -2000}));
    pair->Restart();
    // A stereo sample on a mono channel averages its sides and says it filled
    // everything asked of it; the rest is silence.
    short mono[4];
    EXPECT_EQ(pair->Read(mono, 4, false, 1.0f), 4u);
    EXPECT_EQ(std::vector<short>(mono, mono + 4), (std::vector<short>{200, -1500, 0, 0}));

    AddSample("bytes.wav", Wav(Fmt(1, 11025, 8) + Chunk("data", std::string("\x00\x80\xff", 3))));
    auto bytes = Get("bytes");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(ReadAll(*bytes, false), (std::vector<short>{-32768, 0, 32512}));
    bytes->Restart();
    short doubled[3];
    bytes->Read(doubled, 3, true, 1.0f);
    EXPECT_EQ(std::vector<short>(doubled, doubled + 3), (std::vector<short>{-32768, -32768, 0}));
}

TEST_F(SampleBankTest, OggIsPreferredDecodedOnceAndItsFileClosedWhenCached)
{
    AddSample("tone.wav", Wav(Fmt(1, 22050, 16) + Chunk("data", Values16({1, 2}))));
    AddSample("tone.ogg", ReadFixture("sine_1k.ogg"));
    auto first = Get("tone");
    ASSERT_NE(first, nullptr);
    SoundSampleDecoder* decoder = first->m_decoder;
    EXPECT_EQ(decoder->m_format, SoundSampleDecoder::FormatOgg);
    EXPECT_EQ(decoder->m_numChannels, 1);
    EXPECT_EQ(decoder->m_frequency, 22050);
    EXPECT_NEAR(decoder->m_numSamples, 22050, 64);

    auto second = Get("tone");
    EXPECT_EQ(second->m_decoder, decoder);
    const std::vector<short> values = ReadAll(*first, false);
    EXPECT_EQ(decoder->m_reader, nullptr);
    int peak = 0;
    int rises = 0;
    for (size_t i = 1; i < values.size(); ++i)
    {
        peak = std::max(peak, std::abs(static_cast<int>(values[i])));
        rises += values[i - 1] < 0 && values[i] >= 0;
    }
    // Vorbis rings a little above the source's peak.
    EXPECT_NEAR(peak, 16384, 16384 * 0.1);
    EXPECT_NEAR(rises, 1000, 5);
    EXPECT_EQ(ReadAll(*second, false), values);
}

TEST_F(SampleBankTest, ADiscardedSampleStaysReadableUnderItsHandles)
{
    AddSample("beep.wav", Wav(Fmt(1, 22050, 16) + Chunk("data", Values16({7, 8, 9}))));
    auto handle = Get("beep");
    ASSERT_NE(handle, nullptr);
    m_bank.DiscardSample("beep");
    m_bank.EmptyCache();
    EXPECT_EQ(ReadAll(*handle, false), (std::vector<short>{7, 8, 9}));
    EXPECT_EQ(m_bank.GetMemoryUsage(), 0);
}

// Damaged and foreign files are refused with a line in the log, or play what
// they hold and then silence; none may crash or read past its data.
TEST_F(SampleBankTest, MalformedSamplesAreRefusedOrPlaySilence)
{
    const std::string sine = ReadFixture("sine_1k.ogg");
    const std::string tones = Values16({500, 600, 700, 800});
    struct Case
    {
        const char* file;
        std::string bytes;
        // Values a handle reads; -1: the bank refuses the file.
        int values;
        const char* logged;
    };
    const Case cases[] = {
        {"data_first.wav", Wav(Chunk("data", tones) + Fmt(1, 22050, 16)), -1, "data before its format"},
        {"huge_data.wav", Wav(Fmt(1, 22050, 16) + Chunk("data", tones, 0x7fffffff)), 4, "declares"},
        {"huge_other.wav", Wav(Chunk("junk", "", 0x7ffffff0) + Fmt(1, 22050, 16) + Chunk("data", tones)), -1,
         "no data"},
        {"negative.wav", Wav(Chunk("junk", "", -40) + Fmt(1, 22050, 16) + Chunk("data", tones)), 4, ""},
        {"short_fmt.wav", Wav(Fmt(1, 22050, 16, 1, 14) + Chunk("data", tones)), -1, "format chunk of 14"},
        {"slow.wav", Wav(Fmt(1, 500, 16) + Chunk("data", tones)), -1, "500 Hz"},
        {"six.wav", Wav(Fmt(6, 22050, 16) + Chunk("data", tones + tones + tones)), -1, "6 channels"},
        {"deep.wav", Wav(Fmt(1, 22050, 24) + Chunk("data", tones)), -1, "24 bits"},
        {"float.wav", Wav(Fmt(1, 22050, 32, 3) + Chunk("data", tones)), -1, "format 3"},
        {"cut.wav", Wav(Fmt(1, 22050, 16) + Chunk("data", tones, 400)).substr(0, 44 + 5), 2, "declares"},
        {"not_riff.wav", "RIFX....WAVE", -1, "not a RIFF WAVE"},
        {"six.ogg", ReadFixture("six_channels.ogg"), -1, "6 channels"},
        {"headless.ogg", sine.substr(0, 200), -1, "Ogg file corrupt"},
        {"empty.ogg", "", -1, "Ogg file corrupt"},
        {"the.dotted.name.wav", Wav(Fmt(1, 22050, 16) + Chunk("data", tones)), 4, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        AddSample(c.file, c.bytes);
        std::string name = c.file;
        name = name.substr(0, name.rfind('.'));
        testing::internal::CaptureStderr();
        auto handle = Get(name.c_str());
        const int read = handle ? static_cast<int>(ReadAll(*handle, false).size()) : -1;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, c.values);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// Cut inside its last page, or with a page's bytes spoilt, an Ogg file plays
// the pages it holds whole and then silence.
TEST_F(SampleBankTest, ADamagedOggPlaysWhatItHoldsThenSilence)
{
    const std::string noise = ReadFixture("noise.ogg");
    ASSERT_GT(noise.size(), 8600u);
    std::string spoilt = noise;
    for (size_t i = 5000; i < 5200; ++i)
        spoilt[i] = static_cast<char>(~spoilt[i]);
    struct File
    {
        const char* name;
        std::string bytes;
        bool sounds;
        const char* logged;
    };
    const File files[] = {{"cut", noise.substr(0, 8600), true, ""}, {"spoilt", spoilt, false, "silent"}};
    for (const auto& [name, bytes, sounds, logged] : files)
    {
        SCOPED_TRACE(name);
        AddSample(std::string(name) + ".ogg", bytes);
        testing::internal::CaptureStderr();
        auto handle = Get(name);
        ASSERT_NE(handle, nullptr);
        const int total = handle->NumSamplesTotal();
        const std::vector<short> values = ReadAll(*handle, false);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(static_cast<int>(values.size()), total);
        EXPECT_LE(total, 22050);
        EXPECT_EQ(*std::max_element(values.begin(), values.end()) != 0, sounds);
        EXPECT_NE(log.find(logged), std::string::npos) << log;
    }
}

}
