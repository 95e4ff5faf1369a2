#pragma once

#include "dialog/dialog_window.h"
#include "tosser/llist.h"

class DialogRenderEvent;

// A developer's table of the supply chain: one row per object type with its
// stock figures. Clicking a row orders, and pays for, one full stack.
class SupplyChainWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "supply-chain.txt";
    static constexpr const char* WindowName = "SupplyChain";
    static constexpr const char* ListName = "List";
    static constexpr const char* TitleBarName = "TitleBar";
    static constexpr int NumColumns = 2;

    // Lists every object type, type 0 included.
    SupplyChainWindow();

    // Opens the table centred on the screen, or closes the open one.
    static void ToggleSupplyChain();

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    // A left click on a row buys a stack of its type when the money allows.
    void InputEvent(DialogInputEvent* event) override;

    // The columns' shares of the row width.
    static void GetColumnWidths(float (&shares)[NumColumns]);
    void RenderRow_Title(DialogRenderEvent* event);
    void RenderRow(DialogRenderEvent* event);

    // Orders and pays for a stack of the type in the row; nothing for an
    // index outside the list or when the money does not suffice.
    void OrderRow(int index);

    const LList<int>& GetTypes() const { return m_types; }

    // Whether an open objective asks for materials of the type (any type
    // for -1): such rows and the deliveries toggle flash.
    static bool IsMaterialWanted(int type);
    // Seconds into the flash's two-second beat, on the dialogs' clock.
    static float FlashPhase();
    static constexpr float kFlashPeriod = 2.0f;

private:
    LList<int> m_types;
};
