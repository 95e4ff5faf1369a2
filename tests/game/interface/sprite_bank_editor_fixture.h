#pragma once

#include <memory>
#include <string>

#include "dialog/components/selection_list.h"
#include "hud_fixture.h"
#include "interface/sprite_bank_editor.h"
#include "render/sprite_bank.h"
#include "resource/bitmap.h"
#include "resource/image.h"

// A sprite-bank editor on a bank of its own, in front of the interface on the
// 1280 x 720 screen, at a known place so that cells can be pointed at.
class SpriteBankEditorFixture : public HudFixture
{
protected:
    static constexpr float kWindowX = 100.0f;
    static constexpr float kWindowY = 10.0f;
    static constexpr const char* kBankName = "editortest";

    void TearDown() override
    {
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        HudFixture::TearDown();
    }

    // An opaque white atlas of size x size pixels split into cells x cells.
    void LoadAtlas(int size, int cells)
    {
        m_image.reset();
        m_bitmap = std::make_unique<Bitmap>(size, size);
        m_bitmap->Clear(White);
        m_image = std::make_unique<Image>(m_bitmap.get());
        m_bank.LoadImage(m_image.get(), cells, cells);
    }
    SpriteBankEditor* OpenEditor()
    {
        m_editor = new SpriteBankEditor(&m_bank, kBankName);
        m_dialogs->RegisterWindow(m_editor, nullptr);
        m_editor->SetPosition(kWindowX, kWindowY);
        ToolbarFrame();
        return m_editor;
    }

    float CellSize() const { return static_cast<float>(m_image->Width()) / static_cast<float>(m_bank.GetCellsX()); }
    // The screen point of an atlas point given in cells.
    void CanvasPoint(float cellX, float cellY, float& x, float& y) const
    {
        const DialogComponent* canvas = m_editor->GetComponent("Canvas");
        x = m_editor->m_x + canvas->m_x + cellX * CellSize();
        y = m_editor->m_y + canvas->m_y + cellY * CellSize();
    }
    void MoveToCell(float cellX, float cellY)
    {
        float x = 0.0f;
        float y = 0.0f;
        CanvasPoint(cellX, cellY, x, y);
        MoveMouse(static_cast<int>(x), static_cast<int>(y));
        ToolbarFrame();
        ToolbarFrame();
    }
    void Hold(Uint8 button, bool down)
    {
        Button(button, down);
        ToolbarFrame();
        ToolbarFrame();
    }
    // Pressed over one cell, moved, released over another.
    void Drag(float fromX, float fromY, float toX, float toY)
    {
        MoveToCell(fromX, fromY);
        Hold(SDL_BUTTON_LEFT, true);
        MoveToCell(toX, toY);
        Hold(SDL_BUTTON_LEFT, false);
    }
    void ClickRow(int row)
    {
        auto* list = dynamic_cast<SelectionList*>(m_editor->GetComponent("List"));
        ASSERT_NE(list, nullptr);
        ClickOn(*m_editor, list->ItemName(row));
    }
    void PressKey(SDLKey key)
    {
        Key(key, true);
        ToolbarFrame();
        ToolbarFrame();
        Key(key, false);
        ToolbarFrame();
        ToolbarFrame();
    }

    std::unique_ptr<Bitmap> m_bitmap;
    std::unique_ptr<Image> m_image;
    SpriteBank m_bank;
    SpriteBankEditor* m_editor = nullptr;
};
