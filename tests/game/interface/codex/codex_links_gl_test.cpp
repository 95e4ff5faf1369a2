#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog/dialog_manager.h"
#include "filesys/file_system.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/codex/codex_window.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "source_paths.h"

// A text with links written by hand on the test window, the mouse and its
// button set by hand, and the web pages that would open written down.
namespace
{

constexpr float kX = 8.0f;
constexpr float kY = 8.0f;
constexpr float kSize = 17.0f;
const Colour kText(255, 255, 255, 255);
// Nothing else draws in it, so a lit link is seen by its colour.
const Colour kLit(0, 255, 0, 255);

// Writes down each web page it is asked to open.
class RecordingWindowManager : public FakeWindowManager
{
public:
    RecordingWindowManager() : FakeWindowManager(GlTestWindow::kWidth, GlTestWindow::kHeight) {}
    void OpenWebsite(const std::string& address) override { m_websites.push_back(address); }

    std::vector<std::string> m_websites;
};

class CodexLinksGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        GlTestWindow::StartPixelFrame();
        g_fileSystem = &m_files;
        m_resource = std::make_unique<Resource>();
        g_resource = m_resource.get();
        g_resource->GetFontSet("handwriting")->LoadBitmapFont("data/fonts/catalogue.bmp", 0, 0.0f);
        m_renderer.reset(Renderer::Create());
        g_renderer = m_renderer.get();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
    }
    void TearDown() override
    {
        m_links.EmptyAndDelete();
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        g_renderer = nullptr;
        m_renderer.reset();
        g_resource = nullptr;
        m_resource.reset();
        g_fileSystem = nullptr;
    }

    void Write(const LString& text, float width)
    {
        CodexWindow::ProcessURLText(text, m_lines, width, kSize, m_links);
        m_width = width;
    }
    // One frame of the text with the mouse at (x, y); returns the link
    // clicked, if any.
    URLInfo* Draw(float x, float y, bool click)
    {
        GlTestWindow::StartPixelFrame();
        m_input.m_mouseX = static_cast<int>(x);
        m_input.m_mouseY = static_cast<int>(y);
        m_input.m_lmbClicked = click;
        URLInfo* clicked = CodexWindow::RenderURLMultiLine(m_lines, m_links, kX, kY, m_width,
                                                           GlTestWindow::kHeight - 2.0f * kY, kSize, kText, kLit, true);
        m_pixels = GlTestWindow::ReadFrame();
        return clicked;
    }
    bool LitAt(float x, float y) const
    {
        const int index = static_cast<int>(y) * GlTestWindow::kWidth + static_cast<int>(x);
        const Colour& c = m_pixels[static_cast<size_t>(index)];
        return c.m_r == kLit.m_r && c.m_g == kLit.m_g && c.m_b == kLit.m_b;
    }
    // The middle of a line's character as links are placed: a space's
    // width a character.
    float CharacterX(int characterOnLine) const
    {
        g_renderer->SetFont("handwriting", false);
        float space = g_renderer->TextWidth(U" ", kSize);
        g_renderer->SetFont("", false);
        return kX + space * (static_cast<float>(characterOnLine) + 0.5f);
    }
    static float LineMiddle(int line) { return kY + kSize * (static_cast<float>(line) + 0.5f); }

    FileSystem m_files;
    std::unique_ptr<Resource> m_resource;
    std::unique_ptr<Renderer> m_renderer;
    RecordingWindowManager m_screen;
    FakeInputManager m_input;
    DialogManager m_dialogs;
    MultiLineText m_lines;
    FastList<URLInfo*> m_links;
    float m_width = 0.0f;
    std::vector<Colour> m_pixels;
};

// The link lit a frame earlier is not under the mouse now: a click beside
// it opens nothing.
TEST_F(CodexLinksGlTest, OnlyTheLinkUnderTheMouseNowIsLitAndOpensOnAClick)
{
    Write(U"Four[url=http://a.example/]link text[/url] and more", 240.0f);
    ASSERT_EQ(m_links.Size(), 1);
    ASSERT_EQ(m_lines.NumLines(), 1);
    const float onLink = CharacterX(8);
    const float beside = CharacterX(1);

    EXPECT_EQ(Draw(onLink, LineMiddle(0), false), nullptr);
    EXPECT_TRUE(m_links[0]->m_highlighted);
    EXPECT_TRUE(LitAt(onLink, LineMiddle(0)));

    EXPECT_EQ(Draw(beside, LineMiddle(0), true), nullptr);
    EXPECT_FALSE(m_links[0]->m_highlighted);
    EXPECT_FALSE(LitAt(onLink, LineMiddle(0)));
    EXPECT_TRUE(m_screen.m_websites.empty());

    EXPECT_EQ(Draw(onLink, LineMiddle(0), true), m_links[0]);
    EXPECT_EQ(m_screen.m_websites, std::vector<std::string>{"http://a.example/"});
}

TEST_F(CodexLinksGlTest, ALinkOverTwoLinesIsLitOnBothWhileTheMouseIsOverEither)
{
    Write(U"aaaa bbbb [url=B]cccc dddd eeee[/url]", 150.0f);
    ASSERT_EQ(m_lines.NumLines(), 2) << LStringToString(m_lines.GetLine(0));
    const int firstLineLength = static_cast<int>(m_lines.GetLine(0).size());
    ASSERT_LT(m_links[0]->m_start + 1, firstLineLength);
    const float firstLine = CharacterX(m_links[0]->m_start);
    const float secondLine = CharacterX(0);

    for (int line : {0, 1})
    {
        SCOPED_TRACE(line);
        Draw(line == 0 ? firstLine : secondLine, LineMiddle(line), false);
        EXPECT_TRUE(LitAt(firstLine, LineMiddle(0)));
        EXPECT_TRUE(LitAt(secondLine, LineMiddle(1)));
    }
}

}  // namespace
