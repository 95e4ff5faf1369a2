/*
 * Holds named sprite rectangles and marker points read from a data/<name>.spritebank directory
 * file, and turns them into atlas texture coordinates, facing-dependent frames and quad placement.
 * Load fills the sprite and marker arrays by slot. GetSprite hands out copies, which ApplyRotation
 * moves to the frame for a direction before GetTexCoords and GetSpritePosition use them. LoadImage
 * ties the bank to an atlas measured in cells, and Loaded requires that. The editor side writes
 * both the bank file and a header of sprite ids from the same arrays, numbering the ids
 * consecutively over the filled slots.
 */
#include "render/sprite_bank.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "math/vector2.h"
#include "resource/image.h"
#include "text/string_utils.h"
#include "tosser/directory.h"

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
// Eight sectors of π/4 each, one per frame of the eight-way sprites.
constexpr int kDirectionSectors = 8;

// The facing of a direction: the larger component wins, y on a tie.
int FacingOf(const Vector2& d)
{
    // The comparison is strict, so a diagonal such as (1, 1) faces down and (1, -1) faces up.
    if (std::fabs(d.x) > std::fabs(d.y))
        return d.x < 0.0f ? Sprite::FacingLeft : Sprite::FacingRight;
    return d.y < 0.0f ? Sprite::FacingUp : Sprite::FacingDown;
}

}  // namespace

// ---- Eight-way frames -----------------------------------------------------------

float SpriteBank::AngleFromUpLeft(const Vector2& direction)
{
    const float diagonal = -1.0f / std::numbers::sqrt2_v<float>;
    // The reference is the unit vector pointing up and to the left.
    const Vector2 r(diagonal, diagonal);
    float length = direction.Mag();
    // Zero, NaN and infinite lengths return 0 rather than dividing; the negated test also catches
    // NaN.
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    Vector2 d = direction / length;
    // Clamping keeps acos defined when rounding pushes the product slightly past ±1.
    float theta = std::acos(std::clamp(r * d, -1.0f, 1.0f));
    // acos alone gives only 0 to π; reflecting on the sign of r ^ d spreads the result over 0 to
    // 2π.
    if ((r ^ d) < 0.0f)
        theta = 2.0f * kPi - theta;
    return theta;
}

int SpriteBank::DirectionSector(float theta)
{
    // Adding π/8 centres each sector on a multiple of π/4. For example, θ 6.2 gives fmod(6.59, 2π)
    // = 0.31 and sector 0, as does θ 0.3. The clamp keeps negative or rounding results inside 0 to
    // 7.
    int sector = static_cast<int>(std::fmod(theta + kPi / 8.0f, 2.0f * kPi) / (kPi / 4.0f));
    return std::clamp(sector, 0, kDirectionSectors - 1);
}

float SpriteBank::DirectionSectorOffset(float theta)
{
    // Offset from the sector's centre. For example, θ 0.5 lies in sector 1, whose centre is π/4 ≈
    // 0.785, so the result is about -0.285.
    return std::fmod(std::fmod(theta + kPi / 8.0f, 2.0f * kPi), kPi / 4.0f) - kPi / 8.0f;
}

// ---- Sprite and SpriteMarker ---------------------------------------------------

void Sprite::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("x", &m_x);
    registry.RegisterData("y", &m_y);
    registry.RegisterData("w", &m_w);
    registry.RegisterData("h", &m_h);
    registry.RegisterData("RotateType", &m_rotateType);
    registry.RegisterData("TopAligned", &m_topAligned);
}

bool Sprite::IsMirrored() const
{
    // Types 1 to 3 keep a single side frame that ApplyRotation uses for both left and right, so a
    // right-facing sprite of those types is flipped.
    return m_rotateType >= 1 && m_rotateType <= 3 && m_facing == FacingRight;
}

void SpriteMarker::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("x", &m_x);
    registry.RegisterData("y", &m_y);
    registry.RegisterData("Index", &m_index);
}

// ---- SpriteBank --------------------------------------------------------------------

SpriteBank::~SpriteBank()
{
    // The bank owns the Sprite and SpriteMarker records it creates; Reset releases them.
    Reset();
}

