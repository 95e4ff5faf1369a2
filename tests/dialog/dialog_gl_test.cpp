#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "dialog/dialog_renderer.h"
#include "dialog_gl_fixture.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"

namespace
{

using GlTestWindow::kHeight;
using GlTestWindow::kWidth;

// A clear colour far from black in every channel, so each translucent layer
// shows in the pixels.
const Colour kClear(200, 100, 50, 255);
const Colour kGreen(0, 255, 0, 255);
// Rounding in the blend may move a channel by one or two.
constexpr int kTolerance = 2;

// A black fill of the given alpha over an opaque pixel, blended normally.
Colour DarkenedBy(const Colour& below, int alpha)
{
    auto channel = [alpha](int value) { return (value * (255 - alpha) + 127) / 255; };
    return Colour(channel(below.m_r), channel(below.m_g), channel(below.m_b), 255);
}

const Colour kInterior = DarkenedBy(kClear, 200);
const Colour kButtonFill = DarkenedBy(kInterior, 100);

// Red, green and blue only: the test window has no alpha channel.
bool Near(const Colour& a, const Colour& b)
{
    return std::abs(a.m_r - b.m_r) <= kTolerance && std::abs(a.m_g - b.m_g) <= kTolerance &&
           std::abs(a.m_b - b.m_b) <= kTolerance;
}

// A rectangle as the skin is handed it, in whole screen pixels: its fill
// covers columns x to x + w - 1, and its one-pixel outline may land on
// either side of each edge, so the two pixels around an edge are its band.
struct Box
{
    int m_x, m_y, m_w, m_h;

    bool Covers(int x, int y) const { return x >= m_x && x < m_x + m_w && y >= m_y && y < m_y + m_h; }
    // Covered, outline band included.
    bool Touches(int x, int y) const
    {
        return x >= m_x - 1 && x <= m_x + m_w && y >= m_y - 1 && y <= m_y + m_h;
    }
    // Covered and clear of the outline band.
    bool Inside(int x, int y) const
    {
        return x > m_x && x < m_x + m_w - 1 && y > m_y && y < m_y + m_h - 1;
    }
    bool OnOutline(int x, int y) const { return Touches(x, y) && !Inside(x, y); }
};

Box WindowBox(const DialogWindow& window)
{
    return {static_cast<int>(window.m_x), static_cast<int>(window.m_y), static_cast<int>(window.m_w),
            static_cast<int>(window.m_h)};
}

Box ComponentBox(const DialogWindow& window, const DialogComponent& component)
{
    return {static_cast<int>(window.m_x + component.m_x), static_cast<int>(window.m_y + component.m_y),
            static_cast<int>(component.m_w), static_cast<int>(component.m_h)};
}

// Whether the pixel lies on any component of the window, outline included.
bool OnAComponent(const DialogWindow& window, int x, int y)
{
    for (int i = 0; i < window.m_components.Size(); ++i)
    {
        if (ComponentBox(window, *window.m_components[i]).Touches(x, y))
            return true;
    }
    return false;
}

struct Pixels
{
    std::vector<Colour> m_frame;

    const Colour& At(int x, int y) const { return m_frame[y * kWidth + x]; }
};

struct Where
{
    int m_x, m_y;
    Colour m_colour;
};

std::ostream& operator<<(std::ostream& out, const Where& where)
{
    const Colour& c = where.m_colour;
    return out << "(" << where.m_x << ", " << where.m_y << ") is (" << int(c.m_r) << ", " << int(c.m_g) << ", "
               << int(c.m_b) << ")";
}

// The pixels of the frame that fail the test, with the first for the log.
template <typename Test>
int CountFailing(const Pixels& pixels, Test passes, Where& first)
{
    int failing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (passes(x, y, pixels.At(x, y)))
                continue;
            if (failing++ == 0)
                first = {x, y, pixels.At(x, y)};
        }
    return failing;
}

DialogComponent* AddComponent(DialogWindow* window, int type, const std::string& name, float x, float y, float w,
                              float h)
{
    DialogComponent* component = DialogComponent::CreateDialogComponent(type);
    component->SetProperties(name, x, y, w, h);
    window->AddComponent(component);
    return component;
}

// A skin that restyles buttons alone, in a colour nothing else draws.
class GreenButtonSkin : public DialogRenderer
{
public:
    void RenderButton(DialogRenderEvent* event) override
    {
        g_renderer->RectFill(event->m_x, event->m_y, event->m_component->m_w, event->m_component->m_h, kGreen);
    }
};

// Draws over the clear colour, far from black in every channel.
class DialogGlTest : public DialogGlFixture
{
protected:
    Pixels Draw() { return {DrawFrame(kClear)}; }
};

