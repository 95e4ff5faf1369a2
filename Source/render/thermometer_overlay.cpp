// The prison temperature's screen banner. The simulation declares it; it
// lives beside the renderer so that no world file needs a drawing header.

#include "gucci/window_manager.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/lstring.h"
#include "world/people/thermometer.h"

namespace
{
// The banner: a tenth of the window down, 8% of its height tall, the headline
// taking the upper 70% and the count the rest.
constexpr float kBannerTop = 0.1f;
constexpr float kBannerHeight = 0.08f;
constexpr float kHeadlineShare = 0.7f;
constexpr float kTextFill = 0.9f;
// The band of the glow picture the backdrop shows.
constexpr float kGlowV = 0.5f;
constexpr float kGlowVH = 0.1f;
const Colour kGlowColour(200, 200, 200, 0);
const Colour kRiotRed(255, 0, 0, 255);

LString Phrase(const char* key)
{
    return g_languageTable ? g_languageTable->LookupPhrase(key) : MakeLString("??? LANGUAGE ???");
}
}  // namespace

void Thermometer::RenderInterfaceOverlay()
{
    if (!IsRiotUnderway() || !g_renderer || !g_windowManager)
        return;
    float width = static_cast<float>(g_windowManager->m_screenW);
    float height = static_cast<float>(g_windowManager->m_screenH);
    float top = kBannerTop * height;
    float a = kBannerHeight * height;
    float b = kHeadlineShare * a;

    g_renderer->SetBlendMode(BlendModeSubtractive);
    if (Image* glow = g_resource ? g_resource->GetImage("glow.bmp") : nullptr)
        g_renderer->Blit(glow, 0.0f, top, width, a, kGlowColour, 0.0f, 0.0f, kGlowV, 1.0f, kGlowVH, true, true);

    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->SetFont("verdana-outlined", false);
    g_renderer->TextInBox(0.0f, top, width, b, kRiotRed, kTextFill * b, true, Phrase("riot_underway"));
    int rioters = static_cast<int>(m_factors[FactorRiotingPrisoners]);
    LString status = ReplaceFlags(Phrase("riot_status_prisoners"), 'X', MakeLString(std::to_string(rioters)));
    g_renderer->TextInBox(0.0f, top + kTextFill * b, width, a - b, kRiotRed, kTextFill * (a - b), true, status);
    g_renderer->SetFont("", false);
}
