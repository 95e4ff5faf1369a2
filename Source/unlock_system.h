#pragma once

#include <memory>
#include <string>

#include "text/lstring.h"
#include "tosser/llist.h"
#include "world/material_library.h"

class MultiLineText;
class SpriteBank;

// One card of the unlock notice: an item the player was just given.
struct RecentUnlock
{
    RecentUnlock(int type, int index, double time);
    ~RecentUnlock();

    int m_type;
    int m_index;
    double m_time;
    bool m_soundPlayed = false;
    // Wrapped at the card's first drawing, when its width is known.
    std::unique_ptr<MultiLineText> m_caption;
};

// The things a campaign unlocks for the player as it goes on: object types,
// materials, room types and a few special systems, one flag each. Nothing
// of it is saved: a new campaign starts with everything locked. Newly
// granted items are shown as cards on a full-screen notice until the player
// dismisses it.
class UnlockSystem
{
public:
    enum
    {
        TypeObject,
        TypeMaterial,
        TypeRoom,
        TypeSystem,
        NumTypes
    };
    enum
    {
        SpecialElectricity,
        SpecialFood,
        SpecialOfficerSafety,
        SpecialAccounting,
        SpecialReports,
        NumSpecials
    };

    UnlockSystem();
    ~UnlockSystem();
    UnlockSystem(const UnlockSystem&) = delete;
    UnlockSystem& operator=(const UnlockSystem&) = delete;

    static std::string GetUnlockTypeName(int type);
    // The category of that exact name; -1 for none.
    static int GetUnlockType(const std::string& name);
    static std::string GetUnlockName(int type, int index);
    // The first item of that exact name within the category; -1 for none.
    static int GetUnlockObjectType(int type, const std::string& name);
    static std::string GetSpecialUnlockName(int index);
    static LString GetSpecialUnlockNameTranslated(int index);
    // How many items the category has; 0 for none.
    static int GetNumItems(int type);

    // Sets the item's flag and, the first time, adds its card to the notice.
    // Electricity and Food also switch the world's systems on when there is
    // a world. Items outside their category are ignored.
    void GrantUnlock(int type, int index);
    bool IsUnlocked(int type, int index) const;

    // The picture on an item's card: an object's sprite from the world's
    // object sprites, a room's build-menu icon from the interface's. No bank
    // for items without one, and while the bank is not loaded.
    struct CardPicture
    {
        const SpriteBank* bank = nullptr;
        int sprite = -1;
    };
    static CardPicture GetCardPicture(int type, int index);

    bool UnlocksOnScreen() const { return m_recentUnlocks.Size() > 0; }
    // Draws the notice with its cards and takes the click on "Dismiss".
    void Render();

    // The cards' times run on real time; tests set a clock of their own.
    double (*m_clock)();
    LList<RecentUnlock*> m_recentUnlocks;

private:
    // The item's place among all the flags; -1 outside its category.
    static int FlagIndex(int type, int index);
    void RenderCard(RecentUnlock* unlock, float x, float y, float width, double now);
    static void RenderPicture(const CardPicture& picture, float left, float top, float side);
    void RenderDismiss(float titleBar);
    void ClearRecentUnlocks();

    // Objects, materials, rooms and specials in turn.
    bool m_flags[MaterialLibrary::NumObjectTypes + MaterialLibrary::NumMaterials + MaterialLibrary::NumZones +
                 NumSpecials] = {};
};