void SpriteBank::Reset()
{
    m_sprites.EmptyAndDelete();
    m_markers.EmptyAndDelete();
}

template <class Record>
void SpriteBank::LoadRecords(Directory* section, DArray<Record*>& records)
{
    // Without an integer Size, the section is skipped and the existing records stay as they were.
    if (!section->HasData("Size", DirectoryData::TypeInt))
    {
        AppDebugOut("SpriteBank ERROR : '%s' has no Size, so none of its entries is read\n",
                    section->GetName().c_str());
        return;
    }
    int size = section->GetDataInt("Size");
    if (size < 0 || size > kMaxSlots)
    {
        AppDebugOut("SpriteBank ERROR : '%s' has a Size of %d, outside 0 to %d, so none of its entries is read\n",
                    section->GetName().c_str(), size, kMaxSlots);
        return;
    }
    // Records beyond the new size would be lost with their slots.
    for (int i = size; i < records.Size(); ++i)
    {
        if (records.ValidIndex(i))
        {
            delete records[i];
            records.RemoveData(i);
        }
    }
    // On failure the records beyond size are already gone, but no entries are read.
    if (!records.SetSize(size))
        return;

    // Walking the entries rather than every index up to Size: a damaged Size
    // must not cost millions of lookups. The first entry of an index wins.
    for (int slot = 0; slot < section->NumDirectorySlots(); ++slot)
    {
        Directory* entry = section->GetDirectoryAt(slot);
        int index = entry ? Directory::ParseElementName(entry->GetName()) : -1;
        if (index < 0 || index >= size || section->GetDirectory(entry->GetName()) != entry)
            continue;
        Record* record = new Record();
        DataRegistry registry;
        record->RegisterData(registry);
        registry.Read(entry);
        // A reload without Reset can leave an older record in the slot; it is deleted before being
        // replaced.
        if (records.ValidIndex(index))
            delete records[index];
        records.PutDataAtSlot(record, index);
    }
}

void SpriteBank::Load(const std::string& name)
{
    std::string filename = "data/" + name + ".spritebank";
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(filename) : nullptr);
    // A missing reader leaves both arrays untouched.
    if (!reader)
    {
        // Every id then answers the default sprite.
        AppDebugOut("SpriteBank ERROR : cannot open '%s'\n", filename.c_str());
        return;
    }
    Directory root;
    root.ReadPlaintext(reader.get());

    // A missing section leaves its array as it was.
    if (Directory* sprites = root.GetDirectory("Sprites"))
        LoadRecords(sprites, m_sprites);
    if (Directory* markers = root.GetDirectory("Markers"))
        LoadRecords(markers, m_markers);
}

Sprite SpriteBank::GetSprite(int id) const
{
    // Returning a copy lets callers such as ApplyRotation change the frame without touching the
    // bank.
    static const Sprite s_defaultSprite;
    return m_sprites.ValidIndex(id) ? *m_sprites[id] : s_defaultSprite;
}

int SpriteBank::LookupSpriteId(const std::string& name) const
{
    // Linear search; the lowest slot with the name wins, and no match gives -1.
    for (int i = 0; i < m_sprites.Size(); ++i)
    {
        if (m_sprites.ValidIndex(i) && m_sprites[i]->m_name == name)
            return i;
    }
    return -1;
}

Sprite* SpriteBank::LookupSprite(const std::string& name) const
{
    int id = LookupSpriteId(name);
    // Returns the stored record itself, so changes through it change the bank, as SetSprite relies
    // on.
    return id == -1 ? nullptr : m_sprites[id];
}

