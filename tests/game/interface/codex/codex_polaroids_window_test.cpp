#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "dialog/components/icon_box.h"
#include "interface/codex/codex_polaroids_window.h"
#include "world/polaroid.h"
#include "world/polaroid_system.h"
#include "world/world.h"

// The gallery of story photos over a list of sixty: every third one found
// from the start, the rest waiting, more of them than the gallery shows at
// once.
namespace
{

constexpr int kPhotos = 60;
// Found in the world in the tests, low in the list so that the gallery must
// scroll to show it.
constexpr int kFoundPhoto = 58;
constexpr const char* kBlankCard = "polaroids/blank.png";

std::string PhotoName(int i)
{
    return "polaroids/photo" + std::to_string(100 + i) + ".png";
}

class GalleryTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        PolaroidSystem::s_polaroids.clear();
        for (int i = 0; i < kPhotos; ++i)
        {
            auto* tracker = new PolaroidTracker(PhotoName(i), 0, nullptr);
            if (i % 3 == 0)
                tracker->m_status = PolaroidTracker::StatusUnlocked;
            PolaroidSystem::AddPolaroidTracker(tracker);
        }
        PolaroidSystem::s_latestUnlock = -1;
        m_recorder.m_glyphWidth = 0.5f;
    }
    void TearDown() override
    {
        CodexWindow::CloseCodex();
        m_dialogs->Update();
        BookFixture::TearDown();
        PolaroidSystem::BuildPolaroidList("data/");
    }

    // The player picks up the photo lying in the world.
    void FindInTheWorld(int index)
    {
        auto* photo = static_cast<Polaroid*>(Place(WorldObject::TypePolaroid, 90.5f, 80.5f));
        photo->m_polaroidIndex = index;
        PolaroidSystem::NotifyPlaced(index);
        Ui().SelectObject(photo->m_id, true);
    }
    // From the main menu, as the player would turn to it.
    CodexPolaroidsWindow* OpenGallery()
    {
        CodexWindow::PushCodexScreen(CodexScreenMain);
        CodexWindow::PushCodexScreen(CodexScreenPolaroids);
        return dynamic_cast<CodexPolaroidsWindow*>(Book());
    }
    // Back to the main menu; the gallery's window goes at the next update.
    void LeaveGallery()
    {
        TapEscape();
        ASSERT_NE(Book(), nullptr);
        ASSERT_EQ(Book()->m_screenId, CodexScreenMain);
    }
    IconBox& Icons() { return *dynamic_cast<IconBox*>(Book()->GetComponent("List")); }

    // One frame of the dialogs drawn into the recorder.
    void Draw() { DrawOn(m_recorder); }
    int CountTexts(const std::string& text) const
    {
        int count = 0;
        for (const RecordedText& recorded : m_recorder.m_texts)
            count += recorded.text == text;
        return count;
    }
    // Where the icon lies on the screen as the box last drew it.
    Vector2 IconOnScreen(int index)
    {
        const IconBox& icons = Icons();
        const IconBoxItem& icon = *icons.m_icons[index];
        return Vector2(Book()->m_x + icons.m_x + icon.m_x - icons.m_scrollX,
                       Book()->m_y + icons.m_y + icon.m_y - icons.m_scrollY);
    }
    // The player's click on an icon: the box learns it is under the mouse
    // as it draws.
    void ClickIcon(int index)
    {
        Draw();
        const IconBoxItem& icon = *Icons().m_icons[index];
        const Vector2 at = IconOnScreen(index);
        MoveMouse(static_cast<int>(at.x + 0.5f * icon.m_w), static_cast<int>(at.y + 0.5f * icon.m_h));
        GameFrame();
        Draw();
        ClickHere();
    }

    RecordingRenderer m_recorder;
};

