#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "render/multi_line_text.h"
#include "text/lstring.h"

// The graphics limits the survey reports.
struct HWInfo
{
    int m_maxTextureSize = 0;
    int m_maxTextureUnits = 0;
    // Only letters, digits, '.' and '-', so it goes into the address as is.
    std::string m_shaderVersion;
};

// Asks the player on a paper page whether three graphics limits may be
// reported to the message server, shows them, and on "Accept" sends them
// once in the background. Every button closes it.
class HardwareCompatWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "hardware_compat.txt";
    // Sent when the driver names no shading-language version.
    static constexpr const char* UnknownVersion = "unknown";

    // Reads the limits, from the main thread's OpenGL context.
    HardwareCompatWindow();

    void CreateComponents() override;
    // The layout's paper over the window.
    void Render() override;
    // The title, the wrapped message and the three limits.
    void RenderEvent(DialogRenderEvent* event) override;
    // "Accept" sends, then any button closes.
    void InputEvent(DialogInputEvent* event) override;

    // Fills s_hwInfo from OpenGL.
    static void GetInfo();
    // Every byte but an ASCII letter, a digit, '.' or '-' becomes '_'.
    static std::string MakeUrlSafe(const std::string& text);
    // "mode=qnhw&MaxTexSize=%d&MaxTexUnits=%d&ShaderVersion=%s".
    static std::string FormatQuery(const HWInfo& info);
    // Starts the report, once a window.
    void SendInfo();

    // A negative size is three quarters of the height; a title wider than
    // the width shrinks to fit it.
    void RenderTitle(const LString& text, float x, float y, float w, float h, float size);
    void RenderInfo(float x, float y, float w, float h, float size);

    // The limits the last window read.
    static HWInfo s_hwInfo;

    MultiLineText m_message;
    float m_textSize = 14.0f;
    bool m_sent = false;
};