void SpriteBank::ApplyRotation(Sprite& sprite, const Vector2& direction, int& w, int& h) const
{
    // Moves the copy's rectangle to the frame for this direction. Types 1 to 3 place frames to the
    // right of the stored one, types 5 and 6 to its left, and other types leave the rectangle as
    // stored. w and h are swapped whenever the frame lies on its side.
    sprite.m_facing = FacingOf(direction);
    bool sideways = sprite.m_facing == Sprite::FacingLeft || sprite.m_facing == Sprite::FacingRight;
    int w0 = sprite.m_w;
    int h0 = sprite.m_h;

    // Side frames stored on their side keep their bottom edge on the row of
    // the upright frame.
    auto turnOnSide = [&]() {
        sprite.m_w = h0;
        sprite.m_h = w0;
        // For example, w0 2 and h0 3 give w 3 and h 2 with y raised by 1, so the bottom stays at
        // the old y + 3.
        sprite.m_y += h0 - w0;
        std::swap(w, h);
    };

    switch (sprite.m_rotateType)
    {
        case 1:
            if (sprite.m_facing == Sprite::FacingUp)
            {
                sprite.m_x += w0;
            }
            else if (sideways)
            {
                sprite.m_x += 2 * w0;
                turnOnSide();
            }
            break;

        case 2:
            if (sideways)
            {
                sprite.m_x += w0;
                turnOnSide();
            }
            break;

        case 3:
            if (sprite.m_facing == Sprite::FacingUp)
                sprite.m_x += w0;
            else if (sideways)
                sprite.m_x += 2 * w0;
            break;

        case 5:
        case 6:
        {
            // Eight frames running leftwards from the stored one.
            float theta = AngleFromUpLeft(direction);
            // For example, a direction of (-1, -1) gives θ 0, sector 0 and the stored frame, while
            // (1, 1) gives θ π, sector 4 and x moved four widths left.
            sprite.m_x -= DirectionSector(theta) * w0;
            break;
        }

        default:
            break;
    }
}

bool SpriteBank::GetMarkerOffset(const Sprite& sprite, int index, float& fx, float& fy) const
{
    // Fractions of nothing have no meaning.
    if (sprite.m_w <= 0 || sprite.m_h <= 0)
        return false;
    float left = static_cast<float>(sprite.m_x);
    float top = static_cast<float>(sprite.m_y);
    float width = static_cast<float>(sprite.m_w);
    float height = static_cast<float>(sprite.m_h);
    // Markers are matched by index and must lie within the rectangle, edges included; the first in
    // slot order wins.
    for (int i = 0; i < m_markers.Size(); ++i)
    {
        if (!m_markers.ValidIndex(i))
            continue;
        const SpriteMarker* marker = m_markers[i];
        if (marker->m_index != index || marker->m_x < left || marker->m_x > left + width || marker->m_y < top ||
            marker->m_y > top + height)
            continue;
        // For example, a sprite at x 10 with w 4 and a marker at x 11 give fx 0.25, or 0.75 once
        // mirrored.
        fx = (marker->m_x - left) / width;
        fy = (marker->m_y - top) / height;
        if (sprite.IsMirrored())
            fx = 1.0f - fx;
        return true;
    }
    return false;
}

int SpriteBank::CheckNames(const char* const* names, int count, const std::string& bankName) const
{
    int mismatches = 0;
    // Runs over the longer of the two lists, so an id missing on either side compares as "(none)"
    // and counts as a mismatch.
    for (int id = 0; id < std::max(count, m_sprites.Size()); ++id)
    {
        const char* expected = id < count ? names[id] : "(none)";
        const char* found = m_sprites.ValidIndex(id) ? m_sprites[id]->m_name.c_str() : "(none)";
        if (strcmp(expected, found) == 0)
            continue;
        AppDebugOut("SpriteBank ERROR : '%s' holds '%s' as sprite %d, where the game expects '%s'\n",
                    bankName.c_str(), found, id, expected);
        ++mismatches;
    }
    return mismatches;
}

// ---- the atlas -------------------------------------------------------------------

void SpriteBank::LoadImage(Image* image, int cellsX, int cellsY)
{
    // The bank keeps the image pointer but never deletes it.
    m_image = image;
    m_cellsX = cellsX;
    m_cellsY = cellsY;
}

bool SpriteBank::Loaded() const
{
    // A cell count of -1 marks an atlas not yet set.
    return m_image && m_cellsX != -1 && m_cellsY != -1;
}

int SpriteBank::GetTextureId() const
{
    return m_image ? m_image->m_textureId : -1;
}

