#pragma once

#include <string>

#include "dialog/dialog_window.h"

class Canvas;
class SpriteBank;

// The developer's window over one sprite bank: the list of its sprites, the
// atlas on a scrollable canvas with its grid, and mouse editing of sprite
// rectangles (sprite mode) or of marker points (marker mode). Edits change
// the bank at once; only "Save" writes its files.
class SpriteBankEditor : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sprite-bank-editor.txt";
    static constexpr int MaxNameLength = 32;
    static constexpr int NumRotateTypes = 7;
    // The "Rotate" menu's options, by RotateType.
    static const char* const s_rotateTypeNames[NumRotateTypes];

    // The bank is not owned and must outlive the window.
    SpriteBankEditor(SpriteBank* spriteBank, const std::string& bankName);

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Selects a sprite and binds "Rotate" to it; a second selection of the
    // same sprite scrolls the canvas to it.
    void SelectItem(int id);
    void NewSprite();
    void DeleteSprite();
    void Save();
    int NewMarker();
    void DeleteMarker(int index);
    // The first marker within half a cell of the point, or -1.
    int GetMarkerIndex(float x, float y) const;

    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }
    int GetSelected() const { return m_selected; }

private:
    void RenderCanvas(DialogRenderEvent* event);
    void RenderGrid(float ox, float oy) const;
    void RenderSprites(float ox, float oy) const;
    void RenderMarkers(float ox, float oy) const;
    void RenderCursor(float ox, float oy) const;
    void RenderListItem(int id, float x, float y, float w, float h) const;
    void HandleMouseOnCanvas(DialogInputEvent* event);
    void HandleKeyboardInput(DialogInputEvent* event);
    // The cells between the drag's start and the cell under the mouse,
    // whichever way the drag went, held within the grid.
    void GetDragRectangle(int& x, int& y, int& w, int& h) const;
    Canvas* GetCanvas() const;
    float CellWidth() const;
    float CellHeight() const;

    SpriteBank* m_spriteBank;
    std::string m_bankName;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    int m_mouseCellX = -1;
    int m_mouseCellY = -1;
    int m_dragStartX = -1;
    int m_dragStartY = -1;
    // A sprite id in sprite mode, a marker index in marker mode.
    int m_selected = -1;
    std::string m_newSpriteName = "New";
    bool m_markerMode = false;
};
