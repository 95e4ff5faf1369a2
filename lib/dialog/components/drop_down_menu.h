#pragma once

#include <climits>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/dialog_window.h"

// One choice of a drop-down menu.
struct DropDownOptionData
{
    LString m_text;
    int m_value;
};

// Chooses one of a list of (text, value) options and writes the value into
// an int of the caller's, which must outlive the menu. Closed it shows the
// chosen text; a left click opens the options in a window of their own
// beside it. Every choice is reported to the menu's window at once, so
// option screens react while the player is still choosing.
class DropDownMenu : public DialogComponent
{
public:
    // AddOption's value for "the next number of this menu".
    static constexpr int NextValue = INT_MIN;

    explicit DropDownMenu(bool sorting);

    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;
    // Chooses the option with the value, or none when no option has it;
    // writes any value but -1 to the bound int and reports it.
    virtual void SelectOption(int value);

    void SetSorting(bool sorting) { m_sorting = sorting; }
    // Takes mouse input from now on and chooses the int's value; a null
    // int disables the menu instead.
    void RegisterInt(int* value);
    // The menu stays bound and drawn, shaded, but is no longer hit.
    void Disable() { m_enabled = false; }
    // Sorted menus keep options in alphabetical order, whatever the case;
    // equal texts stay in the order added.
    void AddOption(const LString& text, int value = NextValue);
    // Numbers new options from 0 again and chooses none.
    void Empty();
    // The index of the first option with the value, or -1.
    int FindValue(int value) const;
    // -1 when none is chosen.
    int GetSelectionValue() const;
    // Empty when none is chosen.
    LString GetSelectionName() const;
    int GetNumOptions() const { return static_cast<int>(m_options.size()); }
    // Chooses the first option whose text matches in any case; false when
    // none does.
    bool SelectOption2(const LString& text);

    // Opens the option list at (x, y), or beside the menu when either is
    // negative, closing any list open elsewhere. Returns its window id.
    int CreateMenu(int x, int y);
    // Closes the open option list, whichever menu opened it.
    void RemoveMenu();
    bool IsMenuVisible() const;

    std::vector<DropDownOptionData> m_options;
    // Index into m_options, -1 for none.
    int m_selected = -1;
    int* m_value = nullptr;
    bool m_sorting;
    int m_nextValue = 0;
    int m_menuWindowId = -1;
};

// The window of an open option list: a panel in front of every window.
// At most one is open in the whole program.
class DropDownWindow : public DialogWindow
{
public:
    explicit DropDownWindow(int parentWindowId) : m_parentWindowId(parentWindowId) {}

    // Closes any open list and registers a new one for the menu's window.
    static DropDownWindow* CreateDropDownWindow(int parentWindowId);
    static void RemoveDropDownWindow();
    // The open list of the current dialog manager, or null.
    static DropDownWindow* GetOpenWindow();

    // A list outlives the window of its menu by at most one update.
    bool Update() override;
    void Render() override;

    int m_parentWindowId;

private:
    // Window ids restart at 0 with every dialog manager, so the open list's
    // id is only good for the manager it was opened under.
    static int s_windowId;
    static int s_managerSerial;
};

// One row of an open option list; pressing it chooses its option.
class DropDownMenuOption : public DialogComponent
{
public:
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    void SetParentMenu(int windowId, int menuId, int value);

    int m_parentWindowId = -1;
    int m_parentMenuId = -1;
    int m_value = -1;
};
