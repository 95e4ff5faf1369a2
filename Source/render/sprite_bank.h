#pragma once

#include <string>

#include "tosser/darray.h"

class DataRegistry;
class Directory;
class Image;
class Vector2;

// A named rectangle of an atlas, measured in grid cells so that an atlas can
// be rebuilt at another resolution without touching the sprite data.
class Sprite
{
public:
    enum Facing
    {
        FacingDown,   // towards +y
        FacingUp,     // towards -y
        FacingLeft,   // towards -x
        FacingRight,  // towards +x
    };

    void RegisterData(DataRegistry& registry);

    // A frame of a sprite with side views facing right is the left view
    // mirrored.
    bool IsMirrored() const;

    std::string m_name = "New";
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
    int m_rotateType = 0;
    bool m_topAligned = false;
    // The facing ApplyRotation chose last; not saved.
    int m_facing = FacingDown;
};

// A marked point of an atlas; it belongs to whichever sprite contains it and
// its index means what the caller makes of it (a load slot, a moving part).
class SpriteMarker
{
public:
    void RegisterData(DataRegistry& registry);

    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_index = -1;
};

// The sprites and markers of one atlas, read from "data/" + name +
// ".spritebank". Drawing hands out copies, so it never changes the bank.
class SpriteBank
{
public:
    // A damaged "Size" must not make the bank allocate without bound; no
    // bank of the game comes near this many slots.
    static constexpr int kMaxSlots = 65536;
    // Header lines pad the id constant to this width.
    static constexpr int kHeaderNameWidth = 30;

    SpriteBank() = default;
    ~SpriteBank();
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // The atlas (not owned) seen as a grid of cellsX x cellsY cells.
    void LoadImage(Image* image, int cellsX, int cellsY);
    bool Loaded() const;
    // -1 without an image.
    int GetTextureId() const;
    Image* GetImage() const { return m_image; }
    int GetCellsX() const { return m_cellsX; }
    int GetCellsY() const { return m_cellsY; }

    // Fills the slots the file names; callers load into an empty bank.
    void Load(const std::string& name);
    // Deletes the sprites and markers; the image and grid stay.
    void Reset();

    // A copy of the sprite; the shared default "New" for an empty slot.
    Sprite GetSprite(int id) const;
    // The lowest slot with exactly that name, or -1 / null.
    int LookupSpriteId(const std::string& name) const;
    Sprite* LookupSprite(const std::string& name) const;
    // Logs every slot whose name differs from the table's name for that id,
    // so a shifted file shows instead of silently swapping pictures; returns
    // how many differ.
    int CheckNames(const char* const* names, int count, const std::string& bankName) const;

    // Moves the copy's rectangle to the frame for the direction; may swap the
    // caller's footprint w and h.
    void ApplyRotation(Sprite& sprite, const Vector2& direction, int& w, int& h) const;
    // The marker with that index inside the sprite, as fractions of its size;
    // false, leaving fx and fy alone, when there is none or the sprite has
    // no area to measure fractions of.
    bool GetMarkerOffset(const Sprite& sprite, int index, float& fx, float& fy) const;

    // Texture rectangle of a rectangle of cells; v is its top edge and vh
    // negative, as rows count from the atlas's top. All 0 without a grid.
    void GetTexCoords(int x, int y, int w, int h, float& u, float& v, float& uw, float& vh) const;
    // The same for a sprite's frame, mirrored for a mirrored side view.
    bool GetTexCoords(const Sprite& sprite, float& u, float& v, float& uw, float& vh) const;
    // The quad axes that show the sprite for an object of footprint w x h
    // facing front, and the correction of the object's position.
    void GetSpritePosition(const Sprite& sprite, const Vector2& front, int w, int h, Vector2& pos, Vector2& right,
                           Vector2& up) const;

    // The stored frame of an eight-way sprite looks up and left. The angle
    // from that diagonal to a direction, 0 to 2 pi, turning clockwise on
    // screen (any length counts by its angle alone; no direction at all is
    // the stored frame's); which of the eight 45 degree sectors centred on
    // the stored frame's direction it lies in; and how far off that
    // sector's centre.
    static float AngleFromUpLeft(const Vector2& direction);
    static int DirectionSector(float theta);
    static float DirectionSectorOffset(float theta);

    // The editor's side: the sprite file and the id header, ids in name
    // order after Sort, a sprite set by name, a slot emptied.
    void Save(const std::string& name) const;
    std::string WriteSpriteFile() const;
    std::string WriteHeader(const std::string& name) const;
    void Sort();
    void SetSprite(const std::string& name, int x, int y, int w, int h);
    void DeleteSprite(int id);
    // The editor places markers itself; returns the marker's slot, the
    // first empty one.
    int AddMarker(float x, float y, int index);
    // Nothing for an empty slot.
    void DeleteMarker(int slot);
    // The marker in that slot, or null.
    const SpriteMarker* GetMarker(int slot) const { return m_markers.ValidIndex(slot) ? m_markers[slot] : nullptr; }
    // The editor binds its controls to the records themselves; null for an
    // empty slot.
    Sprite* EditSprite(int id) { return m_sprites.ValidIndex(id) ? m_sprites[id] : nullptr; }
    SpriteMarker* EditMarker(int slot) { return m_markers.ValidIndex(slot) ? m_markers[slot] : nullptr; }

    int NumSpriteSlots() const { return m_sprites.Size(); }
    int NumMarkerSlots() const { return m_markers.Size(); }

private:
    // A file's entries go into the slots they name, so ids with holes survive.
    template <class Record>
    static void LoadRecords(Directory* section, DArray<Record*>& records);
    template <class Record>
    static void WriteRecords(Directory* section, const DArray<Record*>& records);

    Image* m_image = nullptr;
    int m_cellsX = -1;
    int m_cellsY = -1;
    DArray<Sprite*> m_sprites;
    DArray<SpriteMarker*> m_markers;
};
