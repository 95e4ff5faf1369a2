#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "tosser/llist.h"

class IconBox;
class Image;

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

    explicit BuildToolbar(int mode);

    // The modes bar as the HUD opens it: fitted to its icons at the bottom
    // left of the screen.
    static BuildToolbar* OpenModesBar();

    // The layout, then the items of the mode.
    void CreateComponents() override;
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

    int GetMode() const { return m_mode; }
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

    int m_mode;
    LList<int> m_items;
};
