/*
 * Builds one square atlas bitmap from the three source sheets named in s_sourceFiles, copying each
 * into its own kSourceSide-wide quarter. A missing or undersized sheet is logged and replaced by a
 * magenta-and-black checkerboard, so the game still runs and the gap is visible. NeedsHalving
 * decides whether Compose then shrinks the result to kHalvedSide by keeping every second pixel of
 * every second row. The caller owns the bitmap Compose returns.
 */
#include "render/object_atlas.h"

#include <cstring>

#include "debug/debug_utils.h"
#include "resource/bitmap.h"

namespace
{

// Loud enough to be seen in the game: magenta and black squares of a grid
// cell each.
constexpr int kPlaceholderSquare = 32;
const Colour kPlaceholderColours[2] = {Colour(255, 0, 255, 255), Colour(0, 0, 0, 255)};

// Where each source's pixels go, in bitmap pixels with row 0 at the bottom.
struct Quarter
{
    int x;
    int y;
};
// Indexed in the same order as s_sourceFiles; no source is placed in the bottom-right quarter.
constexpr Quarter kQuarters[ObjectAtlas::NumSources] = {
    {0, ObjectAtlas::kSourceSide},                           // objects: top left
    {ObjectAtlas::kSourceSide, ObjectAtlas::kSourceSide},    // special characters: top right
    {0, 0},                                                  // people: bottom left
};

bool Usable(const Bitmap* source, const char* file)
{
    if (!source || source->IsEmpty())
    {
        AppDebugOut("ObjectAtlas ERROR : '%s' is missing; its sprites show a placeholder\n", file);
        return false;
    }
    // Only a lower bound is checked: a larger sheet contributes just its first kSourceSide rows
    // and columns.
    if (source->m_width < ObjectAtlas::kSourceSide || source->m_height < ObjectAtlas::kSourceSide)
    {
        AppDebugOut("ObjectAtlas ERROR : '%s' is %dx%d, smaller than %dx%d; its sprites show a placeholder\n", file,
                    source->m_width, source->m_height, ObjectAtlas::kSourceSide, ObjectAtlas::kSourceSide);
        return false;
    }
    return true;
}

void CopyQuarter(const Bitmap& source, Bitmap& atlas, const Quarter& quarter)
{
    for (int y = 0; y < ObjectAtlas::kSourceSide; ++y)
        std::memcpy(&atlas.m_lines[quarter.y + y][quarter.x], source.m_lines[y], ObjectAtlas::kSourceSide * sizeof(Colour));
}

void FillPlaceholder(Bitmap& atlas, const Quarter& quarter)
{
    for (int y = 0; y < ObjectAtlas::kSourceSide; ++y)
    {
        for (int x = 0; x < ObjectAtlas::kSourceSide; ++x)
        {
            // Squares alternate along both axes, e.g. x=40, y=10 gives 1+0=1, so black; x=0, y=0
            // gives magenta.
            int square = (x / kPlaceholderSquare + y / kPlaceholderSquare) % 2;
            atlas.PutPixel(quarter.x + x, quarter.y + y, kPlaceholderColours[square]);
        }
    }
}

}  // namespace

const char* const ObjectAtlas::s_sourceFiles[] = {"data/objects.png", "data/special-entities.png", "data/people.png"};
// Keeps the file list in step with NumSources, so the loop in Compose can index both arrays.
static_assert(sizeof(ObjectAtlas::s_sourceFiles) / sizeof(ObjectAtlas::s_sourceFiles[0]) == ObjectAtlas::NumSources);

bool ObjectAtlas::NeedsHalving(int maxTextureSize, bool safeMode)
{
    // Halving applies when the card's largest texture is no bigger than one source sheet, or when
    // safe mode is on.
    return maxTextureSize <= kSourceSide || safeMode;
}

Bitmap* ObjectAtlas::Compose(const Bitmap* const sources[NumSources], bool halve)
{
    Bitmap* atlas = new Bitmap(kFullSide, kFullSide);
    for (int i = 0; i < NumSources; ++i)
    {
        if (Usable(sources[i], s_sourceFiles[i]))
            CopyQuarter(*sources[i], *atlas, kQuarters[i]);
        else
            FillPlaceholder(*atlas, kQuarters[i]);
    }
    if (!halve)
        return atlas;

    Bitmap* halved = new Bitmap(kHalvedSide, kHalvedSide);
    for (int y = 0; y < kHalvedSide; ++y)
    {
        // Point sampling with no averaging: halved row 3 takes atlas row 6 and its pixels 0, 2, 4
        // and so on.
        const Colour* from = atlas->m_lines[2 * y];
        Colour* to = halved->m_lines[y];
        for (int x = 0; x < kHalvedSide; ++x)
            to[x] = from[2 * x];
    }
    // Only the halved copy is returned, so the full-size atlas is freed here.
    delete atlas;
    return halved;
}
