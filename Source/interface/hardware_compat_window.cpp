/*
 * Asks the player whether to send details of the graphics hardware. The constructor queries OpenGL
 * for the shading language version, made URL-safe, along with the maximum texture size and the
 * combined texture image units. It stores them in the static s_hwInfo, which every instance
 * shares. The window shows a title, a handwritten message and a table of those three values. A
 * left click on any button closes the window; "Accept" first sends the figures once, as a query
 * string, through Motd::SendReport.
 */
#include "interface/hardware_compat_window.h"

#include <GL/glew.h>

#include <cctype>

#include "debug/debug_utils.h"
#include "dialog/components/canvas.h"
#include "dialog/components/clip_scope.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "interface/codex/codex_window.h"
#include "motd.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"

namespace
{

constexpr float kTextSizePerWindowHeight = 0.025f;
constexpr float kTitlePerText = 1.5f;
constexpr float kTitlePerHeight = 0.75f;
constexpr float kUnderlineDrop = 0.95f;
constexpr float kUnderlineWidth = 0.1f;
constexpr float kRowPitch = 1.2f;
constexpr float kValueInset = 5.0f;
const Colour kInk(0, 0, 0, 255);
const Colour kUnderlineInk(25, 12, 0, 200);

constexpr const char* kHandwriting = "handwriting";
constexpr const char* kVerdana = "verdana";
constexpr const char* kWhat = "hardware information";

}  // namespace

HWInfo HardwareCompatWindow::s_hwInfo;

HardwareCompatWindow::HardwareCompatWindow()
{
    // Zeroed first, so a glGetIntegerv call that writes nothing leaves 0 rather than an earlier
    // window's figure.
    s_hwInfo.m_maxTextureSize = 0;
    s_hwInfo.m_maxTextureUnits = 0;
    GetInfo();
}

void HardwareCompatWindow::GetInfo()
{
    // glGetString can return null, e.g. without a current context; UnknownVersion is used then.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    s_hwInfo.m_shaderVersion = MakeUrlSafe(version ? version : UnknownVersion);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s_hwInfo.m_maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &s_hwInfo.m_maxTextureUnits);
    AppDebugOut("Detected shader version as \"%s\"\n", s_hwInfo.m_shaderVersion.c_str());
    AppDebugOut("Detected MaxTextureSize as %d and MaxTextureUnits as %d\n", s_hwInfo.m_maxTextureSize,
                s_hwInfo.m_maxTextureUnits);
}

std::string HardwareCompatWindow::MakeUrlSafe(const std::string& text)
{
    std::string safe = text;
    for (char& c : safe)
    {
        auto byte = static_cast<unsigned char>(c);
        // isalnum would take a locale's letters from 128 up.
        const bool ascii = byte < 128 && std::isalnum(byte);
        // Only ASCII letters, digits, '.' and '-' survive; e.g. "4.50 core" becomes "4.50_core".
        if (!ascii && c != '.' && c != '-')
            c = '_';
    }
    return safe;
}

std::string HardwareCompatWindow::FormatQuery(const HWInfo& info)
{
    return "mode=qnhw&MaxTexSize=" + std::to_string(info.m_maxTextureSize) +
           "&MaxTexUnits=" + std::to_string(info.m_maxTextureUnits) + "&ShaderVersion=" + info.m_shaderVersion;
}

void HardwareCompatWindow::SendInfo()
{
    // m_sent makes a second Accept click send nothing more.
    if (m_sent)
        return;
    m_sent = true;
    // Formatted now: a later window refills s_hwInfo while this request may
    // still be on its way.
    Motd::SendReport(FormatQuery(s_hwInfo), kWhat);
}

void HardwareCompatWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    // Taken from the window's own height; e.g. 600 gives 15.
    m_textSize = kTextSizePerWindowHeight * m_h;
    if (const DialogComponent* message = GetComponent("Message"))
    {
        m_message.Clear();
        m_message.Process(LookupGlobalPhrase("hardware_compat_message"), message->m_w, m_textSize);
    }
}

void HardwareCompatWindow::Render()
{
    DialogWindow::Render();
    Image* background = g_resource && !m_backgroundImage.empty() ? g_resource->GetImage(m_backgroundImage) : nullptr;
    if (background && g_renderer)
        g_renderer->Blit(background, m_x, m_y, m_w, m_h, White);
}

void HardwareCompatWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (!component || !g_renderer)
        return;
    if (component->m_name == "Title")
    {
        RenderTitle(LookupGlobalPhrase("hardware_compat_title"), event->m_x, event->m_y, component->m_w,
                    component->m_h, kTitlePerText * m_textSize);
    }
    else if (component->m_name == "Message")
    {
        // A message laid out as anything but a canvas has nowhere to scroll.
        if (auto* canvas = dynamic_cast<Canvas*>(component))
            CodexWindow::RenderHandwrittenLines(canvas, m_message, event->m_x, event->m_y, canvas->m_w, canvas->m_h,
                                                m_textSize);
    }
    else if (component->m_name == "Info")
    {
        // The table uses a plain font; an empty name puts the default back for later drawing.
        g_renderer->SetFont(kVerdana, false);
        RenderInfo(event->m_x, event->m_y, component->m_w, component->m_h, m_textSize);
        g_renderer->SetFont("", false);
    }
}

void HardwareCompatWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const DialogComponent* component = event->m_component;
    // Only button clicks count; any button other than "Accept" closes without sending.
    if (!event->LeftClick() || !component || component->m_type != DialogComponent::TypeButton)
        return;
    if (component->m_name == "Accept")
        SendInfo();
    Close();
}

void HardwareCompatWindow::RenderTitle(const LString& text, float x, float y, float w, float h, float size)
{
    // A negative size asks for 75% of the box height.
    if (size < 0.0f)
        size = kTitlePerHeight * h;
    g_renderer->SetFont(kHandwriting, false);
    float width = g_renderer->TextWidth(text, size);
    // Too wide text is scaled to fit; e.g. 300 wide in a 200 box scales the size by 2/3, and the
    // width is measured again so the underline matches the text.
    if (width > w)
    {
        size *= w / width;
        width = g_renderer->TextWidth(text, size);
    }
    const float centre = x + w / 2.0f;
    // Centres the text vertically in the box.
    const float top = y + h / 2.0f - size / 2.0f;
    g_renderer->TextCentre(centre, top, kInk, size, text);
    // The underline sits at 95% of the text size below the top and is 10% of the size thick.
    const float underline = top + kUnderlineDrop * size;
    g_renderer->Line(centre - width / 2.0f, underline, centre + width / 2.0f, underline, kUnderlineInk,
                     kUnderlineWidth * size);
    g_renderer->SetFont("", false);
}

void HardwareCompatWindow::RenderInfo(float x, float y, float w, float h, float size)
{
    const std::pair<const char*, std::string> rows[] = {
        {"ShaderVersion", s_hwInfo.m_shaderVersion},
        {"MaxTextureSize", std::to_string(s_hwInfo.m_maxTextureSize)},
        {"MaxTextureUnits", std::to_string(s_hwInfo.m_maxTextureUnits)},
    };
    // Drawing is clipped to the box while clip exists, so rows that run past h are cut off.
    ClipScope clip(x, y, w, h);
    float rowY = y;
    for (const auto& [label, value] : rows)
    {
        g_renderer->Text(x, rowY, kInk, size, MakeLString(label));
        g_renderer->TextRight(x + w - kValueInset, rowY, kInk, size, MakeLString(value));
        // Rows are 1.2 text sizes apart, with labels at the left edge and values ending
        // kValueInset from the right.
        rowY += kRowPitch * size;
    }
}