void SpriteBank::GetTexCoords(int x, int y, int w, int h, float& u, float& v, float& uw, float& vh) const
{
    // Zero or negative cell counts would divide by zero, so every coordinate comes back as 0.
    if (m_cellsX <= 0 || m_cellsY <= 0)
    {
        u = v = uw = vh = 0.0f;
        return;
    }
    float cellsX = static_cast<float>(m_cellsX);
    float cellsY = static_cast<float>(m_cellsY);
    u = static_cast<float>(x) / cellsX;
    // v counts up from the bottom, so the top edge is 1 - y/cellsY and the height is negative.
    // With 16 rows, y 4 and h 2 give v 0.75 and vh -0.125.
    v = 1.0f - static_cast<float>(y) / cellsY;
    uw = static_cast<float>(w) / cellsX;
    vh = -static_cast<float>(h) / cellsY;
}

bool SpriteBank::GetTexCoords(const Sprite& sprite, float& u, float& v, float& uw, float& vh) const
{
    GetTexCoords(sprite.m_x, sprite.m_y, sprite.m_w, sprite.m_h, u, v, uw, vh);
    if (sprite.IsMirrored())
    {
        // Mirroring starts at the right edge and runs back with a negative width.
        u += uw;
        uw = -uw;
    }
    return true;
}

void SpriteBank::GetSpritePosition(const Sprite& sprite, const Vector2& front, int w, int h, Vector2& pos,
                                   Vector2& right, Vector2& up) const
{
    // Only type 0 turns the quad with the front; every other type stays on the axes.
    bool turned = sprite.m_rotateType == 0;
    if (turned)
    {
        up = front;
        right = front;
        right.Rotate(-kPi / 2.0f);
    }
    else
    {
        up = Vector2(0.0f, 1.0f);
        right = Vector2(1.0f, 0.0f);
    }
    if (sprite.m_rotateType == 6)
    {
        float theta = AngleFromUpLeft(front);
        float offset = DirectionSectorOffset(theta);
        up.Rotate(offset);
        right.Rotate(offset);
    }

    float fw = static_cast<float>(w);
    float fh = static_cast<float>(h);
    // A turned quad facing more sideways than up or down lies across its footprint, so width and
    // height trade places.
    bool sideways = turned && std::fabs(front.y) <= std::fabs(front.x);
    up.SetLength(sideways ? fw : fh);
    right.SetLength(sideways ? fh : fw);
    // Turned quads, "Nothing" and empty sizes keep the footprint's shape.
    if (turned || sprite.m_name == "Nothing" || sprite.m_w <= 0 || sprite.m_h <= 0 || w <= 0 || h <= 0)
        return;

    // Stretch the quad to the picture's aspect, keeping one edge in place.
    float footprintRatio = fw / fh;
    float spriteRatio = static_cast<float>(sprite.m_w) / static_cast<float>(sprite.m_h);
    if (footprintRatio > spriteRatio)
    {
        float before = up.y;
        // For example, a 2 by 1 footprint (ratio 2) with a 16 by 16 sprite (ratio 1) stretches up
        // from 1 to 2. delta is 0.5, and pos.y moves by +0.5 when top aligned, otherwise by -0.5.
        up.SetLength(fh * footprintRatio / spriteRatio);
        float delta = (up.y - before) * 0.5f;
        pos.y += sprite.m_topAligned ? delta : -delta;
    }
    else if (spriteRatio > footprintRatio)
    {
        float before = right.x;
        right.SetLength(fw * spriteRatio / footprintRatio);
        float delta = (right.x - before) * 0.5f;
        // The x shift goes towards the side the front points to.
        pos.x += front.x < 0.0f ? delta : -delta;
    }
}

// ---- the editor's side -----------------------------------------------------------------

template <class Record>
void SpriteBank::WriteRecords(Directory* section, const DArray<Record*>& records)
{
    // Size counts empty slots too, so a reload puts every record back at its own index.
    section->CreateData("Size", records.Size());
    for (int i = 0; i < records.Size(); ++i)
    {
        if (!records.ValidIndex(i))
            continue;
        DataRegistry registry;
        records[i]->RegisterData(registry);
        // One directory per filled slot, named by its index.
        registry.Write(section->AddDirectory(Directory::ElementName(i)), false);
    }
}

