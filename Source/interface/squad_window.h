#pragma once

#include "dialog/dialog_window.h"

struct Squad;

// The panel at the right edge, below the clock, that shows the call-out
// squads: per squad a stack of cards, a dismiss button and the members'
// portraits. It has no frame and sizes and places itself while it draws.
class SquadWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "squads.txt";
    static constexpr const char* WindowName = "Squads";

    // Registers the panel against the right edge, below the clock when the
    // clock is open.
    static SquadWindow* OpenPanel();

    void CreateComponents() override;
    // No frame.
    void Render() override {}
    void RenderOverlay() override;

    // The cards of the squad's members; clicked, they select the squad.
    void RenderSquadDongle(const Squad& squad, float x, float y, float w, float h);
    // The round button that sends the squad away.
    void RenderSquadDismiss(Squad& squad, float x, float y, float w, float h);
    // The members' portraits leftwards from x, half the squad in the top
    // row; returns the width used.
    float RenderSquad(const Squad& squad, float x, float y, float size);

private:
    // The left button was clicked this frame and no other window lies over
    // the panel at the mouse.
    bool ClickedOnPanel() const;
};
