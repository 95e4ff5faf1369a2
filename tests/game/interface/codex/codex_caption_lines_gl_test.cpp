#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "renderer_gl_fixture.h"
#include "startup.h"
#include "text/language_table.h"
#include "text/lstring.h"

// The caption lines of the book's shipped pages, measured in the game's own
// font at the size the pages write them: each caption's text ends before
// the controls of its row begin, so no caption runs under its control.
namespace
{

// A caption line's text starts past the indent and a bullet as wide as the
// line is high.
constexpr float kCaptionIndent = 11.0f;

// The pages whose drawing writes caption lines: on each, every component
// whose name ends in "Caption" is one.
const char* const kCaptionPages[] = {"codex-optionsgraphics.txt", "codex-optionssound.txt",
                                     "codex-optionsgameplay.txt", "codex-timelapse.txt", "codex-new.txt"};

// A component's box in the layout window's pixels.
struct Box
{
    const DialogComponentBlueprint* component;
    float x, y, w, h;

    bool SharesRowWith(const Box& other) const { return y < other.y + other.h && other.y < y + h; }
};

Box BoxOf(const DialogComponentBlueprint* component, const DialogBlueprint& layout)
{
    return {component, component->m_x.GetPosition(layout.m_width), component->m_y.GetPosition(layout.m_height),
            component->m_width.GetPosition(layout.m_width), component->m_height.GetPosition(layout.m_height)};
}

class CaptionLinesGlTest : public RendererGlFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        RendererGlFixture::SetUp();
        SetupFonts();
        m_english.Load("data/language/english.txt", false);
    }

    LanguageTable m_english;
};

TEST_P(CaptionLinesGlTest, EveryCaptionEndsBeforeTheControlsOfItsRow)
{
    DialogBlueprint layout;
    ASSERT_TRUE(layout.LoadBlueprint(GetParam()));
    std::vector<Box> boxes;
    for (int i = 0; i < layout.m_components.Size(); ++i)
        boxes.push_back(BoxOf(layout.m_components[i], layout));

    int captions = 0;
    for (const Box& caption : boxes)
    {
        const std::string& name = caption.component->m_name;
        if (!name.ends_with("Caption"))
            continue;
        ++captions;
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_english.DoesPhraseExist(caption.component->m_caption)) << caption.component->m_caption;
        const LString phrase = m_english.LookupPhrase(caption.component->m_caption);
        const float textWidth = g_renderer->TextWidth(phrase, caption.h);
        // A font that failed to load would measure nothing and pass anything.
        ASSERT_GT(textWidth, caption.h) << LStringToString(phrase);
        const float end = caption.x + kCaptionIndent + caption.h + textWidth;
        for (const Box& control : boxes)
        {
            if (control.component == caption.component || control.x <= caption.x || !caption.SharesRowWith(control))
                continue;
            EXPECT_LT(end, control.x) << '"' << LStringToString(phrase) << "\" at size " << caption.h
                                      << " runs under " << control.component->m_name;
        }
    }
    EXPECT_GT(captions, 0);
}

INSTANTIATE_TEST_SUITE_P(BookPages, CaptionLinesGlTest, ::testing::ValuesIn(kCaptionPages));

}  // namespace
