/*
 * Loads the shipped tileset, checks its width against the renderer's cell count, then asks the
 * renderer for the tiles of every detail list. In each 32-pixel tile it counts the pixels with any
 * alpha. Every list must be non-empty, and every tile must have at least a twentieth of its
 * pixels, 51 of 1024, not fully transparent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "world_fixture.h"

// The shipped tileset against the decal lists: every tile a decal can pick
// has something drawn in it, or that decal would show nothing.
namespace
{

constexpr int kTilePixels = 32;

using ShippedDetailTilesTest = WorldFixture;

TEST_F(ShippedDetailTilesTest, EveryDetailTileIsDrawn)
{
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader("data/tileset.png"));
    ASSERT_NE(reader, nullptr);
    const Bitmap tileset(reader.get(), "png");
    ASSERT_EQ(tileset.m_width, WorldRenderer::kTilesetCells * kTilePixels);
    for (int list = 0; list < WorldRenderer::NumDetailLists; ++list)
    {
        const auto& tiles = WorldRenderer::GetDetailTiles(static_cast<WorldRenderer::DetailList>(list));
        ASSERT_FALSE(tiles.empty()) << "list " << list;
        for (const WorldRenderer::DetailTile& tile : tiles)
        {
            int inked = 0;
            for (int py = 0; py < kTilePixels; ++py)
            {
                for (int px = 0; px < kTilePixels; ++px)
                {
                    const Colour& c = tileset.GetPixel(tile.x * kTilePixels + px,
                                                       tileset.m_height - 1 - (tile.y * kTilePixels + py));
                    inked += c.m_a > 0;
                }
            }
            EXPECT_GE(inked, kTilePixels * kTilePixels / 20) << "list " << list << " tile " << tile.x << "," << tile.y;
        }
    }
}

}  // namespace
