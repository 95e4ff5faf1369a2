/*
 * Drives the sound parameter editor through the fixture's simulated mouse, frames and recorded
 * drawing. The tests check what a graph pixel means, how each button moves the points of a fixed,
 * ranged or linked parameter, how type changes and chains behave, and how the effect editor fills
 * its menu and rows from the loaded blueprints. Edit opens an editor at a known place and records
 * the graph's screen origin in m_graphX and m_graphY. MoveTo, Drag and Release add graph-relative
 * pixels to that origin, so Edit must run before them. A press started by Drag stays down until
 * Release, so MoveTo calls in between drag the chosen point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interface/sound/sound_dspeditor_window.h"
#include "interface/sound/sound_parameter_editor_window.h"
#include "interface/sound/sound_parameter_graph.h"
#include "sound/dsp_blueprint.h"
#include "sound_editor_fixture.h"

namespace
{

// Where the editors are put, and the graph's place in their layout.
constexpr float kEditorX = 100.0f;
constexpr float kEditorY = 100.0f;

class SoundParameterEditorTest : public SoundEditorFixture
{
protected:
    // Opens the editor through the sound editor's spawner and takes it as the newest editor
    // window. After placing it and running a frame, the graph component's offset plus the window's
    // place gives the screen origin that every later mouse helper adds to.
    SoundParameterEditorWindow* Edit(SoundParameter* parameter, float minimum, float maximum,
                                     const std::string& name = "Volume")
    {
        SoundEditorWindow::SpawnSoundParameterEditor(name, parameter, minimum, maximum, nullptr);
        auto* editor = Newest<SoundParameterEditorWindow>();
        editor->SetPosition(kEditorX, kEditorY);
        Frame();
        const DialogComponent* graph = editor->GetComponent("Graph");
        m_graphX = kEditorX + graph->m_x;
        m_graphY = kEditorY + graph->m_y;
        return editor;
    }
    // The screen pixel of a value and an input on the open editor's graph.
    void MoveTo(const SoundParameterEditorWindow* editor, float value, float input)
    {
        float x = 0.0f;
        float y = 0.0f;
        editor->GetGraph().GetPosition(value, input, &x, &y);
        // Rounding to the nearest pixel lands within half a pixel of the value. On a 0 to 10 range
        // over the 200-pixel plot one pixel is 0.05, which is the tolerance the tests allow.
        MoveMouse(static_cast<int>(std::lround(m_graphX + x)), static_cast<int>(std::lround(m_graphY + y)));
        Frame();
    }
    // Pressed at one point and released at another, a frame at each.
    void Drag(const SoundParameterEditorWindow* editor, Uint8 button, float value, float input)
    {
        MoveTo(editor, value, input);
        // The button is left down, so MoveTo calls after this drag the point until Release.
        Button(button, true);
        Frame();
    }
    void Release(Uint8 button)
    {
        Button(button, false);
        Frame();
    }
    // Recreates the sound system over another game.
    void UseGame(SoundSystemInterface* game)
    {
        // Every window is closed and the dialog list updated before the restart, so no editor is
        // still open over the old system. The blueprints are cleared before the effects are
        // loaded, so the set holds only what is loaded now.
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        m_sound.Stop();
        m_sound.Start(game);
        g_soundSystem->GetBlueprints().ClearAll();
        g_soundSystem->GetBlueprints().LoadEffects();
    }

    // Screen origin of the graph of the editor last opened by Edit; zero until then.
    float m_graphX = 0.0f;
    float m_graphY = 0.0f;
};

// The game's properties all run over one value.
class FlatPropertiesGame : public AppSoundInterface
{
public:
    // Reports both min and max as 5, so a linked parameter's input axis has no extent at all.
    bool GetPropertyRange(const std::string&, float& min, float& max) override
    {
        min = max = 5.0f;
        return true;
    }
};

// True when both input bounds, both output bounds and the output are finite, so a NaN or infinity
// left by a zero-width range fails the check.
bool Finite(const SoundParameter& p)
{
    return std::isfinite(p.m_inputLow) && std::isfinite(p.m_inputHigh) && std::isfinite(p.m_outputLow) &&
           std::isfinite(p.m_outputHigh) && std::isfinite(p.GetOutput());
}

// The plot spans x 30 to 230 and y 20 to 170 in graph pixels. Value 7 on 0..10 lands at 30 + 0.7 ×
// 200 = 170. Input 1, the top of the fixed 0..1 axis, lands at y 20. The bottom, y 170, reads back
// as input 0.
TEST_F(SoundParameterEditorTest, TheGraphMapsValuesAcrossAndInputsUpAndAnEmptyRangeToItsStart)
{
    SoundParameter parameter(7.0f);
    SoundParameterGraph graph;
    graph.m_w = 250.0f;
    graph.m_h = 200.0f;
    graph.SetParameter(&parameter, "Volume", 0.0f, 10.0f);
    graph.RescaleAxis();
    float x = 0.0f;
    float y = 0.0f;
    graph.GetPosition(7.0f, 1.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 170.0f);
    EXPECT_FLOAT_EQ(y, 20.0f);
    float value = 0.0f;
    float input = 0.0f;
    graph.GetValues(170.0f, 170.0f, &value, &input);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_FLOAT_EQ(input, 0.0f);

    // An empty value range of 3..3 puts every value at the plot's left edge, x 30, and maps every
    // x back to 3. A null output pointer is accepted for the coordinate not wanted.
    graph.SetParameter(&parameter, "Gain", 3.0f, 3.0f);
    graph.GetPosition(3.0f, 0.5f, &x, nullptr);
    EXPECT_FLOAT_EQ(x, 30.0f);
    graph.GetValues(200.0f, 90.0f, &value, nullptr);
    EXPECT_FLOAT_EQ(value, 3.0f);
    // A graph without a plot maps every point to the range's start.
    graph.m_w = 50.0f;
    graph.m_h = 50.0f;
    // At 50 × 50 the margins, 30 + 20 across and 20 + 30 up, leave a plot of zero width and
    // height.
    graph.GetValues(40.0f, 10.0f, &value, &input);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_FLOAT_EQ(input, 0.0f);
}

TEST_F(SoundParameterEditorTest, AFixedVolumeOfSevenIsDrawnAtSeventyPercentOfThePlot)
{
    SoundParameter parameter(7.0f);
    const SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    ASSERT_EQ(editor->GetGraph().m_w, 250.0f);
    ASSERT_GE(editor->GetGraph().m_h, 200.0f);
    // 170 is the graph-relative x of 7 on 0..10, and exactly one vertical line of width 2 must lie
    // there.
    const float lineX = m_graphX + 170.0f;
    int found = 0;
    for (const Shape& shape : m_drawn.m_shapes)
        found += shape.kind == Shape::KindLine && shape.width == 2.0f && shape.from.x == lineX && shape.to.x == lineX;
    EXPECT_EQ(found, 1);
    EXPECT_NE(m_drawn.FindText("7.00"), nullptr);
    EXPECT_NE(m_drawn.FindText("Volume"), nullptr);
}

TEST_F(SoundParameterEditorTest, ALeftDragAcrossARangedParameterPushesItsHighOutputAhead)
{
    SoundParameter parameter;
    parameter.m_type = SoundParameter::TypeRangedRandom;
    parameter.m_outputLow = 2.0f;
    parameter.m_outputHigh = 5.0f;
    const SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    // Value 1 is left of the low output 2, so only the low moves and the high stays at 5.
    Drag(editor, SDL_BUTTON_LEFT, 1.0f, 0.5f);
    EXPECT_NEAR(parameter.m_outputLow, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(parameter.m_outputHigh, 5.0f);
    // Stepping the low past 5 must carry the high along so the low never exceeds it. The high
    // therefore ends where the low last went, at 9.
    for (float value = 2.0f; value <= 9.0f; value += 1.0f)
    {
        MoveTo(editor, value, 0.5f);
        EXPECT_NEAR(parameter.m_outputLow, value, 0.05f);
        EXPECT_LE(parameter.m_outputLow, parameter.m_outputHigh);
    }
    EXPECT_NEAR(parameter.m_outputHigh, 9.0f, 0.05f);
    Release(SDL_BUTTON_LEFT);
    // The right button sets the high output and pulls the low one down.
    Drag(editor, SDL_BUTTON_RIGHT, 3.0f, 0.5f);
    EXPECT_NEAR(parameter.m_outputHigh, 3.0f, 0.05f);
    // The low had been carried to 9, above the new high, so it is pulled down to 3 as well.
    EXPECT_NEAR(parameter.m_outputLow, 3.0f, 0.05f);
    Release(SDL_BUTTON_RIGHT);
}

TEST_F(SoundParameterEditorTest, OnALinkedParameterLeftMovesTheFirstPointAndRightTheSecond)
{
    SoundParameter parameter;
    parameter.m_type = SoundParameter::TypeLinked;
    parameter.m_link = 0;
    const SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    float inputMax = 0.0f;
    float ignored = 0.0f;
    m_soundGame.GetPropertyRange(SoundParameter::GetLinkName(0), ignored, inputMax);
    ASSERT_EQ(editor->GetGraph().m_inputMaximum, inputMax);
    // One pixel of input on the 150-pixel-high plot, used as the tolerance for rounding the mouse.
    const float inputPixel = inputMax / 150.0f;

    // Left sets the first point (outputLow, inputLow) and right the second (outputHigh,
    // inputHigh).
    Drag(editor, SDL_BUTTON_LEFT, 2.0f, inputMax * 0.8f);
    Release(SDL_BUTTON_LEFT);
    Drag(editor, SDL_BUTTON_RIGHT, 6.0f, inputMax * 0.3f);
    Release(SDL_BUTTON_RIGHT);
    EXPECT_NEAR(parameter.m_outputLow, 2.0f, 0.05f);
    EXPECT_NEAR(parameter.m_inputLow, inputMax * 0.8f, inputPixel);
    EXPECT_NEAR(parameter.m_outputHigh, 6.0f, 0.05f);
    // The first point may lie above the second.
    EXPECT_NEAR(parameter.m_inputHigh, inputMax * 0.3f, inputPixel);
    EXPECT_NE(m_drawn.FindText(SoundParameter::GetLinkName(0)), nullptr);
}

TEST_F(SoundParameterEditorTest, TurningAFixedParameterLinkedTakesThePropertysRangeAndClampsBothInputs)
{
    SoundParameter parameter(4.0f);
    parameter.m_link = 0;
    SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    // While the parameter is fixed, the input axis runs only to 1.
    EXPECT_EQ(editor->GetGraph().m_inputMaximum, 1.0f);
    // These inputs lie outside the property's range, and switching to linked must clamp them to
    // its bounds. The test holds only while that range lies within -20 to 1000.
    parameter.m_inputLow = -20.0f;
    parameter.m_inputHigh = 1000.0f;
    Choose(editor, "Type", SoundParameter::TypeLinked);
    EXPECT_EQ(parameter.m_type, SoundParameter::TypeLinked);
    float minimum = 0.0f;
    float maximum = 0.0f;
    m_soundGame.GetPropertyRange(SoundParameter::GetLinkName(0), minimum, maximum);
    EXPECT_EQ(editor->GetGraph().m_inputMinimum, minimum);
    EXPECT_EQ(editor->GetGraph().m_inputMaximum, maximum);
    EXPECT_EQ(parameter.m_inputLow, minimum);
    EXPECT_EQ(parameter.m_inputHigh, maximum);
}

TEST_F(SoundParameterEditorTest, DragsOverAFlatPropertyOrATinyGraphLeaveOnlyNumbers)
{
    FlatPropertiesGame flat;
    UseGame(&flat);
    SoundParameter parameter;
    parameter.m_type = SoundParameter::TypeLinked;
    parameter.m_link = 0;
    const SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    // A press at input 5 on the flat axis, then a move to an arbitrary pixel while held, must
    // leave every bound finite. The first input must stay at 5, the only value the property has.
    Drag(editor, SDL_BUTTON_LEFT, 3.0f, 5.0f);
    MoveMouse(static_cast<int>(m_graphX + 100), static_cast<int>(m_graphY + 40));
    Frame();
    Release(SDL_BUTTON_LEFT);
    Drag(editor, SDL_BUTTON_RIGHT, 8.0f, 5.0f);
    Release(SDL_BUTTON_RIGHT);
    EXPECT_TRUE(Finite(parameter));
    EXPECT_EQ(parameter.m_inputLow, 5.0f);
    EXPECT_NEAR(parameter.m_outputHigh, 8.0f, 0.05f);
    EXPECT_TRUE(AllDrawnFinite());

    // A graph under 51 pixels takes no mouse at all.
    SoundParameter fixed(4.0f);
    SoundParameterGraph tiny;
    // Given the editor's window id, the standalone graph has a window to check the mouse against.
    // Its handler is then called directly with the graph origin instead of through a frame.
    tiny.m_windowId = editor->m_id;
    tiny.m_w = 50.0f;
    tiny.m_h = 50.0f;
    tiny.SetParameter(&fixed, "Tiny", 0.0f, 10.0f);
    tiny.RescaleAxis();
    MoveMouse(static_cast<int>(m_graphX + 40), static_cast<int>(m_graphY + 25));
    Button(SDL_BUTTON_LEFT, true);
    m_input->Advance();
    tiny.HandleMouseEvents(static_cast<int>(m_graphX), static_cast<int>(m_graphY));
    EXPECT_EQ(fixed.m_outputLow, 4.0f);
    Button(SDL_BUTTON_LEFT, false);
    Frame();
}

TEST_F(SoundParameterEditorTest, AWindowLyingOverTheGraphTakesTheClick)
{
    SoundParameter parameter(7.0f);
    const SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    // The cover spans graph x 20 to 170. Value 2 falls at x 30 + 0.2 × 200 = 70, under the cover,
    // so the press reaches only the cover and the output stays 7.
    auto* cover = new DialogWindow();
    cover->SetSize(150.0f, 200.0f);
    m_dialogs->RegisterWindow(cover, nullptr);
    cover->SetPosition(m_graphX + 20.0f, m_graphY);
    Frame();
    Drag(editor, SDL_BUTTON_LEFT, 2.0f, 0.5f);
    Release(SDL_BUTTON_LEFT);
    EXPECT_EQ(parameter.m_outputLow, 7.0f);
    // Beside it the graph edits.
    Drag(editor, SDL_BUTTON_LEFT, 9.5f, 0.5f);
    Release(SDL_BUTTON_LEFT);
    // Value 9.5 sits at x 220, right of the cover's edge at 170.
    EXPECT_NEAR(parameter.m_outputLow, 9.5f, 0.05f);
}

TEST_F(SoundParameterEditorTest, ChainOpensTheChainsEditorAndDeleteChainClosesIt)
{
    SoundParameter parameter(7.0f);
    SoundParameterEditorWindow* editor = Edit(&parameter, 0.0f, 10.0f);
    // With no chain yet, DeleteChain leaves it null and the chain label shows (none).
    Click(editor, "DeleteChain");
    EXPECT_EQ(parameter.m_chain, nullptr);
    EXPECT_NE(m_drawn.FindText("(none)"), nullptr);

    // Chain creates a fixed chain of 0 and opens a second editor on it. That editor is titled with
    // > before the parent's name and ranges 0 to 1.
    Click(editor, "Chain");
    ASSERT_NE(parameter.m_chain, nullptr);
    EXPECT_TRUE(parameter.m_chain->IsFixedValue(0.0f));
    ASSERT_EQ(Open<SoundParameterEditorWindow>(), 2);
    SoundParameterEditorWindow* chain = Newest<SoundParameterEditorWindow>();
    EXPECT_EQ(chain->GetParameter(), parameter.m_chain);
    EXPECT_EQ(LStringToString(chain->m_title), ">Volume");
    chain->SetPosition(800.0f, 100.0f);
    Frame();
    EXPECT_EQ(chain->GetGraph().m_valueMinimum, 0.0f);
    EXPECT_EQ(chain->GetGraph().m_valueMaximum, 1.0f);

    // Deleting the chain also closes its editor, leaving only the parent's; the extra frames run
    // with it gone.
    Click(editor, "DeleteChain");
    EXPECT_EQ(parameter.m_chain, nullptr);
    EXPECT_EQ(Open<SoundParameterEditorWindow>(), 1);
    Frame(3);
}

class SoundDspEditorTest : public SoundParameterEditorTest
{
protected:
    // Builds the effect editor directly on the handle, without a spawner, and places it clear of
    // the parameter editors.
    SoundDspEditorWindow* EditEffect(DspHandle* handle)
    {
        auto* editor = new SoundDspEditorWindow(handle);
        m_dialogs->RegisterWindow(editor, nullptr);
        editor->SetPosition(400.0f, 100.0f);
        Frame();
        return editor;
    }
    // Blueprint for an effect type, taken from those loaded into the running sound system.
    const DspBlueprint* Definition(int type) { return g_soundSystem->GetBlueprints().GetDspBlueprint(type); }
};

TEST_F(SoundDspEditorTest, TheTypeMenuOffersEveryDefinitionAndOpeningLeavesTheParameters)
{
    DspHandle handle;
    // Type 9 with a non-default first output shows that opening the editor selects the type
    // without resetting any parameter.
    handle.m_type = 9;
    handle.m_params[0].m_outputLow = 1234.0f;
    SoundDspEditorWindow* editor = EditEffect(&handle);
    const auto* menu = dynamic_cast<DropDownMenu*>(editor->GetComponent("TypeMenu"));
    ASSERT_NE(menu, nullptr);
    // There are 15 loaded blueprints. Each option's value is its type number and its text the
    // blueprint's name.
    ASSERT_EQ(menu->GetNumOptions(), 15);
    for (int type = 0; type < 15; ++type)
    {
        EXPECT_EQ(menu->m_options[type].m_value, type);
        EXPECT_EQ(LStringToString(menu->m_options[type].m_text), Definition(type)->m_name);
    }
    EXPECT_EQ(menu->GetSelectionValue(), 9);
    EXPECT_EQ(handle.m_params[0].m_outputLow, 1234.0f);
    const auto* list = dynamic_cast<SelectionList*>(editor->GetComponent("ParamList"));
    EXPECT_EQ(list->m_numItems, Definition(9)->m_params.Size());
    // Each row names its parameter in the strip left of the list.
    const RecordedText* name = m_drawn.FindText(Definition(9)->m_params[0]->m_name);
    ASSERT_NE(name, nullptr);
    // The name is drawn 125 pixels left of the list's screen x, which is the window's place plus
    // the list's offset.
    EXPECT_FLOAT_EQ(name->at.x, editor->m_x + list->m_x - 125.0f);
}

TEST_F(SoundDspEditorTest, AChosenTypeSetsItsParametersToTheirDefaultsAndKeepsChainsAndTheRest)
{
    constexpr int kEcho = 12;
    const DspBlueprint* echo = Definition(kEcho);
    ASSERT_NE(echo, nullptr);
    const int described = echo->m_params.Size();
    // Echo needs at least two described parameters so row 1 exists. It must also have fewer than
    // the handle holds, so slot `described` lies past them and can show that it is kept.
    ASSERT_GE(described, 2);
    ASSERT_LT(described, DspHandle::kNumParams);

    DspHandle handle;
    handle.m_type = 9;
    SoundParameter& linked = handle.m_params[0];
    linked.m_type = SoundParameter::TypeLinked;
    // A chain of 0.5 on a linked first parameter. After the type change the chain must survive,
    // and the output becomes the default times 0.5.
    linked.m_chain = new SoundParameter(0.5f);
    linked.m_chain->Recalculate(0.0f);
    SoundParameter* chain = linked.m_chain;
    handle.m_params[1].m_outputLow = 99.0f;
    handle.m_params[described].m_outputLow = 42.0f;
    SoundDspEditorWindow* editor = EditEffect(&handle);
    Choose(editor, "TypeMenu", kEcho);

    EXPECT_EQ(handle.m_type, kEcho);
    // Every described parameter turns fixed at its blueprint default, whatever its type was
    // before.
    for (int i = 0; i < described; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(handle.m_params[i].m_type, SoundParameter::TypeFixedValue);
        EXPECT_EQ(handle.m_params[i].m_outputLow, echo->m_params[i]->m_default);
    }
    EXPECT_EQ(linked.m_chain, chain);
    EXPECT_FLOAT_EQ(linked.GetOutput(), echo->m_params[0]->m_default * 0.5f);
    EXPECT_EQ(handle.m_params[described].m_outputLow, 42.0f);
    EXPECT_EQ(dynamic_cast<SelectionList*>(editor->GetComponent("ParamList"))->m_numItems, described);

    // A row opens its parameter with the definition's range.
    ClickRow(editor, "ParamList", 1);
    SoundParameterEditorWindow* parameter = Newest<SoundParameterEditorWindow>();
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetParameter(), &handle.m_params[1]);
    parameter->SetPosition(900.0f, 300.0f);
    Frame();
    // The opened editor takes that parameter's blueprint min and max as its value range, and the
    // parameter's name as its title.
    EXPECT_EQ(parameter->GetGraph().m_valueMinimum, echo->m_params[1]->m_min);
    EXPECT_EQ(parameter->GetGraph().m_valueMaximum, echo->m_params[1]->m_max);
    EXPECT_EQ(LStringToString(parameter->m_title), echo->m_params[1]->m_name);
}

}  // namespace
