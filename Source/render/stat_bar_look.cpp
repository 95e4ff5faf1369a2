#include "render/stat_bar_look.h"

namespace
{
// In double, so that 100 x 0.7 comes to 70 and not 69.
constexpr double kFillAlpha = 200.0;
constexpr double kFrameAlpha = 100.0;
constexpr double kOutlineShare = 0.7;
constexpr double kTextAlpha = 255.0;
constexpr double kBlinkDim = 0.3;
constexpr float kBlinkDimHalf = 0.5f;

int ClampAlpha(double alpha)
{
    // NaN reads as nothing rather than as whatever the cast makes of it.
    if (!(alpha > 0.0))
        return 0;
    return alpha >= 255.0 ? 255 : static_cast<int>(alpha);
}
}  // namespace

StatBarLook ComputeStatBarLook(const std::string& label, float value, bool steady, float blinkPhase)
{
    StatBarLook look;
    look.m_text = MakeLString(label);
    if (value >= StatBarLook::LoudValue)
    {
        strupr(look.m_text);
        if (value >= StatBarLook::UrgentValue && !steady)
            look.m_text += U'!';
    }
    else if (value < StatBarLook::QuietValue)
    {
        look.m_text = U"(" + look.m_text + U")";
    }

    // The injury bar's alphas are its value's divided by the value: always
    // full strength, which at a value of 0 is the limit rather than 0 / 0.
    double strength = label == StatBarLook::InjuredLabel ? 1.0 : value;
    double fill = strength * kFillAlpha;
    double frame = strength * kFrameAlpha;
    double background = strength * kFrameAlpha;
    double text = strength * kTextAlpha;
    if (!steady && value >= 1.0f && blinkPhase < kBlinkDimHalf)
    {
        fill *= kBlinkDim;
        text *= kBlinkDim;
    }

    look.m_fill.Set(155, 0, 0, ClampAlpha(fill));
    look.m_outline.Set(255, 250, 250, ClampAlpha(frame * kOutlineShare));
    look.m_background.Set(0, 0, 0, ClampAlpha(background));
    look.m_textColour.Set(255, 255, 255, ClampAlpha(text));
    return look;
}
