#include "render/sprite_bank.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "math/vector2.h"
#include "text/string_utils.h"
#include "tosser/directory.h"

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kDirectionSectors = 8;

// The facing of a direction: the larger component wins, y on a tie.
int FacingOf(const Vector2& d)
{
    if (std::fabs(d.x) > std::fabs(d.y))
        return d.x < 0.0f ? Sprite::FacingLeft : Sprite::FacingRight;
    return d.y < 0.0f ? Sprite::FacingUp : Sprite::FacingDown;
}

// The angle from the up-left diagonal to d, 0 to 2 pi, turning clockwise on
// screen: the stored frame of an eight-way sprite looks up and left.
float AngleFromUpLeft(const Vector2& d)
{
    const float diagonal = -1.0f / std::numbers::sqrt2_v<float>;
    const Vector2 r(diagonal, diagonal);
    float theta = std::acos(std::clamp(r * d, -1.0f, 1.0f));
    if ((r ^ d) < 0.0f)
        theta = 2.0f * kPi - theta;
    return theta;
}

}  // namespace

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
    if (!section->HasData("Size", DirectoryData::TypeInt))
    {
        AppDebugOut("SpriteBank ERROR : '%s' has no Size, so none of its entries is read\n",
                    section->GetName().c_str());
        return;
    }
    int size = section->GetDataInt("Size");
    if (size < 0)
    {
        AppDebugOut("SpriteBank ERROR : '%s' has a Size of %d\n", section->GetName().c_str(), size);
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
        if (records.ValidIndex(index))
            delete records[index];
        records.PutDataAtSlot(record, index);
    }
}

void SpriteBank::Load(const std::string& name)
{
    std::string filename = "data/" + name + ".spritebank";
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(filename) : nullptr);
    if (!reader)
    {
        // Every id then answers the default sprite.
        AppDebugOut("SpriteBank ERROR : cannot open '%s'\n", filename.c_str());
        return;
    }
    Directory root;
    root.ReadPlaintext(reader.get());

    if (Directory* sprites = root.GetDirectory("Sprites"))
        LoadRecords(sprites, m_sprites);
    if (Directory* markers = root.GetDirectory("Markers"))
        LoadRecords(markers, m_markers);
}

Sprite SpriteBank::GetSprite(int id) const
{
    static const Sprite s_defaultSprite;
    return m_sprites.ValidIndex(id) ? *m_sprites[id] : s_defaultSprite;
}

int SpriteBank::LookupSpriteId(const std::string& name) const
{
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
    return id == -1 ? nullptr : m_sprites[id];
}

void SpriteBank::ApplyRotation(Sprite& sprite, const Vector2& direction, int& w, int& h) const
{
    sprite.m_facing = FacingOf(direction);
    bool sideways = sprite.m_facing == Sprite::FacingLeft || sprite.m_facing == Sprite::FacingRight;
    int w0 = sprite.m_w;
    int h0 = sprite.m_h;

    // Side frames stored on their side keep their bottom edge on the row of
    // the upright frame.
    auto turnOnSide = [&]() {
        sprite.m_w = h0;
        sprite.m_h = w0;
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
            int sector = static_cast<int>(std::fmod(theta + kPi / 8.0f, 2.0f * kPi) / (kPi / 4.0f));
            sprite.m_x -= std::clamp(sector, 0, kDirectionSectors - 1) * w0;
            break;
        }

        default:
            break;
    }
}

bool SpriteBank::GetMarkerOffset(const Sprite& sprite, int index, float& fx, float& fy) const
{
    float left = static_cast<float>(sprite.m_x);
    float top = static_cast<float>(sprite.m_y);
    float width = static_cast<float>(sprite.m_w);
    float height = static_cast<float>(sprite.m_h);
    for (int i = 0; i < m_markers.Size(); ++i)
    {
        if (!m_markers.ValidIndex(i))
            continue;
        const SpriteMarker* marker = m_markers[i];
        if (marker->m_index != index || marker->m_x < left || marker->m_x > left + width || marker->m_y < top ||
            marker->m_y > top + height)
            continue;
        // A sprite of no width or height holds its markers at its edge.
        fx = width > 0.0f ? (marker->m_x - left) / width : 0.0f;
        fy = height > 0.0f ? (marker->m_y - top) / height : 0.0f;
        if (sprite.IsMirrored())
            fx = 1.0f - fx;
        return true;
    }
    return false;
}
