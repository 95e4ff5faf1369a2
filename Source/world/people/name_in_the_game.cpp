/*
 * Registers a named character's saved keys, then derives from his id the head sprite, mugshot path
 * and skin colour, and builds his display name. CopyIdentityInto then stamps that identity onto a
 * prisoner's biography. The static helpers work on the object sprite atlas: they take a face
 * sprite's texture rectangle and shift or scale it to reach the hand and clothes cells drawn
 * beside it. FindSprite relies on LocateHandSprite, so the skin colour is sampled from the hand
 * cell, not the face.
 */
#include "world/people/name_in_the_game.h"

#include <cstdio>

#include "data_registry.h"
#include "filesys/file_system.h"
#include "world/people/biography.h"
#include "world/render_queries.h"

namespace
{
// Shared heads, never a character's own face ("FaceOldMan1" .. "FaceOldMan5",
// "Head1" .. "HeadLast" in the object sprite bank).
constexpr int kFirstOldManFace = 67;
constexpr int kLastOldManFace = 71;
constexpr int kFirstSharedHead = 152;
constexpr int kLastSharedHead = 181;

// In the atlas a character's hand lies half a face high, three and a half
// face widths left of the face and half a face lower; his three sets of
// clothes fill the face-sized cells between.
constexpr float kHandOffsetWidths = 3.5f;
constexpr float kHandScale = 0.5f;
constexpr int kClothesKinds = 3;
constexpr int kMirroredKind = 3;
}  // namespace

void NameInTheGame::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("FirstName", &m_firstName);
    registry.RegisterData("NickName", &m_nickName);
    registry.RegisterData("LastName", &m_lastName);
    registry.RegisterData("DoB", &m_dateOfBirth);
    registry.RegisterData("Bio", &m_bio);
    registry.RegisterData("BodyType", &m_bodyType);
    registry.RegisterData("BodyScale", &m_bodyScale);
    registry.RegisterData("Id", &m_id);
}

void NameInTheGame::FindSprite()
{
    // A negative id means no named character, so the sprite, mugshot path and skin colour keep
    // whatever values they had.
    if (m_id < 0)
        return;
    char name[32];
    // For id 12 the sprite looked up is "Fig12".
    snprintf(name, sizeof(name), "Fig%d", m_id);
    m_headSprite = ObjectSpriteId(name);

    char path[64];
    snprintf(path, sizeof(path), kMugshotPath, m_id);
    // The path is kept only when a file system exists and reports the file; otherwise
    // m_mugshotPath is left unchanged.
    if (g_fileSystem && g_fileSystem->FileExists(path))
        m_mugshotPath = path;

    float u, v, w, h;
    // The colour is read at the centre of the hand rectangle, so it comes from the hand's own
    // pixels.
    if (m_headSprite != NoSprite && LocateHandSprite(m_headSprite, u, v, w, h))
        ObjectAtlasPixel(u + w / 2.0f, v + h / 2.0f, m_skinColour);
}

void NameInTheGame::CreateCombinedName()
{
    // For "Joe", "Ace" and "Smith" this gives Joe "Ace" Smith; with no nickname it gives Joe
    // Smith.
    m_combinedName = m_firstName;
    if (!m_nickName.empty())
        m_combinedName += " \"" + m_nickName + "\"";
    m_combinedName += " " + m_lastName;
}

void NameInTheGame::CopyIdentityInto(Biography& bio) const
{
    bio.m_bodyType = m_bodyType;
    bio.m_bodyScale = m_bodyScale;
    bio.m_headType = m_headSprite;
    bio.m_forename = m_firstName;
    bio.m_surname = m_lastName;
    bio.m_skinColour = m_skinColour;
    bio.m_nitg = m_id;
}

bool NameInTheGame::LocateHandSprite(int sprite, float& u, float& v, float& w, float& h)
{
    float su, sv, sw, sh;
    if (sprite < 1 || !ObjectSpriteTexCoords(sprite, su, sv, sw, sh))
        return false;
    // For a face at u 100 and width 10, the hand starts at u 65 and is 5 wide, a quarter of the
    // face's area.
    u = su - kHandOffsetWidths * sw;
    v = sv + kHandScale * sh;
    w = sw * kHandScale;
    h = sh * kHandScale;
    return true;
}

bool NameInTheGame::LocateCivilianClothesSprite(int sprite, int kind, float& u, float& v, float& w, float& h)
{
    float su, sv, sw, sh;
    if (sprite < 1 || !ObjectSpriteTexCoords(sprite, su, sv, sw, sh))
        return false;
    u = su;
    v = sv;
    w = sw;
    h = sh;
    // Kind 0 moves three face widths left and kind 2 moves one. Kind 3 keeps the face cell with a
    // negative width, which mirrors it. Any other kind returns the face rectangle itself.
    if (kind >= 0 && kind < kClothesKinds)
        u -= static_cast<float>(kClothesKinds - kind) * sw;
    else if (kind == kMirroredKind)
        w = -sw;
    return true;
}

bool NameInTheGame::IsCustomFITG(int sprite)
{
    // Both ranges are inclusive, so sprites 67 and 181 count as shared heads.
    bool oldMan = sprite >= kFirstOldManFace && sprite <= kLastOldManFace;
    bool shared = sprite >= kFirstSharedHead && sprite <= kLastSharedHead;
    return !oldMan && !shared;
}
