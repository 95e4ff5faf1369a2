/*
 * Draws one list row per mixer channel, plus an overlay with the sample bank's memory use and the
 * last top-up's duration. SizeList keeps the list's row height and count matched to the sound
 * system and runs on creation and on every update. RenderChannel takes the sound system lock, then
 * draws the channel number, a background shaded by volume, a progress bar and the sound's
 * descriptor. The first music channel's row stores its position in statics shared by every viewer.
 * Each later music row shows its drift against that stored position whenever the drift reaches
 * kDriftShown.
 */
#include "interface/sound/sound_channelviewer_window.h"

#include <algorithm>
#include <cmath>

#include "dialog/components/component_lookup.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "sound/sound_instance.h"
#include "sound/sound_library_2d.h"
#include "sound/sound_sample_bank.h"
#include "sound/sound_system.h"
#include "text/string_utils.h"

namespace
{

constexpr float kNumberWidth = 20.0f;
constexpr Colour kRowFill(255, 255, 255, 10);
constexpr float kNumberSize = 12.0f;
constexpr float kTextRaise = 6.0f;
constexpr float kBrightnessBase = 0.2f;
constexpr float kMusicVolumeScale = 0.1f;
constexpr float kSoundVolumeScale = 0.5f;
constexpr int kVolumeAlpha = 50;
constexpr float kBarStart = 0.8f;
constexpr float kBarShare = 0.2f;
constexpr float kBarInset = 2.0f;
constexpr Colour kBarBack(0, 0, 0, 100);
constexpr Colour kBarFill(0, 255, 0, 150);
constexpr float kDescriptorLeft = 30.0f;
constexpr float kDescriptorSize = 11.0f;
// Music that far out of step is shown.
constexpr float kDriftShown = 0.01f;
constexpr Colour kDriftColour(255, 0, 0, 255);

constexpr float kBytesPerMegabyte = 1048576.0f;
constexpr float kMemoryTop = 5.0f;
constexpr float kMemorySize = 19.0f;
constexpr float kCallbackMargin = 10.0f;
constexpr float kCallbackBackWidth = 8.0f;
constexpr float kCallbackBarWidth = 4.0f;
constexpr Colour kCallbackBack(0, 0, 0, 255);
constexpr Colour kCallbackBar(255, 0, 0, 255);
constexpr float kCallbackTextSize = 15.0f;

// Clamps to 0..1 and scales to a byte, truncating: 0.5 gives 127, and 1.3 gives 255.
unsigned char Brightness(float brightness)
{
    if (brightness > 1.0f)
        return 255;
    if (brightness < 0.0f)
        return 0;
    return static_cast<unsigned char>(brightness * 255.0f);
}

}  // namespace

float SoundChannelViewerWindow::s_musicRemaining = 0.0f;
float SoundChannelViewerWindow::s_musicTotal = 0.0f;

void SoundChannelViewerWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (auto* list = FindComponent<SelectionList>(m_id, "List"))
        list->CreateSelectionList();
    SizeList();
}

bool SoundChannelViewerWindow::Update()
{
    SizeList();
    return DialogWindow::Update();
}

void SoundChannelViewerWindow::SizeList()
{
    auto* list = FindComponent<SelectionList>(m_id, "List");
    if (!list)
        return;
    // Without a sound system the list has no rows.
    const int channels = g_soundSystem ? g_soundSystem->GetNumChannels() : 0;
    if (list->m_itemHeight == RowHeight && list->m_numItems == channels)
        return;
    list->m_itemHeight = RowHeight;
    list->m_numItems = channels;
    // Removed and created again so that a new height and a new count both take effect.
    list->RemoveSelectionList();
    list->CreateSelectionList();
}

void SoundChannelViewerWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    if (row && g_soundSystem)
        RenderChannel(row->GetIndex(), event->m_x, event->m_y, row->m_w, row->m_h);
}

