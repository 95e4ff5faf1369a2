#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/components/check_box.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/dialog_window.h"
#include "dialog/rich_text_popup.h"
#include "gucci/fake_window_manager.h"
#include "render/app_dialog_renderer.h"
#include "render/gl_test_window.h"
#include "render/recording_renderer.h"
#include "resource/font_set.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"

// The game's skin drawn on a real frame over a dark grey ground, read back.
namespace
{

using GlTestWindow::kHeight;
using GlTestWindow::kWidth;
using GlTestWindow::ReadPixel;

const Colour kGround(26, 26, 26, 255);
// The frame's blue, (50, 50, 150) at alpha 200, over the ground.
const Colour kBorderBand(45, 45, 123, 255);
// Rounding in the blend moves a channel by a little.
constexpr int kTolerance = 3;

bool Near(const Colour& a, const Colour& b, int tolerance = kTolerance)
{
    return std::abs(a.m_r - b.m_r) <= tolerance && std::abs(a.m_g - b.m_g) <= tolerance &&
           std::abs(a.m_b - b.m_b) <= tolerance;
}

std::string Describe(const Colour& c)
{
    return "(" + std::to_string(c.m_r) + ", " + std::to_string(c.m_g) + ", " + std::to_string(c.m_b) + ")";
}

int Brightness(const Colour& c)
{
    return c.m_r + c.m_g + c.m_b;
}

// The frame as drawn so far, read once.
struct Frame
{
    std::vector<Colour> m_pixels = GlTestWindow::ReadFrame();

