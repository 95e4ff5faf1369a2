#include "time_lapse_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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
            const Rgb& c = row < bottomRows ? bottom : colour;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                         static_cast<unsigned char>(c.b)});
        }
    return pixels;
}

class TimeLapseEncoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/halvorn_encoder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_path = m_folder + "/video.ogv";
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    static TimeLapseEncoder::Settings Settings(int width, int height)
    {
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
    EXPECT_NEAR(pixel(16, 2)[1], 160, 6) << "top";
    EXPECT_NEAR(pixel(16, kH - 2)[2], 200, 6) << "bottom";
}

TEST_F(TimeLapseEncoderTest, AFileThatCannotBeMadeIsRefused)
{
    TimeLapseEncoder encoder;
    EXPECT_FALSE(encoder.Open(m_folder + "/missing/video.ogv", Settings(16, 16), 1));
    EXPECT_FALSE(encoder.IsOpen());
    EXPECT_FALSE(encoder.WriteFrame(Picture(16, 16, {}, {}, 0).data()));
}

}  // namespace
