/*
 * Tests the campaign's unlock system: name lookups, grants with range checks, switching world
 * systems on, and the notice that shows new unlocks as cards with a chime and a dismiss button.
 * The fixture builds an App with a 10 x 10 world, an English language table and a recording sound
 * system in which the only defined event is the campaign's UnlockGranted chime. The campaign and
 * its unlocks both read the shared test clock. Frames moves that clock forward, steps input,
 * updates and renders the campaign; the recording screen is cleared before each render, so Drawn
 * sees only the last frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "campaign_screen.h"
#include "campaign_test_clock.h"
#include "render/multi_line_text.h"
#include "render/sprite_bank.h"
#include "repository_world.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "sound/sound_fixture.h"
#include "text/language_table.h"
#include "unlock_system.h"
#include "world/material_library.h"
#include "world/world.h"

// The campaign's unlocks and their notice, on the game's data and a
// recording screen, on frames of 1/30 s of the test's clock.
namespace
{

// Thirty frames make one second of test time, so Frames(30) covers the one-second delay before a
// card chimes.
constexpr double kFrameSeconds = 1.0 / 30.0;
// Alias of the clock's static time, so Frames can move it directly.
double& s_now = CampaignTestClock::s_now;
// Drawn matches colours exactly, alpha included, so these must equal what the notice draws for
// card outlines and the dismiss button.
const Colour kCardOutline(255, 255, 255, 200);
const Colour kButtonFill(30, 30, 60, 255);

class UnlockSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset so that a grant made before any frame carries kStart as its time.
        s_now = CampaignTestClock::kStart;
        m_language.Load("data/language/english.txt", false);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("chime", 1, 1000, 1000);
        // Blueprints are cleared first so that Chimes counts only the unlock event defined next.
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Campaign\n EVENT UnlockGranted\n  SOUNDNAME chime\n END\nEND\n");
        m_app.m_campaign = new Campaign("Test");
        m_app.m_campaign->m_clock = CampaignTestClock::Now;
        // Unlocks() reaches through m_campaign, so the campaign must exist before this line.
        Unlocks().m_clock = CampaignTestClock::Now;
        // No picture cache: the speaking adviser's portrait would need a display.
        g_resource = nullptr;
    }

    void TearDown() override
    {
        // The unlocks are a member of the campaign and go with it.
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
        m_sound.Stop();
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    UnlockSystem& Unlocks() { return m_app.m_campaign->m_unlocks; }

    void SetScreen(int width, int height)
    {
        m_screen.m_window.m_screenW = width;
        m_screen.m_window.m_screenH = height;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            s_now += kFrameSeconds;
            m_screen.m_input.Advance();
            // The step is zero because the campaign and unlocks take time from the test clock, not
            // from this argument.
            TheCampaign().Update(0.0f);
            // Without this clear, shapes from earlier frames would add to every count taken
            // through Drawn.
            m_screen.m_renderer.m_shapes.clear();
            TheCampaign().Render();
        }
    }
    std::vector<Shape> Drawn(Shape::Kind kind, const Colour& colour) const
    {
        std::vector<Shape> found;
        for (const Shape& shape : m_screen.m_renderer.m_shapes)
            if (shape.kind == kind && shape.colour == colour)
                found.push_back(shape);
        return found;
    }
    // Cards of the items 0 .. count - 1 of the objects.
    void GrantObjects(int count)
    {
        // Indices already granted add no card, so GrantObjects(5) followed by GrantObjects(40)
        // leaves 40 cards, not 45.
        for (int i = 0; i < count; ++i)
            Unlocks().GrantUnlock(UnlockSystem::TypeObject, i);
    }

    // The interface's and the objects' sprites over a blank atlas, so that
    // pictures are drawn.
    void LoadSprites()
    {
        // Both banks get the same blank atlas; PictureName reads only sprite names, not pixels.
        m_app.m_interface.m_spriteBank.LoadImage(&m_atlas, kAtlasCells, kAtlasCells);
        m_app.m_interface.m_spriteBank.Load("interface");
        m_app.m_worldRenderer.LoadSpriteBanks();
        m_app.m_worldRenderer.GetObjectSprites().LoadImage(&m_atlas, kAtlasCells, kAtlasCells);
    }
    static std::string PictureName(int type, int index)
    {
        const UnlockSystem::CardPicture picture = UnlockSystem::GetCardPicture(type, index);
        // An empty name stands for a card with no picture, which is also the result when no bank
        // is loaded.
        return picture.bank ? picture.bank->GetSprite(picture.sprite).m_name : "";
    }

    // Counts the campaign's UnlockGranted sounds, the one event the fixture defines.
    static int Chimes() { return g_soundSystem->NumInstances(SoundObjectId(), "_Campaign UnlockGranted"); }

    App m_app;
    RepositoryWorld m_world{m_app, 10, 10};
    LanguageTable m_language;
    CampaignScreen m_screen{m_language};
    TestGame m_game;
    RecordingSoundSystem m_sound;
    static constexpr int kAtlasCells = 128;
    // m_atlas keeps a pointer to m_pixels, so m_pixels is declared first and is destroyed after
    // it.
    Bitmap m_pixels{64, 64};
    Image m_atlas{&m_pixels};
};

TEST_F(UnlockSystemTest, NamesAndNumbersMatchExactly)
{
    EXPECT_EQ(UnlockSystem::GetUnlockType("Room"), UnlockSystem::TypeRoom);
    // Type names are case sensitive: "object" does not match.
    EXPECT_EQ(UnlockSystem::GetUnlockType("object"), -1);
    EXPECT_EQ(UnlockSystem::GetUnlockObjectType(UnlockSystem::TypeObject, "Bed"),
              MaterialLibrary::LookupObjectId("Bed"));
    // Type 4 is past the last type, so any name gives -1.
    EXPECT_EQ(UnlockSystem::GetUnlockObjectType(4, "Bed"), -1);
    EXPECT_EQ(UnlockSystem::GetUnlockObjectType(UnlockSystem::TypeSystem, "Reports"), UnlockSystem::SpecialReports);
    EXPECT_EQ(UnlockSystem::GetUnlockObjectType(UnlockSystem::TypeRoom, "Execution"), MaterialLibrary::ZoneExecution);
    EXPECT_EQ(UnlockSystem::GetUnlockTypeName(4), "");
    EXPECT_EQ(UnlockSystem::GetSpecialUnlockName(5), "");
    EXPECT_EQ(UnlockSystem::GetSpecialUnlockNameTranslated(UnlockSystem::SpecialOfficerSafety),
              MakeLString("Officer safety"));
}

TEST_F(UnlockSystemTest, AGrantSetsItsFlagAndAddsOneCardOnlyTheFirstTime)
{
    const int bed = MaterialLibrary::LookupObjectId("Bed");
    EXPECT_FALSE(Unlocks().IsUnlocked(UnlockSystem::TypeObject, bed));
    Unlocks().GrantUnlock(UnlockSystem::TypeObject, bed);
    Unlocks().GrantUnlock(UnlockSystem::TypeObject, bed);
    EXPECT_TRUE(Unlocks().IsUnlocked(UnlockSystem::TypeObject, bed));
    ASSERT_EQ(Unlocks().m_recentUnlocks.Size(), 1);
    // No frame has run yet, so the card's time is still kStart.
    EXPECT_EQ(Unlocks().m_recentUnlocks[0]->m_time, CampaignTestClock::kStart);

    // Out of range: ignored and read as locked.
    for (auto [type, index] : {std::pair{-1, 0}, {4, 0}, {0, MaterialLibrary::NumObjectTypes}, {1, 32}, {2, 21},
                               {3, 5}, {3, -1}})
    {
        // Each pair lies just outside a type's range or is negative; the grant must neither set a
        // flag nor add a card.
        Unlocks().GrantUnlock(type, index);
        EXPECT_FALSE(Unlocks().IsUnlocked(type, index)) << type << " " << index;
    }
    EXPECT_EQ(Unlocks().m_recentUnlocks.Size(), 1);
    // The single valid grant above started the notice, which counts as a cutscene.
    EXPECT_TRUE(TheCampaign().InCutscene());

    // A new campaign starts with everything locked.
    delete m_app.m_campaign;
    m_app.m_campaign = new Campaign("Test");
    EXPECT_FALSE(Unlocks().IsUnlocked(UnlockSystem::TypeObject, bed));
    EXPECT_FALSE(Unlocks().UnlocksOnScreen());
}

TEST_F(UnlockSystemTest, ElectricityAndFoodSwitchTheWorldOnWhenThereIsOne)
{
    World& world = *m_app.m_world;
    world.m_enabledElectricity = false;
    world.m_enabledFood = false;
    Unlocks().GrantUnlock(UnlockSystem::TypeSystem, UnlockSystem::SpecialElectricity);
    EXPECT_TRUE(world.m_enabledElectricity);
    EXPECT_FALSE(world.m_enabledFood);
    Unlocks().GrantUnlock(UnlockSystem::TypeSystem, UnlockSystem::SpecialFood);
    EXPECT_TRUE(world.m_enabledFood);

    World* kept = m_app.m_world;
    // With no world, a grant must still set its flag and skip switching systems on; the pointer is
    // restored so the fixture tears down its own world.
    m_app.m_world = nullptr;
    UnlockSystem worldless;
    worldless.GrantUnlock(UnlockSystem::TypeSystem, UnlockSystem::SpecialElectricity);
    EXPECT_TRUE(worldless.IsUnlocked(UnlockSystem::TypeSystem, UnlockSystem::SpecialElectricity));
    m_app.m_world = kept;
}

TEST_F(UnlockSystemTest, TheNoticeHoldsAllButUnlocksUntilDismissedAndChimesOncePerCard)
{
    TheCampaign().Queue_Unlock(UnlockSystem::TypeRoom, MaterialLibrary::ZoneExecution);
    TheCampaign().Queue_Unlock(UnlockSystem::TypeObject, MaterialLibrary::LookupObjectId("ElectricChair"));
    TheCampaign().Queue_Unlock(UnlockSystem::TypeSystem, UnlockSystem::SpecialReports);
    TheCampaign().Queue_AdviserSay(1, "deathrow_warden_1");
    // After ten frames the three unlocks are on screen, and the adviser's line waits in the queue
    // until the notice is dismissed.
    Frames(10);
    EXPECT_EQ(Unlocks().m_recentUnlocks.Size(), 3);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 1);
    EXPECT_EQ(TheCampaign().m_speech, nullptr);
    EXPECT_EQ(Drawn(Shape::KindRect, kCardOutline).size(), 3u);
    EXPECT_EQ(Chimes(), 0);

    // A second after each card's arrival, one chime each, and no more.
    Frames(30);
    // Forty frames are 1.33 s, past each card's one-second delay; the further thirty frames must
    // add no chime.
    EXPECT_EQ(Chimes(), 3);
    Frames(30);
    EXPECT_EQ(Chimes(), 3);
    EXPECT_EQ(TheCampaign().m_queue.Size(), 1);

    const std::vector<Shape> button = Drawn(Shape::KindRectFill, kButtonFill);
    ASSERT_EQ(button.size(), 1u);
    EXPECT_FLOAT_EQ(button[0].from.y, 0.8f * CampaignScreen::kHeight);
    // A shape's to holds its size, so from plus half of to is the button's centre.
    m_screen.m_input.m_mouseX = static_cast<int>(button[0].from.x + button[0].to.x / 2.0f);
    m_screen.m_input.m_mouseY = static_cast<int>(button[0].from.y + button[0].to.y / 2.0f);
    m_screen.m_input.m_lmb = true;
    Frames(1);
    m_screen.m_input.m_lmb = false;
    // One click clears the cards; the queued speech starts only on the next frame.
    EXPECT_FALSE(Unlocks().UnlocksOnScreen());
    Frames(1);
    EXPECT_NE(TheCampaign().m_speech, nullptr);
}

TEST_F(UnlockSystemTest, ACardShowsItsRoomsIconOrItsObjectsSpriteInsideItsSquare)
{
    const int chair = MaterialLibrary::LookupObjectId("ElectricChair");
    // Without pictures loaded there are none to show.
    EXPECT_EQ(PictureName(UnlockSystem::TypeObject, chair), "");

    LoadSprites();
    EXPECT_EQ(PictureName(UnlockSystem::TypeRoom, MaterialLibrary::ZoneExecution), "RoomExecution");
    EXPECT_EQ(PictureName(UnlockSystem::TypeObject, chair), "ElectricChair");
    EXPECT_EQ(PictureName(UnlockSystem::TypeSystem, UnlockSystem::SpecialReports), "");
    EXPECT_EQ(PictureName(UnlockSystem::TypeRoom, MaterialLibrary::NumZones), "");

    Unlocks().GrantUnlock(UnlockSystem::TypeRoom, MaterialLibrary::ZoneExecution);
    Unlocks().GrantUnlock(UnlockSystem::TypeObject, chair);
    Unlocks().GrantUnlock(UnlockSystem::TypeSystem, UnlockSystem::SpecialReports);
    // Blits are not cleared by Frames, so clearing them here leaves only the 40th frame's
    // pictures.
    Frames(39);
    m_screen.m_renderer.m_blits.clear();
    Frames(1);
    const std::vector<Shape> squares = Drawn(Shape::KindRectFill, Black);
    ASSERT_EQ(squares.size(), 3u);
    // One picture in each of the first two squares, a tenth of the side in
    // from its edges; the system's square stays black.
    const std::vector<RecordedBlit>& blits = m_screen.m_renderer.m_blits;
    ASSERT_EQ(blits.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const Shape& square = squares[i];
        const RecordedBlit& blit = blits[i];
        // For a square of side 100 the inset is 10 and the picture is 80 across, starting 10 in
        // from the corner.
        const float inset = 0.1f * square.to.x;
        EXPECT_NEAR(blit.at.x, square.from.x + inset, 1e-3f) << i;
        EXPECT_NEAR(blit.at.y, square.from.y + inset, 1e-3f) << i;
        EXPECT_NEAR(blit.size.x, square.to.x - 2.0f * inset, 1e-3f) << i;
        EXPECT_NEAR(blit.size.y, square.to.y - 2.0f * inset, 1e-3f) << i;
    }
}

TEST_F(UnlockSystemTest, CardsShrinkToShareTheRowButKeepAPositiveSize)
{
    SetScreen(1024, 768);
    GrantObjects(5);
    Frames(40);
    std::vector<Shape> cards = Drawn(Shape::KindRect, kCardOutline);
    ASSERT_EQ(cards.size(), 5u);
    // Each card leaves a gap of 0.2 x 192 = 38.4; five gaps take 192 of 1024, leaving 832, or
    // 166.4 per card.
    EXPECT_FLOAT_EQ(cards[0].to.x, (1024.0f - 5 * 0.2f * 192.0f) / 5.0f);
    EXPECT_NEAR(cards[0].to.x, 166.4f, 1e-3f);

    // So many that the shared width would go negative: the captions still
    // wrap, at a width below a letter's.
    GrantObjects(40);
    Frames(40);
    cards = Drawn(Shape::KindRect, kCardOutline);
    ASSERT_EQ(cards.size(), 40u);
    for (const Shape& card : cards)
    {
        // Forty cards would make the shared width negative; it is held at one pixel or more.
        EXPECT_GE(card.to.x, 1.0f);
        EXPECT_GT(card.to.y, 0.0f);
    }
    for (int i = 0; i < Unlocks().m_recentUnlocks.Size(); ++i)
        EXPECT_GT(Unlocks().m_recentUnlocks[i]->m_caption->NumLines(), 0);
}

}  // namespace
