/*
 * Loads the shipped tileset image, checks that its width matches the renderer's cell count, then
 * walks each link shape of the concrete wall material. For every tile a shape can pick, it counts
 * opaque bluish pixels in the tile thirteen columns further right. Shapes 10 and 12 only carry the
 * ranges of other shapes, so they are not checked as shapes of their own. A shape with no range
 * entry is checked as a single tile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "world/material_library.h"
#include "world_fixture.h"

// The shipped tileset against what the plans draw: every linked shape of the
// concrete wall has its blue ghost 13 columns to the right.
namespace
{

constexpr int kTilePixels = 32;
constexpr int kGhostColumns = 13;
// Link shapes 10 and 12 hold the variant ranges of the straight pieces 9 and 11.
constexpr int kRangeOf[SpriteTemplate::NumLinkShapes] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 10,
                                                         -1, 12, -1, -1, -1, -1, -1, -1};

using ShippedTilesetTest = WorldFixture;

TEST_F(ShippedTilesetTest, EachConcreteWallLinkTileHasABlueGhostThirteenColumnsRight)
{
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader("data/tileset.png"));
    ASSERT_NE(reader, nullptr);
    const Bitmap tileset(reader.get(), "png");
    ASSERT_EQ(tileset.m_width, WorldRenderer::kTilesetCells * kTilePixels);

    const MaterialTemplate& wall = MaterialLibrary::GetMaterial(MaterialLibrary::MaterialConcreteWall);
    ASSERT_EQ(wall.m_spriteType, SpriteTemplate::Linked);
    ASSERT_GE(wall.m_numSprites, SpriteTemplate::NumLinkShapes);
    for (int shape = 0; shape < SpriteTemplate::NumLinkShapes; ++shape)
    {
        if (shape == 10 || shape == 12)
            continue;
        const SpriteCoord& first = wall.m_sprites[shape];
        // A shape without a range is one tile. The std::max calls below also turn a zero or
        // negative count into one pass, so a range of {3, 0} checks three columns in one row.
        const SpriteCoord range = kRangeOf[shape] >= 0 ? wall.m_sprites[kRangeOf[shape]] : SpriteCoord{1, 1};
        for (int vx = 0; vx < std::max(1, range.x); ++vx)
        {
            for (int vy = 0; vy < std::max(1, range.y); ++vy)
            {
                const int column = first.x + vx + kGhostColumns;
                const int row = first.y + vy;
                ASSERT_LT(column, WorldRenderer::kTilesetCells) << "shape " << shape;
                int blue = 0;
                for (int py = 0; py < kTilePixels; ++py)
                {
                    for (int px = 0; px < kTilePixels; ++px)
                    {
                        const Colour& c =
                            tileset.GetPixel(column * kTilePixels + px, tileset.m_height - 1 - (row * kTilePixels + py));
                        // A pixel counts only when it is fully opaque and its blue exceeds its red
                        // by at least 40. A tenth of the tile, 102 of 1024 pixels, must qualify.
                        blue += c.m_a == 255 && c.m_b - c.m_r >= 40;
                    }
                }
                EXPECT_GE(blue, kTilePixels * kTilePixels / 10) << "shape " << shape << " at " << column << "," << row;
            }
        }
    }
}

}  // namespace
