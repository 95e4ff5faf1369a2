/*
 * Checks that SoundObjectId is valid and compares equal as expected. Also checks the defaults of
 * the base SoundSystemInterface: only the _Interface type and its three events are known, and the
 * camera, object and property queries fail.
 */
#include <gtest/gtest.h>

#include "math/vector3.h"
#include "sound/sound_object_id.h"
#include "sound/sound_system_interface.h"

namespace
{

TEST(SoundObjectIdTest, ValidOnlyWithNeitherPartMinusOne)
{
    EXPECT_FALSE(SoundObjectId().IsValid());
    EXPECT_FALSE(SoundObjectId(5, -1).IsValid());
    EXPECT_FALSE(SoundObjectId(-1, 3).IsValid());
    EXPECT_TRUE(SoundObjectId(0, 0).IsValid());
    // Only -1 makes a part invalid; other negative values still count as valid.
    EXPECT_TRUE(SoundObjectId(-10, -12).IsValid());
    EXPECT_TRUE(SoundObjectId(2, 7) == SoundObjectId(2, 7));
    EXPECT_FALSE(SoundObjectId(2, 7) == SoundObjectId(2, 8));
}

TEST(SoundObjectIdTest, BaseInterfaceKnowsOnlyTheInterfaceEvents)
{
    SoundSystemInterface game;
    EXPECT_EQ(game.GetObjectTypeName(0), "_Interface");
    EXPECT_EQ(game.GetObjectTypeName(1), "");
    EXPECT_EQ(game.GetObjectTypeName(-1), "");
    LList<std::string> events;
    // The type name is matched with its case, so the lower-case form finds no events.
    game.ListObjectEvents(events, "_interface");
    EXPECT_EQ(events.Size(), 0);
    game.ListObjectEvents(events, "_Interface");
    ASSERT_EQ(events.Size(), 3);
    EXPECT_EQ(events.GetData(2), "Cancel");

    Vector3 pos(1, 2, 3);
    Vector3 vel;
    // A failed camera query leaves pos as it was.
    EXPECT_FALSE(game.GetCameraPosition(pos, vel, vel, vel));
    EXPECT_FLOAT_EQ(pos.y, 2.0f);
    EXPECT_FALSE(game.DoesObjectExist(SoundObjectId(0, 0)));
    EXPECT_EQ(game.GetObjectType(SoundObjectId(0, 0)), "");
    float low = 5;
    float high = 5;
    EXPECT_FALSE(game.GetPropertyRange("CrowdSize", low, high));
    // GetPropertyRange fails but still writes both bounds: starting from 5 and 5, they come back
    // summing to 0.
    EXPECT_FLOAT_EQ(low + high, 0.0f);
}

}  // namespace
