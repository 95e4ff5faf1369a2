/*
 * Tests TimeLapseEncoder, which turns RGB frames into an Ogg Theora video. The checks cover its
 * studio-range colour conversion, what ProbeVideo and DecodeVideo read back, and its periodic
 * reopening of the file, which leaves whole Ogg pages on disk partway through a recording. They
 * also cover its failures when the file cannot be made or reopened. Picture and Noise build
 * three-byte RGB frames, and WholeOggPages walks the page headers.
 */
#include "time_lapse_encoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "read_whole_file.h"
#include "video_probe.h"

namespace
{

struct Rgb
{
    int r, g, b;
};

// A picture of one colour, with the bottom rows of another when asked.
std::vector<unsigned char> Picture(int width, int height, Rgb colour, Rgb bottom, int bottomRows)
{
    std::vector<unsigned char> pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // Rows are filled from row 0 upward, so the first bottomRows rows get the second
            // colour.
            const Rgb& c = row < bottomRows ? bottom : colour;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                         static_cast<unsigned char>(c.b)});
        }
    return pixels;
}

// A picture of noise, different for every seed, which the encoder cannot
// squeeze: every frame then fills pages of its own.
std::vector<unsigned char> Noise(int width, int height, unsigned int seed)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3));
    // The seed is scrambled first, so neighbouring seeds do not start from neighbouring states;
    // each byte then takes the top eight bits after one multiply-and-add step.
    unsigned int state = seed * 2654435761u + 1u;
    for (unsigned char& byte : pixels)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return pixels;
}

// Whether the bytes are whole Ogg pages, the last one ending them.
bool WholeOggPages(const std::string& bytes)
{
    // An Ogg page header is 27 bytes, and its last byte gives the number of segment-table entries;
    // the entries sum to the body length.
    constexpr size_t kHeaderBytes = 27;
    size_t at = 0;
    while (at < bytes.size())
    {
        // Fewer than 27 bytes left, or no "OggS" at the expected place, means the bytes do not end
        // on a page boundary.
        if (bytes.size() - at < kHeaderBytes || bytes.compare(at, 4, "OggS") != 0)
            return false;
        const size_t segments = static_cast<unsigned char>(bytes[at + kHeaderBytes - 1]);
        if (bytes.size() - at < kHeaderBytes + segments)
            return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += static_cast<unsigned char>(bytes[at + kHeaderBytes + i]);
        // For example, a page with segments of 255 and 10 takes 27 + 2 + 265 = 294 bytes.
        at += kHeaderBytes + segments + body;
    }
    // The walk can overshoot only when the last page's body runs past the end, which counts as a
    // torn page.
    return at == bytes.size();
}

class TimeLapseEncoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/halvorn_encoder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/video.ogv";
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    static TimeLapseEncoder::Settings Settings(int width, int height)
    {
        // Only the size is set; the frame rate and other settings keep their defaults.
        TimeLapseEncoder::Settings settings;
        settings.m_width = width;
        settings.m_height = height;
        return settings;
    }

    std::string m_folder;
    std::string m_path;
};

TEST(TimeLapseColour, ConvertsToStudioRangeYCbCr)
{
    struct Case
    {
        Rgb rgb;
        int y, cb, cr;
    };
    // Black maps to 16 and white to 235, and greys have both chroma values at the neutral 128.
    const Case cases[] = {
        {{0, 0, 0}, 16, 128, 128},
        {{255, 255, 255}, 235, 128, 128},
        {{255, 0, 0}, 81, 90, 240},
        {{0, 0, 255}, 41, 240, 110},
        {{200, 30, 30}, 85, 103, 203},
    };
    for (const Case& c : cases)
    {
        const unsigned char rgb[3] = {static_cast<unsigned char>(c.rgb.r), static_cast<unsigned char>(c.rgb.g),
                                      static_cast<unsigned char>(c.rgb.b)};
        unsigned char y = 0, cb = 0, cr = 0;
        // One pixel is converted, so each output pointer receives a single byte.
        TimeLapseEncoder::ConvertToYCbCr(rgb, 1, 1, &y, &cb, &cr);
        EXPECT_EQ(y, c.y) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(cb, c.cb) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(cr, c.cr) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    }
}

TEST_F(TimeLapseEncoderTest, TwelveFramesPlayBackAsTheirColourAtTheirRate)
{
    constexpr int kW = 64, kH = 48, kFrames = 12;
    TimeLapseEncoder encoder;
    ASSERT_TRUE(encoder.Open(m_path, Settings(kW, kH), 7));
    const std::vector<unsigned char> red = Picture(kW, kH, {200, 30, 30}, {}, 0);
    for (int i = 0; i < kFrames; ++i)
        EXPECT_TRUE(encoder.WriteFrame(red.data()));
    encoder.Finish();
    EXPECT_FALSE(encoder.IsOpen());

    const ProbedVideo video = ProbeVideo(m_path);
    EXPECT_EQ(video.m_codec, "theora");
    EXPECT_EQ(video.m_frames, kFrames);
    // Left unset, the rate comes out as 24 frames per second.
    EXPECT_EQ(video.m_rate, "24/1");
    EXPECT_EQ(video.m_pixelFormat, "yuv444p");
    EXPECT_EQ(video.m_width, kW);
    EXPECT_EQ(video.m_height, kH);

    const std::vector<unsigned char> decoded = DecodeVideo(m_path);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(kW * kH * 3 * kFrames));
    int worst = 0;
    for (size_t i = 0; i < decoded.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(decoded[i + c] - red[c]));
    // Lossy coding may move any channel by up to 6 from the red it was given.
    EXPECT_LE(worst, 6);
}

