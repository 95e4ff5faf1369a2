#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "world/build_modes.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/world_cell.h"
#include "world_frame_gl_fixture.h"

// The lantern the interface carries into dark ground at the mouse, drawn
// over the world in a window and read back.
namespace
{

constexpr double kSweepSeconds = 1.0 / 32.0;
constexpr int kSweeps = 64;

// An unlit building at midnight, the mouse over its cell (1, 1).
class InterfaceLanternGlTest : public WorldFrameGlFixture
{
protected:
    InterfaceLanternGlTest() : WorldFrameGlFixture(kViewW, kViewH, MaterialLibrary::MaterialConcreteFloor) {}

    void SetUp() override
    {
        WorldFrameGlFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
        for (int y = 0; y < kViewH; ++y)
            for (int x = 0; x < kViewW; ++x)
                TheMap()->GetCell(x, y)->m_indoor = true;
        TheMap()->m_timeIndex = 0.0;
        for (int i = 0; i < kSweeps; ++i)
            TheMap()->m_lightMap->Sweep(kSweepSeconds);
        m_input.m_mouseX = kCell + kCell / 2;
        m_input.m_mouseY = kCell + kCell / 2;
    }

    void TearDown() override
    {
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        WorldFrameGlFixture::TearDown();
    }

    // How much brighter the cell at the mouse is than one beyond the
    // lantern's reach, in a frame with the interface drawn over the world.
    float LightAtMouse()
    {
        const std::vector<Colour> frame = Frame([&] { m_app->m_interface.UpdateAndRender(); });
        return Luminance(CellCentre(frame, 1, 1)) - Luminance(CellCentre(frame, 7, 1));
    }

    FakeWindowManager m_screen{GlTestWindow::kWidth, GlTestWindow::kHeight};
    FakeInputManager m_input;
    DialogManager m_dialogs;
};

// Open ground and ground under a window are lit alike; the utilities view,
// which shows what lies under the floor, carries no lantern.
TEST_F(InterfaceLanternGlTest, TheLanternLightsTheDarkGroundAtTheMouseUnderWindowsToo)
{
    ASSERT_LT(TheMap()->m_lightMap->GetCellBrightness(1, 1), 0.4f);
    struct Case
    {
        const char* what;
        bool window;
        int mode;
        bool lit;
    };
    const Case cases[] = {
        {"open ground", false, BuildModes::ModeTopLevel, true},
        {"under a window", true, BuildModes::ModeTopLevel, true},
        {"utilities under a window", true, BuildModes::ModeUtilities, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        m_dialogs.CloseAllWindows();
        m_dialogs.Update();
        if (test.window)
        {
            auto* cover = new DialogWindow;
            cover->SetPosition(0.0f, 0.0f);
            cover->SetSize(static_cast<float>(GlTestWindow::kWidth), static_cast<float>(GlTestWindow::kHeight));
            m_dialogs.RegisterWindow(cover, nullptr);
        }
        m_app->m_interface.m_mode = test.mode;
        int window = -1, component = -1;
        m_dialogs.LookUnderMouse(window, component);
        ASSERT_EQ(window != -1, test.window);
        const float light = LightAtMouse();
        if (test.lit)
            EXPECT_GE(light, 10.0f);
        else
            EXPECT_NEAR(light, 0.0f, 2.0f);
    }
}

}  // namespace
