// The sound system's developer view: markers for the playing sounds and the
// log of triggers that played nothing.

#include <algorithm>
#include <cmath>

#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "sound/sound_clock.h"
#include "sound/sound_system.h"
#include "text/lstring.h"

namespace
{
// Logging outlives the last drawn view by this many sound steps (0.25 s).
constexpr int kLogSteps = 5;
// UpdateLog erases a record once its age reaches this. With kLogFadeEnd at 1.5, an age of 0.9 s
// gives a fade fraction of 0.6 and an alpha of 153.
constexpr double kLogSeconds = 1.0;

constexpr Colour kWhite(255, 255, 255, 255);
constexpr Colour kLogLabelBack(80, 10, 10, 255);
constexpr Colour kStripBack(0, 0, 0, 150);
constexpr Colour kMarkerBack(0, 0, 0, 50);
constexpr Colour kProgressBar(0, 155, 0, 150);
constexpr Colour kSampleNameColour(200, 200, 255, 255);
constexpr Colour kMinDistanceColour(50, 250, 50, 100);

// A logged event fades over its last 0.2 s, from 0.7 of full alpha.
constexpr float kLogFadeEnd = 1.5f;
constexpr float kLogAlphaCap = 0.7f;
// This is ByteAlpha(kLogAlphaCap): 0.7 * 255 = 178.5, which truncates to 178. The alpha therefore
// has no jump where the cap gives way to the fade.
constexpr int kLogCappedAlpha = 178;
constexpr float kLogDotRadius = 0.1f;
constexpr int kLogDotSegments = 10;
constexpr float kLogLabelWidth = 1.5f;
constexpr float kLogLabelHeight = 0.3f;
constexpr float kLogLabelAbove = 0.3f;

// The strip of positionless sounds, in screen pixels.
constexpr float kStripTop = 50.0f;
constexpr float kStripHeight = 100.0f;
constexpr float kStripWidth = 10000.0f;
constexpr float kStripTitleHeight = 25.0f;
constexpr float kStripRules[] = {50.0f, 75.0f, 150.0f};
constexpr float kStripFirstX = 50.0f;
constexpr float kStripStepX = 100.0f;
constexpr float kStripMarkerY = 100.0f;
constexpr float kStripMarkerSize = 100.0f;

// Markers of quieter sounds are left out.
constexpr float kAudibleVolume = 0.1f;
constexpr const char* kIconImage = "sound.bmp";
constexpr float kIconMinAlpha = 0.75f;
constexpr float kIconAlphaPerPriority = 0.025f;
constexpr float kIconMaxAlpha = 0.95f;
constexpr int kMinDistanceSegments = 30;

// These are the strip's axes for RenderSoundDebug. Its right runs along -y and its up along +x, so
// the staggering there, which reads right.y, moves strip markers down by d/2.
const Vector3 kDebugRight(0.0f, -1.0f, 0.0f);
const Vector3 kDebugUp(1.0f, 0.0f, 0.0f);

// Sounds of these three kinds go in Render2DSoundsDebug's screen strip. Every other kind is drawn
// at its world position by RenderSoundsDebug.
bool IsPositionless(const SoundInstance* instance)
{
    return instance->m_positionType == SoundInstance::Type2D ||
           instance->m_positionType == SoundInstance::TypeInEditor ||
           instance->m_positionType == SoundInstance::TypeMusic;
}

// Clamping first means a fraction past either end gives 0 or 255 rather than a wrapped byte. For
// example, 0.7 gives 178.
unsigned char ByteAlpha(float fraction)
{
    return static_cast<unsigned char>(std::clamp(fraction, 0.0f, 1.0f) * 255.0f);
}
}

void SoundSystem::LogSoundEvent(const std::string& objectType, const std::string& eventName, const Vector3& pos)
{
    // The log is also read and pruned under the mutex by UpdateLog and RenderEventLog.
    Lock lock(this);
    m_eventLog.push_back({objectType, eventName, SoundClock::Now(), pos});
}

void SoundSystem::UpdateLog()
{
    Lock lock(this);
    // Each step counts down by one, and the min caps the value at kLogSteps. RenderSoundsDebug
    // resets it to 5, so logging stops five steps after the last drawn view, and the log is
    // emptied then.
    m_logCountdown = std::min(m_logCountdown - 1, kLogSteps);
    if (m_logCountdown <= 0)
    {
        m_logCountdown = 0;
        m_eventLog.clear();
        return;
    }
    const double now = SoundClock::Now();
    // Records are pruned only while logging is on. Once the countdown hits zero, the whole log was
    // already cleared above.
    std::erase_if(m_eventLog, [now](const SoundEventLog& record) { return now - record.m_time >= kLogSeconds; });
}

void SoundSystem::RenderSoundsDebug(const Vector3& /*camera*/, const Vector3& right, const Vector3& up, float size)
{
    if (!g_renderer)
        return;
    Lock lock(this);
    // Drawing the world view is what keeps IsLogging true.
    m_logCountdown = kLogSteps;
    RenderEventLog();
    // Walking the channels rather than the instance table means only sounds holding a channel get
    // a marker. Waiting sounds are never drawn.
    for (int c = 0; c < GetNumChannels(); ++c)
    {
        SoundInstance* instance = GetSoundInstance(m_channels[c]);
        if (instance && !IsPositionless(instance) && !instance->IsInLoopDelay() &&
            instance->m_volume.GetOutput() > kAudibleVolume)
            RenderSoundDebug(instance, instance->m_pos, right, up, size);
    }
}

