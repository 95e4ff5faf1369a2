#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs_gl_fixture.h"
#include "interface/sound/sound_parameter_editor_window.h"
#include "interface/sound/soundeditor_window.h"
#include "sound/sound_parameter.h"

// A parameter's graph drawn for real through the game's skin.
namespace
{

using SoundParameterGraphGlTest = DialogsGlFixture;

TEST_F(SoundParameterGraphGlTest, AFixedVolumeOfSevenIsAValueLineSeventyPercentAcross)
{
    SoundParameter volume(7.0f);
    SoundEditorWindow::SpawnSoundParameterEditor("Volume", &volume, 0.0f, 10.0f, nullptr);
    DialogWindow* editor = m_dialogs->FindOpenWindow("SoundParameterEditor");
    ASSERT_NE(editor, nullptr);
    editor->SetPosition(200.0f, 100.0f);
    const DialogComponent* graph = editor->GetComponent("Graph");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->m_w, 250.0f);
    const float left = editor->m_x + graph->m_x;
    // Midway up the plot, which runs from 20 pixels below the graph's top
    // to 30 above its bottom.
    const float y = editor->m_y + graph->m_y + (20.0f + graph->m_h - 30.0f) / 2.0f;

    int lineRed = 0;
    for (float dx = -1.0f; dx <= 1.0f; dx += 1.0f)
        lineRed = std::max(lineRed, static_cast<int>(DrawAndRead(left + 170.0f + dx, y).m_r));
    const int beforeRed = DrawAndRead(left + 160.0f, y).m_r;
    const int afterRed = DrawAndRead(left + 180.0f, y).m_r;
    EXPECT_GE(lineRed - beforeRed, 60) << lineRed << " " << beforeRed;
    EXPECT_GE(lineRed - afterRed, 60) << lineRed << " " << afterRed;
}

}  // namespace
