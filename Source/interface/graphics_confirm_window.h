#pragma once

#include "dialog/dialog_window.h"
#include "render/multi_line_text.h"
#include "text/lstring.h"

// Shown over the game after the display settings changed: counts down and
// puts the old settings back unless the player accepts in time.
class GraphicsConfirmWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "graphics-confirm.txt";
    static constexpr double SecondsToConfirm = 15.0;

    // The display settings of the preferences.
    struct Settings
    {
        static Settings FromPreferences();

        int m_width = 0;
        int m_height = 0;
        bool m_windowed = false;
        bool m_multiSampled = false;
        bool m_superSampled = false;
    };

    // The settings to go back to; the count starts now, on the dialog
    // manager's clock.
    explicit GraphicsConfirmWindow(const Settings& revert);

    void CreateComponents() override;
    // Reverts once the count has run out.
    bool Update() override;
    // The layout's background picture over the window.
    void Render() override;
    // The message, with the seconds left.
    void RenderEvent(DialogRenderEvent* event) override;
    // "Accept" keeps the new settings, "Revert" restores the old ones.
    void InputEvent(DialogInputEvent* event) override;

    // Whole seconds until the settings revert, rounded up.
    int SecondsLeft() const;
    void BuildMessage();
    void Revert();

    Settings m_revert;
    double m_deadline = 0.0;
    // Text size and line spacing of the message.
    float m_lineHeight = 0.0f;
    MultiLineText m_message;
    LString m_messagePrefix;
    LString m_messageSuffix;
};