void SoundSystem::RenderEventLog()
{
    const double now = SoundClock::Now();
    for (const SoundEventLog& record : m_eventLog)
    {
        // At an age of 0 s the fraction is 1.5, which is capped to alpha 178. At an age of 1.0 s
        // it is 0.5, giving alpha 127.
        const float fraction = kLogFadeEnd - static_cast<float>(now - record.m_time);
        const unsigned char alpha = fraction > kLogAlphaCap ? kLogCappedAlpha : ByteAlpha(fraction);
        const Colour white(255, 255, 255, alpha);
        Colour back = kLogLabelBack;
        back.m_a = alpha;
        const float x = record.m_pos.x;
        const float y = record.m_pos.y;
        // Records are drawn at their x and y only. The z of the position is ignored.
        g_renderer->Circle(x, y, kLogDotRadius, kLogDotSegments, white, 1.0f);
        const float left = x - kLogLabelWidth / 2;
        const float top = y + kLogLabelAbove;
        g_renderer->RectFill(left, top, kLogLabelWidth, kLogLabelHeight, back);
        g_renderer->TextInBox(left, top, kLogLabelWidth, kLogLabelHeight, white, kLogLabelHeight, true,
                              MakeLString(record.m_objectType + " " + record.m_eventName));
    }
}

void SoundSystem::Render2DSoundsDebug()
{
    if (!g_renderer)
        return;
    Lock lock(this);
    g_renderer->RectFill(0.0f, kStripTop, kStripWidth, kStripHeight, kStripBack);
    g_renderer->Text(kStripFirstX, kStripTop, kWhite, kStripTitleHeight, MakeLString("2D Sound Events"));
    for (float y : kStripRules)
        g_renderer->Line(0.0f, y, kStripWidth, y, kWhite, 1.0f);
    float x = kStripFirstX;
    // Markers are centred 100 px apart from x + 50: the first at 100, the next at 200. This
    // happens in channel order, one per positionless sound holding a channel.
    for (int c = 0; c < GetNumChannels(); ++c)
    {
        SoundInstance* instance = GetSoundInstance(m_channels[c]);
        if (!instance || !IsPositionless(instance) || instance->IsInLoopDelay())
            continue;
        RenderSoundDebug(instance, Vector3(x + kStripStepX / 2, kStripMarkerY, 0.0f), kDebugRight, kDebugUp,
                         kStripMarkerSize);
        x += kStripStepX;
    }
}

void SoundSystem::RenderSoundDebug(SoundInstance* instance, const Vector3& pos, const Vector3& right,
                                   const Vector3& up, float size)
{
    if (!g_renderer)
        return;
    // Lock does not take the mutex again when this is called from RenderSoundsDebug or
    // Render2DSoundsDebug, which already hold it.
    Lock lock(this);
    // d is the icon's side and grows with the square root of the channel volume. With size 100 and
    // volume 0.25: sqrt is 0.5, then 0.05 + 0.1 = 0.15, so d = 15. A volume of zero or less gives
    // 10.
    const float d = (std::sqrt(std::max(instance->m_channelVolume, 0.0f)) * 0.1f + 0.1f) * size;

    if (Image* icon = g_resource ? g_resource->GetImage(kIconImage) : nullptr)
    {
        const Vector3 halfRight = right * (d / 2);
        const Vector3 halfUp = up * (d / 2);
        Vector2 corners[4] = {Vector2(pos - halfRight - halfUp), Vector2(pos + halfRight - halfUp),
                              Vector2(pos + halfRight + halfUp), Vector2(pos - halfRight + halfUp)};
        Vector2 texCoords[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
        // The priority is truncated to an int. Alpha rises 0.025 per step from 0.75 and reaches
        // the 0.95 cap at priority 8.
        const float alpha = std::min(
            kIconMinAlpha + static_cast<float>(static_cast<int>(instance->m_priority)) * kIconAlphaPerPriority,
            kIconMaxAlpha);
        g_renderer->Blit(icon, corners, texCoords, Colour(255, 255, 255, ByteAlpha(alpha)), true, false);
    }

    const float textHeight = size * 0.1f;
    const float width = size * 1.25f;
    // Markers of sounds at one place are staggered by their ids.
    const float stagger =
        std::fmod(static_cast<float>(instance->m_id.m_index + instance->m_id.m_uniqueId) / textHeight, textHeight) -
        right.y * d / 2;
    const float x0 = pos.x - width / 2;
    const float y0 = pos.y - right.y * d / 2 - width / 10 + stagger;

    g_renderer->RectFill(x0, y0, width, width / 5, kMarkerBack);
    g_renderer->Rect(x0, y0, width, width / 5, kWhite, 1.0f);
    const float total = instance->GetTotalTimeLength();
    // A sound with no total length shows an empty bar instead of dividing by zero.
    const float played = total > 0.0f ? 1.0f - instance->GetTimeRemaining() / total : 0.0f;
    g_renderer->RectFill(x0, y0, played * width, width / 5, kProgressBar);
    g_renderer->TextInBox(x0, y0, width, width / 10, kWhite, textHeight, true,
                          MakeLString(instance->GetEventName()));
    g_renderer->TextInBox(x0, y0 + textHeight, width, width / 10, kSampleNameColour, textHeight, true,
                          MakeLString(instance->GetSampleName()));
    // The radius is m_minDistance in the caller's units. In the strip those units are pixels.
    g_renderer->Circle(pos.x, pos.y, instance->m_minDistance, kMinDistanceSegments, kMinDistanceColour, 1.0f);
}
