#pragma once

#include <string>
#include <vector>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "text/lstring.h"
#include "tosser/llist.h"

class IconBox;
class Image;
class RichTextPopup;
class SpriteBank;

// The player's palette along the bottom of the screen. The modes bar (mode
// 0) lists the interface modes and carries the reports, bang-up, lockdown
// and shakedown buttons; picking a mode opens a sub-toolbar above it that
// lists the mode's items, and picking an item makes it the interface's
// tool.
class BuildToolbar : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "build-toolbar.txt";
    static constexpr const char* ModesBarName = "BuildToolbar";
    // Looked up and closed by name whenever another mode is picked.
    static constexpr const char* SubToolbarName = "SubToolbar";
    static constexpr const char* IconBoxName = "IconBox";
    // Of the screen height, before the icons are fitted.
    static constexpr float HeightShare = 0.08f;
    // Tooltips wrap at least at this share of the screen width.
    static constexpr float TooltipWidthShare = 0.2f;

    explicit BuildToolbar(int mode);

    // The modes bar as the HUD opens it: fitted to its icons at the bottom
    // left of the screen.
    static BuildToolbar* OpenModesBar();

    // Research and the campaign lock items; without a world nothing is locked.
    static bool IsItemPossible(int mode, int id);
    // Where a tooltip's text wraps: the share of the screen, or the given
    // number of widths of its title, the popup's last line so far.
    static int TooltipWidth(const RichTextPopup& popup, const LString& title, float titleWidths);

    // The layout, then the items of the mode.
    void CreateComponents() override;
    // Sub-toolbars look again each frame at what the rooms in view suggest.
    bool Update() override;
    // The background, and on the modes bar the large buttons, which act on
    // the click of the frame in which they are drawn.
    void Render() override;
    // Marks the icon of the current mode or tool as chosen.
    void RenderEvent(DialogRenderEvent* event) override;
    // Ignored while a cutscene holds the player; a left click on an icon
    // picks it.
    void InputEvent(DialogInputEvent* event) override;

    // Refills the items and their icons for the mode.
    void RebuildToolbar();
    // Sizes the icons to the window's height and the window to its icons,
    // wrapping into rows past the mode's width and scrolling past 0.8 of
    // the screen height.
    void ResizeToFit();
    // A click on the icon: an item of a sub-toolbar becomes the tool, a
    // mode of the modes bar opens its sub-toolbar, or closes it when it is
    // the open one. Locked items and indices outside the items do nothing.
    void SelectIcon(int index);

    // One icon's picture, count, lock shade, objective flash, frame of the
    // current choice, likely-object glow and research progress bars.
    void RenderIconSprite(DialogRenderEvent* event);
    // The hovered icon's tooltip: its title, costs, walking speed, room
    // requirements, description and the research it waits for.
    void UpdatePopup(DialogRenderEvent* event);
    // The object types that the rooms in the middle of the view usually
    // hold; none when they would light up half the toolbar.
    void RegenerateLikelyObjectList();

    int GetMode() const { return m_mode; }
    const std::vector<int>& GetLikelyObjects() const { return m_likelyObjects; }
    const std::vector<int>& GetLikelyAlphas() const { return m_likelyAlphas; }
    // The id of every icon, in icon order; what an id names depends on the
    // mode.
    const LList<int>& GetItems() const { return m_items; }

private:
    // One per mode with items: each appends the mode's ids in icon order.
    void Build_TopLevel();
    void Build_Foundations();
    void Build_Construction();
    void Build_Designation();
    void Build_Objects();
    void Build_Overlays();
    void Build_Utilities();
    void Build_Staff();
    void Build_Deployment();
    void Build_Emergencies();
    void Build_Spawn();
    void Build_Properties();
    // The object types 1 and up that can be placed, utilities or the rest.
    void AppendBuildableObjects(bool utilities);
    // One icon for the item, named and captioned as its mode shows it.
    void AddIcon(IconBox& box, int id) const;
    IconBox* FindIconBox() const;

    void RenderModesBarBackground();
    // Draws one large button with its caption and, while hovered, its
    // tooltip; true when it was clicked in this frame.
    bool RenderSpecialButton(Image* image, const std::string& name, int alpha, const Colour& flash, float x, float y,
                             float w, float h, float u, float v, float uw, float vh);
    // Opens or closes the report screens; returns the button's width.
    float RenderReportsButton();
    // Bang-up, lockdown and shakedown, left of the reports button.
    void RenderCrowdControlButtons(float offset);
    // An interface-bank sprite as a large button, upright.
    bool RenderSpriteButton(int sprite, const std::string& name, bool flashing, float x, float y, float size);

    // The picture of the item inside the icon, and its count label.
    void RenderIconPicture(int id, float x, float y, float w, float h, std::string& label) const;
    void RenderResearchProgress(float x, float y, float w, float h) const;
    // The tooltip lines of an item by the toolbar's mode.
    void AddMaterialTooltip(RichTextPopup& popup, int id) const;
    void AddRoomTooltip(RichTextPopup& popup, int id) const;
    void AddObjectTooltip(RichTextPopup& popup, int id) const;

    int m_mode;
    std::vector<int> m_likelyObjects;
    // One per likely object: how much of the view its rooms fill.
    std::vector<int> m_likelyAlphas;

protected:
    LList<int> m_items;
};
