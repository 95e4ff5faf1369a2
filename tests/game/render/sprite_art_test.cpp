/*
 * Checks the shipped pictures against the sprite banks, material tables and effect factories that
 * cut them into frames. Each sprite of the objects and interface banks is expanded into the frames
 * its rotate type picks for four facings; each frame must sit inside its picture with a fully
 * clear edge and some ink inside. Markers must lie strictly within a frame, interface frames must
 * not overlap, grid-cut sheets must have their sizes, every ground tile must be opaque at its
 * centre, and the cells each effect factory draws from must hold ink. Pictures are read through
 * the global file system, and a missing one comes back as an empty bitmap, so size checks fail
 * instead of the tests crashing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "math/random.h"
#include "math/vector2.h"
#include "render/object_atlas.h"
#include "render/sprite_bank.h"
#include "render/sprite_names.h"
#include "render/visual_effect.h"
#include "resource/bitmap.h"
#include "world/material_library.h"

// The shipped pictures against the sprite files that cut them up: every frame
// a sprite's rotate type implies is drawn inside its rectangle, leaving a
// clear edge so that filtering never bleeds one frame into the next, and
// every marker lies strictly inside a frame.
namespace
{

// Sprite frames, tiles and effect cells are given in cells of this many pixels.
constexpr int kCellPixels = 32;
// Down, up, left and right, in the order ApplyRotation is tried; (0, 1) faces down.
const Vector2 kFacings[] = {Vector2(0.0f, 1.0f), Vector2(0.0f, -1.0f), Vector2(-1.0f, 0.0f), Vector2(1.0f, 0.0f)};

std::unique_ptr<Bitmap> ReadPicture(const std::string& file)
{
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader(file));
    if (!reader)
        return std::make_unique<Bitmap>();
    // Takes the text after the last dot, e.g. "data/ui.png" gives "png"; with no dot, rfind's npos
    // plus one wraps to 0 and the whole name is used.
    std::string extension = file.substr(file.rfind('.') + 1);
    return std::make_unique<Bitmap>(reader.get(), extension);
}

struct Frame
{
    std::string name;
    // All four are in cells, not pixels.
    int x, y, w, h;
};

// The frames of each sprite for the four facings, without repeats.
std::vector<Frame> ImpliedFrames(const SpriteBank& bank)
{
    std::vector<Frame> frames;
    for (int id = 0; id < bank.NumSpriteSlots(); ++id)
    {
        std::vector<Frame> own;
        for (const Vector2& facing : kFacings)
        {
            // A fresh copy for each facing, since ApplyRotation rewrites the sprite it is given.
            Sprite sprite = bank.GetSprite(id);
            int w = 1;
            // ApplyRotation needs a footprint it may swap; only the frame it chooses is used here.
            int h = 1;
            bank.ApplyRotation(sprite, facing, w, h);
            Frame frame{sprite.m_name, sprite.m_x, sprite.m_y, sprite.m_w, sprite.m_h};
            bool seen = false;
            // Repeats are dropped within one sprite only: a sprite that never turns gives the same
            // rectangle four times and keeps one, while two sprites sharing a rectangle both stay.
            for (const Frame& o : own)
                seen = seen || (o.x == frame.x && o.y == frame.y && o.w == frame.w && o.h == frame.h);
            if (!seen)
                own.push_back(frame);
        }
        frames.insert(frames.end(), own.begin(), own.end());
    }
    return frames;
}

// A frame's pixels in a picture whose top-left cell is (originX, originY):
// its edge pixels clear, something opaque inside.
void ExpectDrawnWithGutter(const Bitmap& picture, const Frame& frame, int originX, int originY)
{
    SCOPED_TRACE(frame.name);
    // A frame at cell x = 66 in a quarter whose origin is 64 starts at pixel (66 - 64) * 32 = 64.
    int left = (frame.x - originX) * kCellPixels;
    int top = (frame.y - originY) * kCellPixels;
    int width = frame.w * kCellPixels;
    int height = frame.h * kCellPixels;
    // A frame outside the picture would make the reads below go out of range; the ASSERT ends only
    // this helper.
    ASSERT_TRUE(left >= 0 && top >= 0 && left + width <= picture.m_width && top + height <= picture.m_height);
    // Bitmap rows count from the bottom, so row top + y from the picture's top is read at m_height
    // - 1 - (top + y).
    auto alpha = [&](int x, int y) { return picture.GetPixel(left + x, picture.m_height - 1 - (top + y)).m_a; };

    int edgeInk = 0;
    // Corners are added twice, which does not matter since only a total of zero passes.
    for (int x = 0; x < width; ++x)
        edgeInk += alpha(x, 0) + alpha(x, height - 1);
    for (int y = 0; y < height; ++y)
        edgeInk += alpha(0, y) + alpha(width - 1, y);
    EXPECT_EQ(edgeInk, 0) << "drawn up to the edge of its rectangle";

    bool inked = false;
    // Only the interior, one pixel in from each edge, is searched, stopping at the first pixel
    // with any alpha.
    for (int y = 1; y < height - 1 && !inked; ++y)
    {
        for (int x = 1; x < width - 1 && !inked; ++x)
            inked = alpha(x, y) != 0;
    }
    EXPECT_TRUE(inked || frame.name == "Nothing") << "an empty frame";
}

TEST(SpriteArtTest, ObjectFramesAreDrawnInsideTheirRectangles)
{
    SpriteBank bank;
    bank.Load("objects");
    // CheckNames returns how many slots disagree with the table, so zero means the bank's ids
    // match the game's names.
    ASSERT_EQ(bank.CheckNames(MaterialLibrary::s_spriteNames, MaterialLibrary::NumSpriteNames, "objects"), 0);

    // The atlas quarters: objects top left, special characters top right,
    // people bottom left.
    struct Quarter
    {
        int originX, originY;
        std::unique_ptr<Bitmap> picture;
    } quarters[ObjectAtlas::NumSources] = {
        {0, 0, ReadPicture(ObjectAtlas::s_sourceFiles[ObjectAtlas::SourceObjects])},
        {64, 0, ReadPicture(ObjectAtlas::s_sourceFiles[ObjectAtlas::SourceSpecialEntities])},
        {0, 64, ReadPicture(ObjectAtlas::s_sourceFiles[ObjectAtlas::SourcePeople])},
    };
    // Each source picture must be kSourceSide square before any frame is placed in it.
    for (const Quarter& quarter : quarters)
    {
        ASSERT_EQ(quarter.picture->m_width, ObjectAtlas::kSourceSide);
        ASSERT_EQ(quarter.picture->m_height, ObjectAtlas::kSourceSide);
    }

    std::vector<Frame> frames = ImpliedFrames(bank);
    for (const Frame& frame : frames)
    {
        // The frame's own cell position picks its picture: a frame at (70, 10) has y below 64 and
        // x at least 64, so it is read from the special entities picture with origin (64, 0).
        int source = frame.y >= 64 ? ObjectAtlas::SourcePeople
                     : frame.x >= 64 ? ObjectAtlas::SourceSpecialEntities
                                     : ObjectAtlas::SourceObjects;
        ExpectDrawnWithGutter(*quarters[source].picture, frame, quarters[source].originX, quarters[source].originY);
    }

    // Markers sit strictly inside a frame, never on an edge another frame
    // could share.
    for (int slot = 0; slot < bank.NumMarkerSlots(); ++slot)
    {
        const SpriteMarker* marker = bank.GetMarker(slot);
        ASSERT_NE(marker, nullptr);
        bool inside = false;
        for (const Frame& f : frames)
        {
            // The comparisons are strict, so a marker exactly on a frame's edge does not count as
            // inside it.
            inside = inside || (marker->m_x > static_cast<float>(f.x) && marker->m_x < static_cast<float>(f.x + f.w) &&
                                marker->m_y > static_cast<float>(f.y) && marker->m_y < static_cast<float>(f.y + f.h));
        }
        EXPECT_TRUE(inside) << "marker " << slot << " at " << marker->m_x << ", " << marker->m_y;
    }
}

TEST(SpriteArtTest, InterfaceIconsFollowTheirTable)
{
    SpriteBank bank;
    bank.Load("interface");
    // The interface bank must have one slot for each entry of the interface name table.
    ASSERT_EQ(bank.NumSpriteSlots(), NumInterfaceSprites);
    EXPECT_EQ(bank.CheckNames(s_interfaceSpriteNames, NumInterfaceSprites, "interface"), 0);

    std::unique_ptr<Bitmap> picture = ReadPicture("data/ui.png");
    // The interface picture is 32 x 32 cells, 1024 pixels a side.
    ASSERT_EQ(picture->m_width, 32 * kCellPixels);
    ASSERT_EQ(picture->m_height, 32 * kCellPixels);
    std::vector<Frame> frames = ImpliedFrames(bank);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        ExpectDrawnWithGutter(*picture, frames[i], 0, 0);
        for (size_t j = i + 1; j < frames.size(); ++j)
        {
            const Frame& a = frames[i];
            const Frame& b = frames[j];
            // Overlap of half-open rectangles: frames (0, 0, 2, 2) and (2, 0, 1, 1) only touch,
            // since 2 < 2 fails, and pass.
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << a.name << " and " << b.name;
        }
    }
}

TEST(SpriteArtTest, GridSheetsHaveTheirSizes)
{
    // Ground tiles and effects are cut by grid alone: 32 x 32 tiles, 15
    // complaint bubbles in a row, a 16 x 16 effects sheet.
    const struct
    {
        const char* file;
        int cellsX, cellsY;
    } sheets[] = {
        {"data/tileset.png", 32, 32},
        {"data/complaints.png", 15, 1},
        {"data/effects.bmp", 16, 16},
    };
    for (const auto& sheet : sheets)
    {
        std::unique_ptr<Bitmap> picture = ReadPicture(sheet.file);
        EXPECT_EQ(picture->m_width, sheet.cellsX * kCellPixels) << sheet.file;
        EXPECT_EQ(picture->m_height, sheet.cellsY * kCellPixels) << sheet.file;
    }
}

TEST(SpriteArtTest, EveryGroundTileIsDrawnAndTheCornerThatNoTileShowsIsClear)
{
    MaterialLibrary library;
    std::unique_ptr<Bitmap> tileset = ReadPicture("data/tileset.png");
    ASSERT_EQ(tileset->m_width, 32 * kCellPixels);
    // Rows count from the picture's top.
    auto pixel = [&](int x, int y) { return tileset->GetPixel(x, tileset->m_height - 1 - y); };
    // Samples the middle pixel of a tile given in cells, as the tile set's rows count from its
    // top.
    auto tileCentre = [&](const SpriteCoord& tile) {
        return pixel(tile.x * kCellPixels + kCellPixels / 2, tile.y * kCellPixels + kCellPixels / 2);
    };

    // Texture coordinate 0, which cells without a tile sample: the bottom-left texel.
    EXPECT_EQ(pixel(0, tileset->m_height - 1).m_a, 0);

    for (int material = MaterialLibrary::MaterialDirt; material < MaterialLibrary::NumMaterials; ++material)
    {
        // The roof material is left out of the tile checks.
        if (material == MaterialLibrary::MaterialRoof)
            continue;
        const MaterialTemplate& tiles = MaterialLibrary::GetMaterial(material);
        SCOPED_TRACE(tiles.m_name);
        // Area materials are checked by their first entry alone.
        bool area = tiles.m_spriteType == SpriteTemplate::RandomArea || tiles.m_spriteType == SpriteTemplate::AlignedArea;
        for (int i = 0; i < (area ? 1 : tiles.m_numSprites); ++i)
        {
            // A linked wall's entries after its straight pieces hold their
            // ranges, not tiles.
            bool range = tiles.m_spriteType == SpriteTemplate::Linked && (i == 10 || i == 12);
            // Entries 10 and 12 of a linked material are skipped as they are not tile positions.
            if (!range)
            {
                EXPECT_EQ(tileCentre(tiles.m_sprites[i]).m_a, 255) << "tile " << i;
            }
        }
        if (tiles.m_spriteType == SpriteTemplate::Connected)
        {
            for (int shape = 0; shape < SpriteTemplate::NumLinkShapes; ++shape)
            {
                // Each link shape of a connected material sits at a fixed offset from its first
                // tile, and every such tile must be drawn.
                SpriteCoord offset = SpriteTemplate::GetConnectedSpriteOffset(shape);
                SpriteCoord tile{tiles.m_sprites[0].x + offset.x, tiles.m_sprites[0].y + offset.y};
                EXPECT_EQ(tileCentre(tile).m_a, 255) << "shape " << shape;
            }
        }
    }
}

// The cell rectangles (x, y, w, h) the effect factories draw from, met over
// enough seeds to take every random choice, mirrored ones turned round.
std::set<std::array<int, 4>> EffectFactoryCells()
{
    std::set<std::array<int, 4>> cells;
    // The position and direction only have to be valid; the cells chosen are what is collected.
    const Vector2 at(4.0f, 4.0f);
    const Vector2 along(1.0f, 0.0f);
    // Sixty seeds are taken as enough to reach every random choice; a choice that fewer seeds miss
    // would change the count checked in the next test.
    for (uint64_t seed = 1; seed <= 60; ++seed)
    {
        // Seeding before each batch makes the collected cells the same on every run.
        g_random.Seed(seed);
        std::unique_ptr<VisualEffect> made[] = {
            std::unique_ptr<VisualEffect>(VisualEffect::CreateHealing(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateSleeping(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateIntimidation(at, along, 1.0f)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateBloodSplat(at, along, 1.0f)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateBloodPool(at, 1.0f)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateFireSmoke(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateSteam(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateTunnelDust(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateHoseSpray(at, along)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateShowerSpray(at, along)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateFootstep(at, along)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateSpark(at)),
            std::unique_ptr<VisualEffect>(VisualEffect::CreateMetalSparks(at)),
        };
        for (const auto& effect : made)
        {
            // A negative width or height mirrors the picture; x = 5 with w = -2 becomes x = 3, w =
            // 2, so a mirrored use and its plain one count as one rectangle.
            cells.insert({std::min(effect->m_cellX, effect->m_cellX + effect->m_cellW),
                          std::min(effect->m_cellY, effect->m_cellY + effect->m_cellH), std::abs(effect->m_cellW),
                          std::abs(effect->m_cellH)});
        }
    }
    return cells;
}

TEST(SpriteArtTest, EveryEffectFactoryFindsAPictureInItsCells)
{
    std::set<std::array<int, 4>> cells = EffectFactoryCells();
    // Two splodges, three shouts, and the glow, the "Z", the puff and the
    // footprint.
    EXPECT_EQ(cells.size(), 9u);

    std::unique_ptr<Bitmap> sheet = ReadPicture("data/effects.bmp");
    ASSERT_EQ(sheet->m_width, 16 * kCellPixels);
    for (const auto& [x, y, w, h] : cells)
    {
        SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << w << ", " << h);
        int inked = 0;
        for (int py = y * kCellPixels; py < (y + h) * kCellPixels; ++py)
        {
            for (int px = x * kCellPixels; px < (x + w) * kCellPixels; ++px)
            {
                // Magenta is cleared when the sheet is loaded.
                Colour pixel = sheet->GetPixel(px, sheet->m_height - 1 - py);
                // Any pixel that is not pure magenta counts as ink.
                inked += pixel.m_r == 255 && pixel.m_g == 0 && pixel.m_b == 255 ? 0 : 1;
            }
        }
        // More than w * h * 32 inked pixels are needed, one thirty-second of the area: more than
        // 32 of the 1024 pixels of a single cell.
        EXPECT_GT(inked, w * h * kCellPixels);
    }
}

TEST(SpriteArtTest, TheFacilitySpritesAreInTheObjectsBank)
{
    SpriteBank bank;
    bank.Load("objects");
    // LookupSpriteId gives -1 for a name the bank does not hold.
    for (const char* name : {"NoEntry", "DoorLockedOpen", "ElectricalCable", "PoweredIcon", "PoweredOffIcon"})
        EXPECT_NE(bank.LookupSpriteId(name), -1) << name;
}

}  // namespace
