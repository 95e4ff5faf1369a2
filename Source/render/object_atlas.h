#pragma once

class Bitmap;

// The "Objects" atlas is composed from three pictures, each filling one
// quarter of a 128 x 128 grid: objects top left, special characters top
// right, people bottom left; the bottom right quarter stays opaque black.
class ObjectAtlas
{
public:
    enum Source
    {
        SourceObjects,
        SourceSpecialEntities,
        SourcePeople,
        NumSources
    };

    static constexpr int kGridCells = 128;
    static constexpr int kSourceSide = 2048;
    static constexpr int kFullSide = 2 * kSourceSide;
    static constexpr int kHalvedSide = kSourceSide;

    static const char* const s_sourceFiles[NumSources];

    // True when the atlas must be built at half size: the driver cannot hold
    // the full one, or safe mode asks for less.
    static bool NeedsHalving(int maxTextureSize, bool safeMode);

    // A new atlas from the sources' bottom-left 2048 x 2048 pixels, halved by
    // point sampling when asked. Sprite rectangles count grid cells, so they
    // fit either size. A source that is missing (null or empty) or too small
    // is logged and its quarter shows a placeholder chequer instead.
    static Bitmap* Compose(const Bitmap* const sources[NumSources], bool halve);
};
