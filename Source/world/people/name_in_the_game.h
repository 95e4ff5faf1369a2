#pragma once

#include <string>

#include "math/colour.h"

class Biography;
class DataRegistry;

// A fixed person of the named-characters file whom a prisoner can be; some
// have a face, body and skin of their own.
struct NameInTheGame
{
    static constexpr const char* kMugshotPath = "data/mugshots/%d.png";
    // Prisoner bodies 0 to NumBodyTypes - 1 exist; anything else is none.
    static constexpr int NumBodyTypes = 4;
    static constexpr int NoBody = -1;
    static constexpr int NoSprite = -1;

    // The keys of the file, in their order.
    void RegisterData(DataRegistry& registry);
    // Head sprite, mugshot and skin colour from the id.
    void FindSprite();
    void CreateCombinedName();
    // Makes the biography his: names, id, face, body, scale and skin.
    void CopyIdentityInto(Biography& bio) const;
    bool HasBody() const { return m_bodyType >= 0 && m_bodyType < NumBodyTypes; }

    // The texture rectangles (v the top edge, h negative, as the sprite bank
    // gives them) of the hand and of a set of civilian clothes drawn beside a
    // face sprite in the atlas; false, leaving the outputs alone, for sprite
    // ids below 1.
    static bool LocateHandSprite(int sprite, float& u, float& v, float& w, float& h);
    static bool LocateCivilianClothesSprite(int sprite, int kind, float& u, float& v, float& w, float& h);
    // A head sprite that is a character's own face, not a shared head.
    static bool IsCustomFITG(int sprite);

    std::string m_firstName;
    std::string m_nickName;
    std::string m_lastName;
    // First name, the nickname in double quotes when there is one, last name.
    std::string m_combinedName;
    std::string m_dateOfBirth;  // free text
    std::string m_bio;          // free text
    // Empty unless the picture exists.
    std::string m_mugshotPath;
    // The body variant; below 0 no body of his own.
    int m_bodyType = NoBody;
    float m_bodyScale = 1.0f;
    // Saved in a prisoner's biography as his named character.
    int m_id = -1;
    // The sprite of his own face, or -1.
    int m_headSprite = NoSprite;
    Colour m_skinColour = NoColour;
};