std::string SpriteBank::WriteSpriteFile() const
{
    Directory root;
    WriteRecords(root.AddDirectory("Sprites"), m_sprites);
    WriteRecords(root.AddDirectory("Markers"), m_markers);
    std::ostringstream text;
    root.WritePlainText(text, -1, false);
    return text.str();
}

std::string SpriteBank::WriteHeader(const std::string& name) const
{
    std::ostringstream text;
    text << "#ifndef _included_spritebank_" << name << "_h\n";
    text << "#define _included_spritebank_" << name << "_h\n\n\n";
    int written = 0;
    for (int i = 0; i < m_sprites.Size(); ++i)
    {
        if (!m_sprites.ValidIndex(i))
            continue;
        const std::string& spriteName = m_sprites[i]->m_name;
        // A long name still keeps a space before its id, or the two would
        // run into one word.
        int padding = std::max(1, kHeaderNameWidth - static_cast<int>(spriteName.size()));
        // written counts only filled slots, so a bank with gaps gets header ids that differ from
        // its slot indices.
        text << "#define      Sprite_" << spriteName << std::string(padding, ' ') << written++ << "\n";
    }
    text << "#define      " << name << "NumSprites          " << written << "\n\n\n";
    text << "static String\ns_spritenames_" << name << "[] = { \n";
    for (int i = 0; i < m_sprites.Size(); ++i)
    {
        if (m_sprites.ValidIndex(i))
            text << "\t\t\t\"" << m_sprites[i]->m_name << "\",\n";
    }
    text << "};\n\n#endif\n\n";
    return text.str();
}

void SpriteBank::Save(const std::string& name) const
{
    std::string spriteFile = "data/" + name + ".spritebank";
    std::string header = "source/render/spritebank_" + name + ".h";
    // Both paths are lowercased before the files are replaced.
    ReplaceFileContents(strlwr(spriteFile), WriteSpriteFile(), "SpriteBank");
    ReplaceFileContents(strlwr(header), WriteHeader(name), "SpriteBank");
}

void SpriteBank::Sort()
{
    std::vector<Sprite*> sprites;
    for (int i = 0; i < m_sprites.Size(); ++i)
    {
        if (m_sprites.ValidIndex(i))
            sprites.push_back(m_sprites[i]);
    }
    // Byte order, capitals first; equal names keep their order.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite* a, const Sprite* b) { return strcmp(a->m_name, b->m_name) < 0; });
    // Emptied and refilled with the same pointers, not deleted, so each sprite's id can change;
    // the header needs to be written again to match.
    m_sprites.Empty();
    for (Sprite* sprite : sprites)
        m_sprites.PutData(sprite);
}

void SpriteBank::SetSprite(const std::string& name, int x, int y, int w, int h)
{
    // An existing name is updated in place and keeps its id. A new one is appended with the other
    // fields at their defaults.
    Sprite* sprite = LookupSprite(name);
    if (!sprite)
    {
        sprite = new Sprite();
        sprite->m_name = name;
        m_sprites.PutData(sprite);
    }
    sprite->m_x = x;
    sprite->m_y = y;
    sprite->m_w = w;
    sprite->m_h = h;
}

void SpriteBank::DeleteSprite(int id)
{
    // Invalid ids are ignored.
    if (!m_sprites.ValidIndex(id))
        return;
    delete m_sprites[id];
    m_sprites.RemoveData(id);
}

int SpriteBank::AddMarker(float x, float y, int index)
{
    SpriteMarker* marker = new SpriteMarker();
    marker->m_x = x;
    marker->m_y = y;
    marker->m_index = index;
    // The returned slot is the marker's id for DeleteMarker.
    return m_markers.PutData(marker);
}

void SpriteBank::DeleteMarker(int slot)
{
    // Invalid slots are ignored.
    if (!m_markers.ValidIndex(slot))
        return;
    delete m_markers[slot];
    m_markers.RemoveData(slot);
}
