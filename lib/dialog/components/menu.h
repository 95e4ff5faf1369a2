#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "text/lstring.h"

// One entry of a joypad menu. The menu places it on every draw; it is not
// a component of the window.
class MenuItem : public DialogComponent
{
public:
    // Its place in the menu, set on every draw.
    int m_index = -1;
};

// A vertical list of entries driven by a joypad: the pad's up and down move
// the highlight round the list, the lower face button chooses the entry,
// which the window hears of as a callback carrying it.
class Menu : public DialogComponent
{
public:
    static constexpr float DefaultItemHeight = 30.0f;
    static constexpr float DefaultGap = 5.0f;

    void AddOption(const std::string& name, const LString& caption, bool enabled);

    void HandleMoveUp();
    void HandleMoveDown();
    void HandleCancel() {}
    // A disabled entry is not reported.
    void HandleSelectCurrentItem();

    // Lays the entries out and has the window draw those inside the menu.
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Top to bottom.
    std::vector<std::unique_ptr<MenuItem>> m_items;
    float m_itemHeight = DefaultItemHeight;
    // Margin at the left, right and top, and between entries.
    float m_gap = DefaultGap;
    int m_currentHighlight = 0;
};