    const Colour& At(int x, int y) const { return m_pixels[y * kWidth + x]; }
    // Pixels of the rectangle that differ by more than a step from the
    // pixel of their own row in the reference column.
    int CountInk(int x0, int y0, int x1, int y1, int referenceX) const
    {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += Near(At(x, y), At(referenceX, y), 8) ? 0 : 1;
        return ink;
    }
    // The same against one colour.
    int CountInk(int x0, int y0, int x1, int y1, const Colour& background) const
    {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += Near(At(x, y), background, 8) ? 0 : 1;
        return ink;
    }
};

class AppDialogRendererGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        RendererGlFixture::SetUp();
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        g_windowManager = &m_screen;
        g_dialogManager = &m_manager;
        AppDialogRenderer::Install(m_manager);
        g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
        g_renderer->SetDefaultFont("verdana");
        ClearToGround();
    }
    void TearDown() override
    {
        g_dialogManager = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    static void ClearToGround()
    {
        glClearColor(kGround.m_r / 255.0f, kGround.m_g / 255.0f, kGround.m_b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    DialogRenderer& Skin() { return *m_manager.GetRenderer(); }

    // A component of the type at (x, y) of w x h, drawn through the skin.
    template <class Component>
    std::unique_ptr<Component> Make(int type, float w, float h, const LString& caption = U"")
    {
        std::unique_ptr<Component> component(dynamic_cast<Component*>(DialogComponent::CreateDialogComponent(type)));
        component->SetProperties("Part", 0.0f, 0.0f, w, h);
        component->SetCaption(caption);
        return component;
    }
    static DialogRenderEvent At(DialogComponent* component, float x, float y, bool highlighted = false)
    {
        DialogRenderEvent event;
        event.m_component = component;
        event.m_x = x;
        event.m_y = y;
        event.m_highlighted = highlighted;
        return event;
    }

    FakeWindowManager m_screen{kWidth, kHeight};
    DialogManager m_manager;
};

TEST_F(AppDialogRendererGlTest, InstallingTheSkinGivesTheManagerItAndDefinesTheTooltipStyles)
{
    EXPECT_NE(dynamic_cast<AppDialogRenderer*>(m_manager.GetRenderer()), nullptr);
    EXPECT_EQ(RichTextPopup::GetStyle(0), Colour(255, 200, 60, 255));
    EXPECT_EQ(RichTextPopup::GetStyle(1), Colour(150, 150, 255, 255));
    EXPECT_EQ(RichTextPopup::GetStyle(2), White);
}

TEST_F(AppDialogRendererGlTest, AWindowIsABlueFrameRoundADarkClientAreaWithAShadowBelowAndRight)
{
    auto* window = new DialogWindow;
    window->SetPosition(40.0f, 20.0f);
    window->SetSize(150.0f, 80.0f);
    m_manager.RegisterWindow(window, nullptr);
    m_manager.Render();

    // The border band left of the client area and below it.
    for (const auto& [x, y] : {std::pair{43, 60}, std::pair{45, 70}, std::pair{110, 96}, std::pair{186, 80}})
    {
        const Colour pixel = ReadPixel(x, y);
        EXPECT_TRUE(Near(pixel, kBorderBand)) << "(" << x << ", " << y << ") is " << Describe(pixel);
    }
    // Past the client area's inner shadow its fill darkens the blue.
    EXPECT_TRUE(Near(ReadPixel(120, 80), Colour(27, 27, 75, 255))) << Describe(ReadPixel(120, 80));
    // The shadow falls right and below, fading outwards; nothing above or left.
    EXPECT_LT(Brightness(ReadPixel(191, 60)), Brightness(ReadPixel(198, 60)));
    EXPECT_LT(Brightness(ReadPixel(198, 60)), Brightness(kGround));
    EXPECT_LT(Brightness(ReadPixel(110, 101)), Brightness(kGround));
    EXPECT_EQ(ReadPixel(38, 60), kGround);
    EXPECT_EQ(ReadPixel(110, 18), kGround);
    // The title is written in white on the title bar.
    EXPECT_GT(Frame().CountInk(48, 22, 100, 46, kBorderBand), 20);
}

TEST_F(AppDialogRendererGlTest, HighlightsLightenButtonsAndRowsAndADraggedScrollBarShowsBrighter)
{
    auto button = Make<DialogComponent>(DialogComponent::TypeButton, 40.0f, 30.0f);
    auto row = Make<DialogComponent>(DialogComponent::TypeSelectionListItem, 40.0f, 20.0f);
    auto bar = Make<ScrollBar>(DialogComponent::TypeScrollbar, 12.0f, 100.0f);
    bar->SetNumRows(100);
    bar->SetWinSize(50);

    DialogRenderEvent plainButton = At(button.get(), 10.0f, 10.0f);
    DialogRenderEvent litButton = At(button.get(), 70.0f, 10.0f, true);
    Skin().RenderButton(&plainButton);
    Skin().RenderButton(&litButton);
    DialogRenderEvent plainRow = At(row.get(), 10.0f, 60.0f);
    DialogRenderEvent litRow = At(row.get(), 70.0f, 60.0f, true);
    Skin().RenderSelectionListItem(&plainRow);
    Skin().RenderSelectionListItem(&litRow);
    DialogRenderEvent resting = At(bar.get(), 130.0f, 10.0f);
    Skin().RenderScrollBar(&resting);
    bar->m_grabOffset = 5.0f;
    DialogRenderEvent dragged = At(bar.get(), 160.0f, 10.0f);
    Skin().RenderScrollBar(&dragged);

    // The wash is added on top: about 100 more in every channel.
    const int plain = Brightness(ReadPixel(28, 28));
    EXPECT_NEAR(Brightness(ReadPixel(88, 28)) - plain, 300, 3 * kTolerance);
    EXPECT_TRUE(Near(ReadPixel(25, 70), kGround));
    EXPECT_NEAR(Brightness(ReadPixel(85, 70)) - Brightness(kGround), 300, 3 * kTolerance);
    // Both bars cover the top half of the track, the dragged one brighter.
    EXPECT_GT(Brightness(ReadPixel(136, 40)), Brightness(ReadPixel(136, 90)));
    EXPECT_GT(Brightness(ReadPixel(166, 40)), Brightness(ReadPixel(136, 40)) + 60);
}

TEST_F(AppDialogRendererGlTest, ASliderMarksItsValueOnlyInsideItsRangeAndMovesItsTextClearOfTheMarker)
{
    struct Case
    {
        float m_value;
        bool m_marker;
        bool m_textAtLeft;
    };
    // Range 0 to 10 on a 200-pixel slider 20 high: 0.8 h is 16 pixels.
    const Case cases[] = {
        {5.0f, true, false},
        {10.0f, true, true},
        {12.0f, false, false},
        {-1.0f, false, false},
    };
    auto slider = Make<InputSlider>(DialogComponent::TypeInputSlider, 200.0f, 20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        ClearToGround();
        float value = c.m_value;
        slider->RegisterData(&value, 0.0f, 10.0f);
        DialogRenderEvent event = At(slider.get(), 20.0f, 40.0f);
        Skin().RenderInputSlider(&event);
        slider->DetachData();

        const Frame frame;
        const float markerX = 20.0f + 200.0f * c.m_value / 10.0f;
        int markerPixels = 0;
        for (int x = 21; x < 219; ++x)
        {
            const Colour& pixel = frame.At(x, 50);
            markerPixels += pixel.m_b > 200 && pixel.m_r > 150 && pixel.m_r < 230 ? 1 : 0;
        }
        EXPECT_EQ(markerPixels > 0, c.m_marker);
        if (c.m_marker)
        {
            EXPECT_TRUE(Near(frame.At(static_cast<int>(markerX) - 1, 50), Colour(200, 200, 255, 255), 40));
        }
        // The value's text: at the right end, or from 10 pixels in; the
        // column at x = 100 shows the slider without text or marker.
        const int leftInk = frame.CountInk(30, 40, 70, 54, 100);
        const int rightInk = frame.CountInk(180, 40, 214, 54, 100);
        EXPECT_EQ(leftInk > 10, c.m_textAtLeft) << leftInk;
        EXPECT_EQ(rightInk > 10, !c.m_textAtLeft) << rightInk;
    }
}

TEST_F(AppDialogRendererGlTest, ACheckBoxShowsACrossOnlyWhileItsBoundValueIsTrue)
{
    auto box = Make<CheckBox>(DialogComponent::TypeCheckBox, 24.0f, 24.0f);
    bool ticked = true;
    DialogRenderEvent unbound = At(box.get(), 20.0f, 20.0f);
    Skin().RenderCheckBox(&unbound);
    box->RegisterBool(&ticked);
    DialogRenderEvent checked = At(box.get(), 60.0f, 20.0f);
    Skin().RenderCheckBox(&checked);
    ticked = false;
    DialogRenderEvent cleared = At(box.get(), 100.0f, 20.0f);
    Skin().RenderCheckBox(&cleared);

    // All three are containers; the bright cross shows in one alone.
    const Frame frame;
    auto whitePixels = [&frame](int x0) {
        int white = 0;
        for (int y = 21; y < 43; ++y)
            for (int x = x0 + 1; x < x0 + 23; ++x)
                white += Brightness(frame.At(x, y)) > 600 ? 1 : 0;
        return white;
    };
    EXPECT_EQ(whitePixels(20), 0);
    EXPECT_GT(whitePixels(60), 20);
    EXPECT_EQ(whitePixels(100), 0);
    EXPECT_LT(Brightness(frame.At(42, 42)), Brightness(kGround));
}

TEST_F(AppDialogRendererGlTest, AnIconIsAShadowedSquareAndALongCaptionWrapsInsideItsBox)
{
    auto icon = Make<IconBoxItem>(DialogComponent::TypeIconBoxItem, 60.0f, 40.0f, U"a caption far too long");
    DialogRenderEvent highlighted = At(icon.get(), 20.0f, 20.0f, true);
    Skin().RenderIconBoxItem(&highlighted);
    // A missing picture is the resource cache's square placeholder.
    icon->m_image = "no-such-picture.png";
    icon->m_selected = true;
    DialogRenderEvent selected = At(icon.get(), 100.0f, 20.0f);
    Skin().RenderIconBoxItem(&selected);

    // The square of side 40 centred in the item, filled while highlighted,
    // with its shadow right of it; selected, a frame 2 pixels outside it.
    const Frame items;
    EXPECT_TRUE(Near(items.At(31, 40), Colour(250, 250, 255, 255)));
    EXPECT_TRUE(Near(items.At(69, 58), Colour(250, 250, 255, 255)));
    EXPECT_EQ(items.At(27, 40), kGround);
    EXPECT_EQ(items.At(31, 61), kGround);
    EXPECT_LT(Brightness(items.At(72, 40)), Brightness(kGround));
    EXPECT_GT(Brightness(items.At(108, 40)), Brightness(kGround) + 30);
    EXPECT_GT(items.At(130, 25).m_r, 200);
    EXPECT_GT(items.At(115, 40).m_r, 200);
    EXPECT_EQ(items.At(152, 10), kGround);

    ClearToGround();
    DialogRenderEvent caption = At(icon.get(), 100.0f, 30.0f);
    Skin().RenderIconBoxCaption(&caption);
    // At size 12 it takes more than one line, all inside the 60 x 40 box.
    const Frame lines;
    EXPECT_GT(lines.CountInk(100, 30, 160, 42, kGround), 10);
    EXPECT_GT(lines.CountInk(100, 42, 160, 54, kGround), 10);
    EXPECT_EQ(lines.CountInk(0, 0, 100, kHeight, kGround) + lines.CountInk(160, 0, kWidth, kHeight, kGround), 0);
    EXPECT_EQ(lines.CountInk(100, 0, 160, 30, kGround) + lines.CountInk(100, 70, 160, kHeight, kGround), 0);
}

TEST_F(AppDialogRendererGlTest, ACaptionWordWiderThanItsBoxShrinksToFitInsideIt)
{
    RecordingRenderer recorder;
    recorder.m_glyphWidth = 0.5f;
    Renderer* previous = g_renderer;
    g_renderer = &recorder;
    struct Case
    {
        const char32_t* caption;
        float width;
    };
    for (const Case& c : {Case{U"Construction", 40.0f}, Case{U"Foundations and walls", 45.0f},
                          Case{U"Emergencies", 200.0f}})
    {
        recorder.m_texts.clear();
        auto icon = Make<IconBoxItem>(DialogComponent::TypeIconBoxItem, c.width, 40.0f, c.caption);
        DialogRenderEvent caption = At(icon.get(), 100.0f, 30.0f);
        Skin().RenderIconBoxCaption(&caption);
        std::string written;
        for (const RecordedText& text : recorder.m_texts)
        {
            SCOPED_TRACE(text.text);
            EXPECT_GE(text.at.x, 100.0f - 0.01f);
            EXPECT_LE(text.at.x + recorder.TextWidth(MakeLString(text.text), text.size), 100.0f + c.width + 0.01f);
            EXPECT_GT(text.size, 0.0f);
            // Wrapped lines keep the space they broke at.
            const std::string line = text.text.substr(0, text.text.find_last_not_of(' ') + 1);
            written += (written.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(MakeLString(written), LString(c.caption));
    }
    g_renderer = previous;
}

}  // namespace