TEST_F(TimeLapseEncoderTest, ALoneFrameReachesTheFileTheRightWayUp)
{
    constexpr int kW = 32, kH = 32;
    TimeLapseEncoder::Settings settings = Settings(kW, kH);
    settings.m_rateNumerator = 25;
    settings.m_rateDenominator = 2;
    TimeLapseEncoder encoder;
    ASSERT_TRUE(encoder.Open(m_path, settings, 1));
    // The card's rows come bottom first: the first 8 are the picture's foot.
    ASSERT_TRUE(encoder.WriteFrame(Picture(kW, kH, {30, 160, 30}, {30, 30, 200}, 8).data()));
    encoder.Finish();

    EXPECT_EQ(ProbeVideo(m_path).m_rate, "25/2");
    const std::vector<unsigned char> decoded = DecodeVideo(m_path);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(kW * kH * 3));
    auto pixel = [&](int x, int row) { return &decoded[static_cast<size_t>((row * kW + x) * 3)]; };
    // The picture's top row comes out green and its bottom row blue, so the encoder turns the rows
    // over before coding them.
    EXPECT_NEAR(pixel(16, 2)[1], 160, 6) << "top";
    EXPECT_NEAR(pixel(16, kH - 2)[2], 200, 6) << "bottom";
}

// A long recording reaches the disk every 250 frames: what is on disk then
// plays by itself, however the game ends, and the rest follows it.
TEST_F(TimeLapseEncoderTest, EveryTwoHundredFiftyFramesTheFileOnDiskPlaysByItself)
{
    constexpr int kW = 64, kH = 64, kFrames = 300;
    // The number of frames between the moments the file is closed and opened again on disk.
    const int reopen = TimeLapseEncoder::kFramesBetweenReopens;
    TimeLapseEncoder encoder;
    ASSERT_TRUE(encoder.Open(m_path, Settings(kW, kH), 3));
    std::string onDisk;
    for (int i = 0; i < kFrames; ++i)
    {
        // Noise keeps every frame from being compressed away, so the pages really reach the file
        // by the reopen.
        ASSERT_TRUE(encoder.WriteFrame(Noise(kW, kH, static_cast<unsigned int>(i)).data())) << i;
        // The snapshot is taken right after the frame that triggers the reopen.
        if (i + 1 == reopen)
            onDisk = ReadWholeFile(m_path);
    }
    ASSERT_TRUE(encoder.IsOpen());
    EXPECT_TRUE(WholeOggPages(onDisk)) << onDisk.size() << " bytes";
    const std::string early = m_folder + "/early.ogv";
    {
        std::ofstream copy(early, std::ios::binary);
        copy << onDisk;
    }
    const ProbedVideo partial = ProbeVideo(early);
    // The partial file may hold back up to ten of those frames, but it never shows more than were
    // written.
    EXPECT_GE(partial.m_frames, reopen - 10);
    EXPECT_LE(partial.m_frames, reopen);

    encoder.Finish();
    const std::string whole = ReadWholeFile(m_path);
    // What was on disk at the reopen must be an exact prefix of the finished file.
    EXPECT_EQ(whole.compare(0, onDisk.size(), onDisk), 0) << "the file is appended to, not started again";
    EXPECT_TRUE(WholeOggPages(whole));
    EXPECT_EQ(ProbeVideo(m_path).m_frames, kFrames);
}

// Should the folder go while recording, the video ends with what it had
// rather than writing into a file it no longer has.
TEST_F(TimeLapseEncoderTest, AFileThatCannotBeOpenedAgainEndsTheVideo)
{
    const std::string folder = m_folder + "/video";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    TimeLapseEncoder encoder;
    ASSERT_TRUE(encoder.Open(folder + "/video.ogv", Settings(16, 16), 1));
    const std::vector<unsigned char> grey = Picture(16, 16, {90, 90, 90}, {}, 0);
    // Starting at 1 writes one frame fewer than the interval, so the next write is the one that
    // reopens the file.
    for (int i = 1; i < TimeLapseEncoder::kFramesBetweenReopens; ++i)
        ASSERT_TRUE(encoder.WriteFrame(grey.data())) << i;
    std::system(("rm -rf '" + folder + "'").c_str());

    testing::internal::CaptureStderr();
    // The reopen fails, a message is printed, and the encoder closes; later writes return false,
    // and Finish on a closed encoder is allowed.
    EXPECT_FALSE(encoder.WriteFrame(grey.data()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the video ends here"), std::string::npos);
    EXPECT_FALSE(encoder.IsOpen());
    EXPECT_FALSE(encoder.WriteFrame(grey.data()));
    encoder.Finish();
}

TEST_F(TimeLapseEncoderTest, AFileThatCannotBeMadeIsRefused)
{
    TimeLapseEncoder encoder;
    // A missing parent folder makes Open fail and leaves the encoder closed.
    EXPECT_FALSE(encoder.Open(m_folder + "/missing/video.ogv", Settings(16, 16), 1));
    EXPECT_FALSE(encoder.IsOpen());
    EXPECT_FALSE(encoder.WriteFrame(Picture(16, 16, {}, {}, 0).data()));
}

}  // namespace
