#pragma once

#include <string>

#include "dialog/components/canvas.h"
#include "tosser/llist.h"

// One icon of an icon box: an image name and a caption. It is not a
// component of the window; the box places it on every Render, in the box's
// area coordinates.
class IconBoxItem : public DialogComponent
{
public:
    IconBoxItem() { m_type = TypeIconBoxItem; }

    // Its position in the box.
    int m_index = -1;
    bool m_selected = false;
    std::string m_image;
};

// A canvas laid out with icons, in one row or in a grid that wraps at the
// box's width. It tracks the icon under the mouse, selects icons on click
// and tells its window which icon an event concerns: the window hears each
// mouse event on the box twice, first for the box and then for the icon
// last under the mouse.
class IconBox : public Canvas
{
public:
    enum Layout
    {
        LayoutRow = 0,
        LayoutGrid = 1,
    };

    IconBox() { m_type = TypeIconBox; }
    ~IconBox() override;

    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Empty texts leave the caption or image unset; the name must not be empty.
    void AddIcon(const std::string& name, const LString& caption, const std::string& image);
    void AddIcon(const std::string& name, const std::string& captionKey, const std::string& image);
    // Replaces the icons with `count` plain ones of that name.
    void SetIcons(int count, const std::string& name);
    // The hover index stays.
    void Empty();
    void SelectIcon(int index);
    // Scrolls to the icon's place as the last Render left it.
    void ScrollToEnsureVisible(int index);
    // Sizes the icons to fill the box's height (row) or width (grid) at
    // that width-to-height ratio; a ratio that is not positive changes
    // nothing.
    void ScaleToFit(float aspect);
    // A grid of twelve sample icons, for trying out a skin.
    void SetupTestIconBox();

    // Owned, in display order.
    LList<IconBoxItem*> m_icons;
    float m_iconW = 55.0f;
    float m_iconH = 55.0f;
    float m_gap = 6.0f;
    // 0 for no captions.
    float m_captionH = 10.0f;
    int m_layout = LayoutRow;
    // The icon last under the mouse; kept when the mouse leaves the icons.
    int m_hoverIndex = -1;

private:
    // Draws one icon and its caption at (x, y) of the area; false when the
    // window's drawing removed the box.
    bool RenderIcon(DialogRenderEvent* boxEvent, int index, float x, float y, float mouseX, float mouseY,
                    float& right, float& bottom);
};
