#pragma once

#include "dialog/dialog_window.h"

// The mixer's channels live: which sound holds each, how loud, how far
// through its sample, and whether the music channels keep in step; with the
// sample cache's memory and the time the last mix took.
class SoundChannelViewerWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sound-channelviewer.txt";
    static constexpr float RowHeight = 20.0f;
    // A full callback bar means a mix that took this long.
    static constexpr double FullBarSeconds = 0.05;

    void CreateComponents() override;
    bool Update() override;
    void RenderOverlay() override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderChannel(int channel, float x, float y, float w, float h);

private:
    // The list's rows follow the sound system's channels.
    void SizeList();

    // The sound on the first music channel when its row was last drawn,
    // shared by every viewer: the later music channels are measured
    // against it.
    static float s_musicRemaining;
    static float s_musicTotal;
};
