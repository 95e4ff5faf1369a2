#pragma once

#include "dialog/dialog_window.h"

class Objective;

// The sheet of paper in the top left corner listing the player's objectives
// in handwriting: each with a check box, its title, progress, the money
// still to come, a deadline and, for the daily objectives, a live panel of
// figures. Hovering one explains it; clicking an unfinished one selects it.
// It sizes itself to the list every frame and keeps no state of its own.
class ObjectivesWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "objectives.txt";
    // From the layout; the top bar finds the sheet by it.
    static constexpr const char* WindowName = "Objectives";
    // From the screen's top left corner.
    static constexpr float Margin = 5.0f;
    static constexpr float EmptyHeight = 20.0f;

    void CreateComponents() override;
    // The paper, cut off at the bottom, and the resize grip under the mouse.
    void Render() override;
    // The list, after which the sheet takes its height.
    void RenderOverlay() override;

    // The whole list; returns the height used.
    float RenderObjectives(float x, float y, float w, float h);
    // One objective with its panel; returns its height.
    float RenderObjective(const Objective& objective, float x, float y, float w);

    // The daily objectives' panels; each returns its height.
    float Render_FeedAllPrisoners(float x, float y, float w);
    float Render_PrisonerIntake(float x, float y, float w);
    float Render_ActionRequired(float x, float y, float w);
    float Render_PrisonersLeaving(float x, float y, float w);
    float Render_Visitors(float x, float y, float w);

private:
    // Hovering and clicking act only while the sheet is in front under the mouse.
    bool MouseWithin(float x, float y, float w, float h) const;
};