TEST_F(DialogGlTest, ThePlainSkinDrawsTheWindowItsButtonAndCaptionUntilClosed)
{
    DialogWindow* window = OpenWindow(20, 16, 200, 96);
    const Box body = WindowBox(*window);
    const DialogComponent* open = AddComponent(window, DialogComponent::TypeButton, "Open", 20, 40, 100, 30);
    const Box button = ComponentBox(*window, *open);
    Pixels pixels = Draw();

    // Each edge's outline is white on one of the two pixels around it.
    const int midX = body.m_x + body.m_w / 2, midY = body.m_y + body.m_h / 2;
    const int right = body.m_x + body.m_w, bottom = body.m_y + body.m_h;
    auto whiteAround = [&](int x0, int y0, int x1, int y1) {
        return pixels.At(x0, y0) == White || pixels.At(x1, y1) == White;
    };
    EXPECT_TRUE(whiteAround(body.m_x - 1, midY, body.m_x, midY));
    EXPECT_TRUE(whiteAround(right - 1, midY, right, midY));
    EXPECT_TRUE(whiteAround(midX, body.m_y - 1, midX, body.m_y));
    EXPECT_TRUE(whiteAround(midX, bottom - 1, midX, bottom));

    // Away from outlines and components: the clear colour outside, the
    // darkened interior inside. No caption ink strays out here.
    Where first{};
    EXPECT_EQ(CountFailing(
                  pixels,
                  [&](int x, int y, const Colour& c) {
                      if (body.OnOutline(x, y) || OnAComponent(*window, x, y))
                          return true;
                      return Near(c, body.Covers(x, y) ? kInterior : kClear);
                  },
                  first),
              0)
        << "first " << first;

    // The button darkens the interior further; its caption is the only
    // other ink in it, white at its heart.
    EXPECT_TRUE(Near(pixels.At(button.m_x + 3, button.m_y + 3), kButtonFill));
    int brightest = 0;
    const int ink = CountFailing(
        pixels,
        [&](int x, int y, const Colour& c) {
            if (!button.Inside(x, y) || Near(c, kButtonFill))
                return true;
            brightest = std::max({brightest, int(c.m_r), int(c.m_g), int(c.m_b)});
            return false;
        },
        first);
    EXPECT_GT(ink, 20);
    EXPECT_GT(brightest, 200);

    window->Close();
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 0);
    pixels = Draw();
    EXPECT_EQ(CountFailing(pixels, [](int, int, const Colour& c) { return Near(c, kClear); }, first), 0)
        << "first " << first;
}

TEST_F(DialogGlTest, ASkinOfButtonsAloneRestylesTheComponentsButNotTheWindow)
{
    struct Case
    {
        int m_type;
        bool m_restyled;
    };
    // The container draws nothing in either skin.
    const Case cases[] = {
        {DialogComponent::TypeCheckBox, true},     {DialogComponent::TypeInputSlider, true},
        {DialogComponent::TypeCaption, true},      {DialogComponent::TypeTitleCaption, true},
        {DialogComponent::TypeScrollbar, true},    {DialogComponent::TypeProgressBar, true},
        {DialogComponent::TypeContainer, false},
    };
    DialogWindow* window = OpenWindow(20, 16, 220, 96);
    std::vector<Box> boxes;
    // One-letter captions, so no caption runs past its narrow box.
    float x = 6;
    for (const Case& c : cases)
    {
        const std::string letter(1, static_cast<char>('A' + boxes.size()));
        boxes.push_back(ComponentBox(*window, *AddComponent(window, c.m_type, letter, x, 40, 26, 30)));
        x += 30;
    }
    const Pixels plain = Draw();
    m_manager.SetRenderer(new GreenButtonSkin);
    const Pixels green = Draw();

    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const Box& box = boxes[i];
        SCOPED_TRACE(DialogComponent::GetTypeName(cases[i].m_type));
        Where first{};
        EXPECT_EQ(CountFailing(
                      green,
                      [&](int px, int py, const Colour& c) {
                          if (!box.Inside(px, py))
                              return true;
                          return cases[i].m_restyled ? c == kGreen : Near(c, kInterior);
                      },
                      first),
                  0)
            << "first " << first;
        const Colour before = plain.At(box.m_x + 2, box.m_y + 2);
        EXPECT_TRUE(Near(before, cases[i].m_restyled ? kButtonFill : kInterior));
    }

    // The body and its outline, everywhere off the components, are as the
    // plain skin drew them.
    Where first{};
    EXPECT_EQ(CountFailing(
                  green,
                  [&](int px, int py, const Colour& c) {
                      return OnAComponent(*window, px, py) || c == plain.At(px, py);
                  },
                  first),
              0)
        << "first " << first;
}

}  // namespace
