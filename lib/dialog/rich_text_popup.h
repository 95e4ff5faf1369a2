#pragma once

#include <vector>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "render/multi_line_text.h"
#include "text/lstring.h"
#include "tosser/darray.h"

// One line of a tooltip; an empty text only takes up its height.
struct RichTextPopupLine
{
    LString m_text;
    // The text size, which is also the line's height.
    float m_size = 0.0f;
    Colour m_colour = White;
};

// A numbered text style of the tooltips.
struct RichTextPopupStyle
{
    Colour m_colour;
    float m_size = 0.0f;
};

// The game's tooltip: one small borderless window of styled lines near the
// pointer, shared by everything that shows a tooltip. Each frame of use
// keeps it alive; a second after the last request it has faded out.
class RichTextPopup : public DialogWindow
{
public:
    // Rebuilding the lines every frame would waste the frame on text layout.
    static constexpr double UpdateInterval = 0.1;
    static constexpr float LifeSeconds = 1.0f;
    static constexpr float MinWidth = 100.0f;
    static constexpr float TextIndent = 10.0f;
    static constexpr float VerticalMargin = 5.0f;

    RichTextPopup();

    // The popup, made and registered when there is none, brought to the
    // front with its timer restarted.
    static RichTextPopup* GetOrCreatePopup();

    bool ReadyForUpdate() const;
    // Empties the popup; rebuilding again within the update interval is
    // logged.
    void Clear();
    void AddLine(const LString& text, Colour colour, float size);
    // An undefined style shows yellow at size 20, so a missing style is seen.
    void AddLine(const LString& text, int style);
    void AddBlankLine(float size);
    // Word-wrapped to the width at the style's size; nothing for an
    // undefined style.
    void AddLines(const LString& text, int style, int width);
    // Sizes the window to its lines, so the caller can place it.
    void Finished();

    // Pulled back inside the screen at the right and bottom.
    void SetPosition(float x, float y) override;
    void CreateComponents() override {}
    // True once the timer has run out.
    bool Update() override;
    void Render() override;
    void RenderOverlay() override;

    void SetAutoRemoveTimer(float seconds);
    // Opaque for the first half of the timer, then fading to 0.
    float GetAlpha() const;

    // A negative index is fatal.
    static void SetStyle(int index, const Colour& colour, float size);
    // Opaque black for an undefined style.
    static Colour GetStyle(int index);
    // How the lines are measured; the renderer's current font unless set.
    // An empty function restores that.
    static void SetTextMeasure(MultiLineText::TextMeasure measure);

    std::vector<RichTextPopupLine> m_textLines;
    double m_nextUpdateTime = 0.0;
    // -1 while no timer runs.
    double m_removeTime = -1.0;
    double m_removeDuration = -1.0;

private:
    static const RichTextPopupStyle* FindStyle(int index);
    static float MeasureText(const LString& text, float size);

    static DArray<RichTextPopupStyle> s_styles;
    static MultiLineText::TextMeasure s_measure;
    // The popup's window id, valid only in the manager of that serial.
    static int s_popupId;
    static int s_popupManagerSerial;
};
