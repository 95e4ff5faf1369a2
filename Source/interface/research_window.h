#pragma once

#include <array>

#include "dialog/dialog_window.h"
#include "world/work/research_system.h"

class Canvas;

// The research corkboard, over the whole screen: each research item is a
// sticky note pinned at its layout place and tied to its prerequisite by a
// red string. Clicking a note begins, pauses or resumes its research; an air
// conditioner hums while the board is open and a stopwatch ticks for every
// item under way.
class ResearchWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "Research";
    static constexpr const char* LayoutName = "research-window.txt";
    static constexpr const char* CorkImage = "texture_corkboard.png";
    // The board's size in layout units.
    static constexpr float BoardWidth = 1300.0f;
    static constexpr float BoardHeight = 750.0f;
    static constexpr int GridSpacing = 20;

    // Plays the entrance and starts the air conditioner.
    ResearchWindow();
    // The hum and the stopwatches end with the board, however it is closed.
    ~ResearchWindow() override;

    // A new board, registered, over the whole screen and centred.
    static ResearchWindow* Open();

    void CreateComponents() override;
    bool Update() override;
    void Render() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Screen pixels per board unit: the board fills the width of a wide
    // screen and the height of any other.
    static float CalculateZoom(float screenW, float screenH);
    // White lines every spacing pixels across the box.
    static void RenderGrid(float x, float y, float w, float h, int spacing, float alpha);
    static void SnapToGrid(int& x, int& y);

    float GetZoom() const { return m_zoom; }
    // The note under the mouse when the board was last drawn, or -1.
    int GetHoverItem() const { return m_hoverItem; }
    // The sound of the item's running stopwatch, or -1.
    int GetStopwatchSound(int item) const { return m_stopwatchSounds[item]; }
    int GetAirconSound() const { return m_airconSound; }

    // Layout editing: notes are dragged on the grid and the right button
    // researches them; the player's board never switches it on.
    bool m_debugMode = false;

private:
    // A note's rectangle on the screen.
    struct NoteBox
    {
        float m_left;
        float m_top;
        float m_w;
        float m_h;
        bool Contains(float x, float y) const
        {
            return m_left <= x && x <= m_left + m_w && m_top <= y && y <= m_top + m_h;
        }
    };
    // Where the board's origin and the scroll put things this frame.
    struct BoardView
    {
        float m_x;
        float m_y;
        float m_noteSize;
    };

    void RenderCanvas(DialogRenderEvent* event);
    NoteBox LayOutNote(int item, const BoardView& view) const;
    // Later notes lie over earlier ones, so the last one under the mouse is
    // the one the player sees; -1 for none.
    int FindNoteUnderMouse(const BoardView& view) const;
    void RenderStrings(const BoardView& view) const;
    void RenderNote(int item, const NoteBox& box) const;
    void RenderProgress(int item, const NoteBox& box, float alpha) const;
    void HoverNote(int item, const NoteBox& box);
    void ClickNote(int item);
    void ShowTooltip(int item, const NoteBox& box) const;
    // Whether the mouse is on the board itself, not on a button over it.
    bool IsMouseOnCanvas() const;
    float NoteAlpha(int item) const;

    void DragNote();
    void UpdateStopwatches();
    void StopSounds();

    int m_dragItem = -1;
    int m_hoverItem = -1;
    float m_zoom = 1.0f;
    std::array<int, ResearchSystem::NumItems> m_stopwatchSounds;
    int m_airconSound = -1;
};
