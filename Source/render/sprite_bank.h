#pragma once

#include <string>

#include "tosser/darray.h"

class DataRegistry;
class Directory;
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
    SpriteBank() = default;
    ~SpriteBank();
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // Fills the slots the file names; callers load into an empty bank.
    void Load(const std::string& name);
    void Reset();

    // A copy of the sprite; the shared default "New" for an empty slot.
    Sprite GetSprite(int id) const;
    // The lowest slot with exactly that name, or -1 / null.
    int LookupSpriteId(const std::string& name) const;
    Sprite* LookupSprite(const std::string& name) const;

    // Moves the copy's rectangle to the frame for the direction; may swap the
    // caller's footprint w and h.
    void ApplyRotation(Sprite& sprite, const Vector2& direction, int& w, int& h) const;
    // The marker with that index inside the sprite, as fractions of its size;
    // false, leaving fx and fy alone, when there is none.
    bool GetMarkerOffset(const Sprite& sprite, int index, float& fx, float& fy) const;

    int NumSpriteSlots() const { return m_sprites.Size(); }
    int NumMarkerSlots() const { return m_markers.Size(); }

private:
    // A file's entries go into the slots they name, so ids with holes survive.
    template <class Record>
    static void LoadRecords(Directory* section, DArray<Record*>& records);

    DArray<Sprite*> m_sprites;
    DArray<SpriteMarker*> m_markers;
};