TEST_F(GalleryTest, APhotoFoundInTheWorldOpensTheGalleryAtItInViewAndNewOnce)
{
    FindInTheWorld(kFoundPhoto);
    CodexPolaroidsWindow* gallery = OpenGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->m_title, m_language.LookupPhrase("codex_polaroids"));
    ASSERT_EQ(gallery->m_entries.Size(), kPhotos);
    EXPECT_EQ(gallery->m_entries[kFoundPhoto]->m_image, "data/" + PhotoName(kFoundPhoto));
    EXPECT_FALSE(gallery->m_entries[kFoundPhoto]->m_locked);

    // Turning from the main menu builds the page twice, the second time at
    // the book's size: the photo stays chosen all the same.
    EXPECT_EQ(gallery->m_selected, kFoundPhoto);
    EXPECT_NE(gallery->m_thumbnail, nullptr);
    EXPECT_TRUE(Icons().m_icons[kFoundPhoto]->m_selected);
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, -1);

    Draw();
    const IconBox& icons = Icons();
    const IconBoxItem& icon = *icons.m_icons[kFoundPhoto];
    EXPECT_GT(icons.m_scrollY, 0.0f) << "the photo lies below the first rows";
    const Vector2 at = IconOnScreen(kFoundPhoto);
    EXPECT_GE(at.y, gallery->m_y + icons.m_y);
    EXPECT_LE(at.y + icon.m_h, gallery->m_y + icons.m_y + icons.m_h);
    EXPECT_EQ(CountTexts("NEW"), 1);
    const RecordedText* label = m_recorder.FindText("NEW");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour.m_r, 255);
    EXPECT_EQ(label->colour.m_g, 0);
    EXPECT_NEAR(label->at.y, at.y + 0.8f * icon.m_h, 0.5f);
    // The chosen photo's black outline.
    bool outlined = false;
    for (const Shape& shape : m_recorder.m_shapes)
        outlined |= shape.kind == Shape::KindRect && shape.colour.m_r == 0 && shape.colour.m_a == 255 &&
                    shape.width == 2.0f && std::abs(shape.from.x - (at.x - 1.0f)) < 0.5f &&
                    std::abs(shape.to.x - (icon.m_w + 2.0f)) < 0.5f;
    EXPECT_TRUE(outlined);

    // Leaving counts the photo as seen; the next visit chooses nothing.
    LeaveGallery();
    GameFrame();
    EXPECT_FALSE(PolaroidSystem::s_polaroids[kFoundPhoto]->m_unseen);
    CodexWindow::PushCodexScreen(CodexScreenPolaroids);
    EXPECT_EQ(Book()->m_selected, -1);
    Draw();
    EXPECT_EQ(CountTexts("NEW"), 0);
}

TEST_F(GalleryTest, LockedPhotosShowTheBlankCardAndCannotBeChosen)
{
    CodexPolaroidsWindow* gallery = OpenGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->m_selected, -1) << "nothing found since the world began";
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_EQ(Icons().m_icons[i]->m_image, i % 3 == 0 ? "data/" + PhotoName(i) : kBlankCard) << i;

    ClickIcon(3);
    EXPECT_EQ(Book()->m_selected, 3);
    ASSERT_NE(Book()->m_thumbnail, nullptr);
    ClickIcon(4);
    EXPECT_EQ(Book()->m_selected, 3) << "a blank card takes no click";
}

TEST_F(GalleryTest, CloseShutsTheWholeBookAndTheWorldRunsAgain)
{
    OpenGallery();
    ASSERT_EQ(CodexWindow::s_stack.Size(), 2);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);
    ClickOn(*Book()->GetComponent("Close"));
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    EXPECT_EQ(CodexWindow::s_stack.Size(), 0);
    EXPECT_EQ(m_world->m_gameSpeed, 1.0f);
}

// The found photos belong to the world's polaroid system: with no world
// there is nothing to open at and nothing to mark.
TEST_F(GalleryTest, WithoutAWorldTheGalleryOpensUnchosenAndMarksNothing)
{
    PolaroidSystem::UnlockPolaroid(kFoundPhoto);
    World* world = m_app.m_world;
    m_app.m_world = nullptr;
    CodexWindow::PushCodexScreen(CodexScreenPolaroids);
    ASSERT_NE(dynamic_cast<CodexPolaroidsWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_selected, -1);
    CodexWindow::CloseCodex();
    m_dialogs->Update();
    EXPECT_EQ(Book(), nullptr);
    m_app.m_world = world;

    EXPECT_TRUE(PolaroidSystem::s_polaroids[kFoundPhoto]->m_unseen);
    EXPECT_EQ(PolaroidSystem::s_latestUnlock, kFoundPhoto) << "kept for the gallery of a world";
}

}  // namespace