void SoundChannelViewerWindow::RenderChannel(int channel, float x, float y, float w, float h)
{
    if (!g_renderer || !g_soundSystem)
        return;
    // The top-up thread changes the channel table and the instances while it mixes.
    SoundSystem::Lock lock(g_soundSystem);
    // Checked under the lock, so the index stays valid for the channel reads below.
    if (channel < 0 || channel >= g_soundSystem->GetNumChannels())
        return;
    const float textY = y + h / 2 - kTextRaise;
    g_renderer->RectFill(x + kNumberWidth, y, w - kNumberWidth, h, kRowFill);
    g_renderer->Text(x, textY, White, kNumberSize, MakeLString(ToString("%2d", channel)));

    // Music takes the last channels: with 32 channels and 4 of them music, channels 28 to 31 are
    // music and 28 is the reference.
    const int firstMusic = g_soundSystem->GetNumChannels() - g_soundSystem->GetNumMusicChannels();
    SoundInstance* instance = g_soundSystem->GetSoundInstance(g_soundSystem->GetChannelInstance(channel));
    if (!instance)
    {
        // An empty first music channel zeroes s_musicTotal, and that stops the drift text on the
        // other music rows.
        if (channel == firstMusic)
            s_musicTotal = 0.0f;
        return;
    }
    const bool music = instance->m_positionType == SoundInstance::TypeMusic;
    const float volumeScale = music ? kMusicVolumeScale : kSoundVolumeScale;
    // Music is scaled down more than other sounds: a music volume of 4 gives 4 × 0.1 + 0.2 = 0.6,
    // or 153.
    const unsigned char g = Brightness(instance->m_perceivedVolume * volumeScale + kBrightnessBase);
    g_renderer->RectFill(x + kNumberWidth, y, w - kNumberWidth, h, Colour(g, g, g, kVolumeAlpha));

    // The bar fills the right fifth of the row: with w = 400 it starts 320 in and is 78 wide.
    const float barX = x + kBarStart * w;
    const float barW = kBarShare * w - kBarInset;
    const float remaining = instance->GetTimeRemaining();
    const float total = instance->GetTotalTimeLength();
    g_renderer->RectFill(barX, y + kBarInset, barW, h - 2 * kBarInset, kBarBack);
    // A sound without length has no progress to show.
    if (total > 0.0f)
        g_renderer->RectFill(barX, y + kBarInset, (1.0f - remaining / total) * barW, h - 2 * kBarInset, kBarFill);
    g_renderer->Text(x + kDescriptorLeft, textY, Colour(g, g, g, 255), kDescriptorSize,
                     MakeLString(instance->GetDescriptor()));

    if (channel == firstMusic)
    {
        s_musicRemaining = remaining;
        s_musicTotal = total;
    }
    else if (channel > firstMusic && total > 0.0f && s_musicTotal > 0.0f)
    {
        // The reference position wrapped into this track's length: 25 s left on the reference and
        // a 10 s track gives 5.
        const float expected = std::fmod(s_musicRemaining, total);
        // Taken the short way round the loop: tracks in step at their very
        // start would otherwise be a whole length apart.
        float drift = remaining - expected;
        // With a 10 s track, 9.9 left here and 0.1 expected, the raw drift of 9.8 exceeds 5 and
        // becomes -0.2.
        if (drift > total / 2)
            drift -= total;
        else if (drift < -total / 2)
            drift += total;
        if (std::fabs(drift) >= kDriftShown)
            g_renderer->TextCentre(barX + barW / 2, textY, kDriftColour, kDescriptorSize,
                                   MakeLString(ToString("(%2.2fs)", drift)));
    }
}

void SoundChannelViewerWindow::RenderOverlay()
{
    DialogWindow::RenderOverlay();
    if (!g_renderer)
        return;
    int memory = 0;
    if (g_soundSampleBank)
    {
        // The mixing thread may open samples into the bank.
        SoundSystem::Lock lock(g_soundSystem);
        // The lock is held only for the read; the overlay text is drawn after it is released.
        memory = g_soundSampleBank->GetMemoryUsage();
    }
    g_renderer->Text(m_x + m_w / 2, m_y + kMemoryTop, White, kMemorySize,
                     MakeLString(ToString("Memory usage %2.1f Mb", memory / kBytesPerMegabyte)));

    // Read atomically, because the mixing side writes it.
    const double duration = g_soundLibrary2d ? g_soundLibrary2d->m_lastTopupDuration.load() : 0.0;
    if (duration <= 0.0)
        return;
    const float baseline = std::trunc(m_y + m_h - kCallbackMargin);
    const float left = std::trunc(m_x + kCallbackMargin);
    const float length = std::trunc(m_w - 2 * kCallbackMargin);
    // Capped at the bar's length: 0.025 s fills half of it, and anything over FullBarSeconds fills
    // all of it.
    const float filled = std::min(length, std::trunc(length * static_cast<float>(duration / FullBarSeconds)));
    g_renderer->Line(left, baseline, left + length, baseline, kCallbackBack, kCallbackBackWidth);
    g_renderer->Line(left, baseline, left + filled, baseline, kCallbackBar, kCallbackBarWidth);
    // The duration is shown in whole milliseconds, truncated toward zero.
    g_renderer->Text(left, baseline, White, kCallbackTextSize,
                     MakeLString(ToString("Audio callback : %dms\n", static_cast<int>(duration * 1000.0))));
}
