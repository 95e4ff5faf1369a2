#include <gtest/gtest.h>

#include <memory>

#include "render/object_atlas.h"
#include "render/sprite_bank.h"
#include "resource/bitmap.h"

namespace
{

constexpr int kCell = ObjectAtlas::kSourceSide / 64;  // pixels of a grid cell in a source

// Each source gets one coloured grid cell; the sprite grid counts cells from
// the top left, bitmaps count rows from the bottom.
struct MarkedSource
{
    ObjectAtlas::Source source;
    int cellX, cellY;  // within the source's 64 x 64 cells
    int atlasCellX, atlasCellY;  // where it lands in the 128 x 128 grid
    Colour colour;
};

const MarkedSource kMarks[] = {
    {ObjectAtlas::SourceObjects, 3, 5, 3, 5, Colour(255, 0, 0, 255)},
    {ObjectAtlas::SourceSpecialEntities, 10, 0, 74, 0, Colour(0, 255, 0, 255)},
    {ObjectAtlas::SourcePeople, 63, 63, 63, 127, Colour(0, 0, 255, 255)},
};

std::unique_ptr<Bitmap> MakeSource(int side)
{
    auto source = std::make_unique<Bitmap>(side, side);
    source->Clear(Colour(0, 0, 0, 0));
    return source;
}

void FillCell(Bitmap& bitmap, int cellX, int cellY, int cellPixels, const Colour& colour)
{
    int top = bitmap.m_height - cellY * cellPixels;  // one row above the cell
    for (int y = top - cellPixels; y < top; ++y)
        for (int x = cellX * cellPixels; x < (cellX + 1) * cellPixels; ++x)
            bitmap.PutPixel(x, y, colour);
}

// The atlas pixel at the centre of a grid cell, found through the bank's
// texture coordinates as the drawing finds it.
Colour SampleCell(const Bitmap& atlas, int cellX, int cellY)
{
    SpriteBank bank;
    bank.LoadImage(nullptr, ObjectAtlas::kGridCells, ObjectAtlas::kGridCells);
    float u, v, uw, vh;
    bank.GetTexCoords(cellX, cellY, 1, 1, u, v, uw, vh);
    int x = static_cast<int>((u + uw * 0.5f) * static_cast<float>(atlas.m_width));
    int y = static_cast<int>((v + vh * 0.5f) * static_cast<float>(atlas.m_height));
    return atlas.GetPixel(x, y);
}

class ObjectAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& source : m_sources)
            source = MakeSource(ObjectAtlas::kSourceSide);
        for (const MarkedSource& mark : kMarks)
            FillCell(*m_sources[mark.source], mark.cellX, mark.cellY, kCell, mark.colour);
    }

    std::unique_ptr<Bitmap> Compose(bool halve)
    {
        const Bitmap* sources[ObjectAtlas::NumSources];
        for (int i = 0; i < ObjectAtlas::NumSources; ++i)
            sources[i] = m_sources[i].get();
        return std::unique_ptr<Bitmap>(ObjectAtlas::Compose(sources, halve));
    }

    std::unique_ptr<Bitmap> m_sources[ObjectAtlas::NumSources];
};

TEST_F(ObjectAtlasTest, EachSourceLandsInItsQuarterAtEitherSize)
{
    for (bool halve : {false, true})
    {
        SCOPED_TRACE(halve ? "halved" : "full");
        std::unique_ptr<Bitmap> atlas = Compose(halve);
        int side = halve ? ObjectAtlas::kHalvedSide : ObjectAtlas::kFullSide;
        ASSERT_EQ(atlas->m_width, side);
        ASSERT_EQ(atlas->m_height, side);
        for (const MarkedSource& mark : kMarks)
        {
            EXPECT_EQ(SampleCell(*atlas, mark.atlasCellX, mark.atlasCellY), mark.colour) << mark.source;
            // Its neighbours stay as the source left them.
            EXPECT_EQ(SampleCell(*atlas, mark.atlasCellX - 1, mark.atlasCellY).m_a, 0) << mark.source;
        }
        // The lower right quarter holds no source and stays opaque black.
        EXPECT_EQ(SampleCell(*atlas, 64, 64), Colour(0, 0, 0, 255));
        EXPECT_EQ(SampleCell(*atlas, 127, 127), Colour(0, 0, 0, 255));
    }
}

TEST_F(ObjectAtlasTest, HalvingTakesEverySecondPixelFromTheBottomLeft)
{
    // A one-pixel dot at an even position survives, one at an odd one goes.
    m_sources[ObjectAtlas::SourcePeople]->PutPixel(10, 20, Colour(1, 2, 3, 4));
    m_sources[ObjectAtlas::SourcePeople]->PutPixel(11, 20, Colour(5, 6, 7, 8));
    std::unique_ptr<Bitmap> atlas = Compose(true);
    EXPECT_EQ(atlas->GetPixel(5, 10), Colour(1, 2, 3, 4));
    EXPECT_EQ(atlas->GetPixel(6, 10).m_a, 0);
}

TEST_F(ObjectAtlasTest, MissingOrSmallSourcesShowAPlaceholder)
{
    // A larger source gives its bottom-left part; a small or empty one is
    // refused with a log line and its quarter shows the chequer.
    m_sources[ObjectAtlas::SourceObjects] = MakeSource(ObjectAtlas::kSourceSide + 64);
    FillCell(*m_sources[ObjectAtlas::SourceObjects], 0, 2, kCell, Colour(9, 9, 9, 255));
    m_sources[ObjectAtlas::SourceSpecialEntities] = MakeSource(1024);
    m_sources[ObjectAtlas::SourcePeople] = std::make_unique<Bitmap>();

    testing::internal::CaptureStderr();
    std::unique_ptr<Bitmap> atlas = Compose(false);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'data/special-entities.png' is 1024x1024, smaller than 2048x2048"), std::string::npos);
    EXPECT_NE(log.find("'data/people.png' is missing"), std::string::npos);
    EXPECT_EQ(log.find("objects.png"), std::string::npos);

    // The larger source is cut at its bottom-left 2048 pixels: the two cell
    // rows above them are lost, so its third row is the atlas's first.
    EXPECT_EQ(SampleCell(*atlas, 0, 0), Colour(9, 9, 9, 255));
    EXPECT_EQ(SampleCell(*atlas, 0, 2).m_a, 0);
    const Colour magenta(255, 0, 255, 255);
    const Colour black(0, 0, 0, 255);
    EXPECT_EQ(SampleCell(*atlas, 64, 0), black);
    EXPECT_EQ(SampleCell(*atlas, 65, 0), magenta);
    EXPECT_EQ(SampleCell(*atlas, 0, 127), magenta);
    EXPECT_EQ(SampleCell(*atlas, 1, 127), black);
}

TEST(ObjectAtlasSizeTest, HalvedForSmallDriversOrSafeMode)
{
    EXPECT_FALSE(ObjectAtlas::NeedsHalving(4096, false));
    EXPECT_FALSE(ObjectAtlas::NeedsHalving(16384, false));
    EXPECT_TRUE(ObjectAtlas::NeedsHalving(2048, false));
    EXPECT_TRUE(ObjectAtlas::NeedsHalving(1024, false));
    EXPECT_TRUE(ObjectAtlas::NeedsHalving(4096, true));
}

}  // namespace
