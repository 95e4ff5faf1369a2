#include <gtest/gtest.h>

#include "sound_fixture.h"
#include "sound/sound_system.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world_fixture.h"

namespace
{

constexpr const char* kPrisonerSounds =
    "OBJECT Prisoner\n"
    " EVENT StartUrinate\n  SOUNDNAME drip\n  LOOPTYPE 1\n END\n"
    " EVENT FinishUrinate\n  SOUNDNAME drip\n END\n"
    " EVENT StartSoilSuit\n  SOUNDNAME drip\n  LOOPTYPE 1\n END\n"
    "END\n";

// A prisoner in a world with a sound system that plays his action sounds.
class NeedsSoundTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("drip", 1, 1000, 1000);
        // The test's own design alone: the shipped one gives every action a
        // sound, and the test needs one that plays nothing.
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), kPrisonerSounds);

        m_prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        m_game.Place(m_prisoner->GetSoundObjectId(), "Prisoner", Vector3(5.5f, 5.5f, 0.0f));
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        m_sound.Stop();
    }

    // Starts the action's sound as its first frame would, however soon
    // after the last start sound.
    int Start(int action)
    {
        m_prisoner->m_needs.m_action = action;
        m_prisoner->m_needs.m_lastStartSound = -1.0e9;
        return m_prisoner->m_needs.TriggerSound(true);
    }

    TestGame m_game;
    RecordingSoundSystem m_sound;
    Prisoner* m_prisoner = nullptr;
};

TEST_F(NeedsSoundTest, FinishedActionLeavesTheNextActionItsStartSound)
{
    NeedsSystem& needs = m_prisoner->m_needs;
    const int wetting = Start(NeedsSystem::ActionUrinate);
    ASSERT_GE(wetting, 0);
    EXPECT_EQ(needs.m_soundHandle, wetting);
    // While the action goes on, its sound is not started again.
    EXPECT_EQ(Start(NeedsSystem::ActionUrinate), wetting);

    needs.ClearAction();
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(wetting));
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Prisoner FinishUrinate") +
                  g_soundSystem->NumInstances(m_prisoner->GetSoundObjectId(), "Prisoner FinishUrinate"),
              1);
    EXPECT_EQ(needs.m_soundHandle, -1);

    const int soiling = Start(NeedsSystem::ActionSoilSuit);
    EXPECT_GE(soiling, 0);
    EXPECT_NE(soiling, wetting);
    EXPECT_EQ(needs.m_soundHandle, soiling);

    // A start that plays nothing is not tried again until the action ends.
    needs.ClearAction();
    EXPECT_EQ(Start(NeedsSystem::ActionEat), -1);
    EXPECT_EQ(needs.m_soundHandle, NeedsSystem::FailedSoundHandle);
}

} // namespace
