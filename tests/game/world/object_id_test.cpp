/*
 * Tests ObjectId, a pair of slot index and serial that is valid only when both are non-negative,
 * with serials drawn from the program-wide counter s_nextUniqueId. CreateId draws the next serial
 * and wraps to 0 after INT_MAX, ReserveUniqueId moves the counter past a serial read from a save,
 * and ValidateCounter resets a negative counter read from a file. RegisterData stores the index as
 * "<name>.i" and the serial as "<name>.u" in a DataRegistry. The fixture saves and restores the
 * counter because every test changes it.
 */
#include <climits>

#include <gtest/gtest.h>

#include "data_registry.h"
#include "tosser/directory.h"
#include "world/object_id.h"

namespace
{
// Restores the program-wide id counter after each test.
class ObjectIdTest : public ::testing::Test
{
protected:
    // The counter is static, so without this a test's value would carry into the next test.
    void SetUp() override { m_savedCounter = ObjectId::s_nextUniqueId; }
    void TearDown() override { ObjectId::s_nextUniqueId = m_savedCounter; }

    int m_savedCounter = 0;
};

TEST_F(ObjectIdTest, EqualityIsStrict)
{
    struct Case
    {
        ObjectId a;
        ObjectId b;
        bool equal;
    };
    // Two ids are equal only when both are valid and both fields match, so (0,0) counts as valid.
    const Case cases[] = {
        {ObjectId(), ObjectId(), false},
        {ObjectId(5, -1), ObjectId(5, -1), false},
        {ObjectId(-1, 7), ObjectId(-1, 7), false},
        {ObjectId(5, 7), ObjectId(5, 7), true},
        {ObjectId(5, 7), ObjectId(5, 8), false},
        {ObjectId(5, 7), ObjectId(6, 7), false},
        {ObjectId(0, 0), ObjectId(0, 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.a.m_index << "," << c.a.m_uniqueId << ") vs (" << c.b.m_index
                                        << "," << c.b.m_uniqueId << ")");
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // An invalid id is not even equal to itself.
        EXPECT_EQ(c.a == c.a, c.a.IsValid());
    }
}

TEST_F(ObjectIdTest, CreateIdDrawsSerialsInOrder)
{
    // Starting at 0 makes the drawn serials predictable.
    ObjectId::s_nextUniqueId = 0;
    ObjectId first;
    ObjectId second;
    first.CreateId(3);
    second.CreateId(9);
    EXPECT_EQ(first.m_uniqueId, 0);
    EXPECT_EQ(first.m_index, 3);
    EXPECT_EQ(second.m_uniqueId, 1);
    EXPECT_EQ(ObjectId::s_nextUniqueId, 2);
    second.SetInvalid();
    EXPECT_FALSE(second.IsValid());
}

TEST_F(ObjectIdTest, ExhaustedCounterNeverHandsOutAnInvalidSerial)
{
    // At INT_MAX the serial is still handed out, then the counter wraps to 0 instead of going
    // negative.
    ObjectId::s_nextUniqueId = INT_MAX;
    ObjectId last;
    ObjectId next;
    last.CreateId(0);
    next.CreateId(1);
    EXPECT_EQ(last.m_uniqueId, INT_MAX);
    EXPECT_TRUE(next.IsValid());
    EXPECT_EQ(next.m_uniqueId, 0);
}

// Registers index then serial, writes an id and reads it back into a fresh one.
TEST_F(ObjectIdTest, RegistersIndexThenSerialAndWritesOnlyChanges)
{
    ObjectId id;
    DataRegistry registry;
    id.RegisterData(registry, "Entity");
    ASSERT_EQ(registry.NumItems(), 2);
    EXPECT_EQ(registry.GetItemAt(0)->Name(), "Entity.i");
    EXPECT_EQ(registry.GetItemAt(1)->Name(), "Entity.u");

    id = ObjectId(4, 12);
    Directory written;
    registry.Write(&written, true);
    EXPECT_EQ(written.GetDataInt("Entity.i"), 4);
    EXPECT_EQ(written.GetDataInt("Entity.u"), 12);

    ObjectId read;
    DataRegistry readRegistry;
    read.RegisterData(readRegistry, "Entity");
    readRegistry.Read(&written);
    EXPECT_TRUE(read == id);

    // After the serial is set to -1, a new write keeps the index but leaves the serial out.
    id.m_uniqueId = -1;
    Directory partial;
    registry.Write(&partial, true);
    EXPECT_NE(partial.GetData("Entity.i"), nullptr);
    EXPECT_EQ(partial.GetData("Entity.u"), nullptr);
}

TEST_F(ObjectIdTest, CounterMovesPastEverySerialReadBack)
{
    struct Case
    {
        int counter;
        int serialRead;
        int expected;
    };
    // The counter ends one past the serial read unless it is already beyond it; -1 leaves it
    // alone, and INT_MAX wraps it to 0.
    const Case cases[] = {
        {0, 41, 42},   // a saved serial above the counter
        {50, 41, 50},  // already past it
        {50, 50, 51},  // equal: the next id must differ
        {7, -1, 7},    // no serial
        {7, INT_MAX, 0},
    };
    for (const Case& c : cases)
    {
        ObjectId::s_nextUniqueId = c.counter;
        ObjectId::ReserveUniqueId(c.serialRead);
        EXPECT_EQ(ObjectId::s_nextUniqueId, c.expected) << c.counter << " after " << c.serialRead;
    }
}

// A negative counter read from a file becomes 0 once validated; a positive one such as 90 stays.
TEST_F(ObjectIdTest, CounterReadFromAFileStaysUsable)
{
    DataRegistry registry;
    ObjectId::s_nextUniqueId = 3;
    ObjectId::RegisterStaticData(registry, "ObjectId.next");
    Directory saved;
    saved.CreateData("ObjectId.next", -5);
    registry.Read(&saved);
    ObjectId::ValidateCounter();
    EXPECT_EQ(ObjectId::s_nextUniqueId, 0);

    saved.GetData("ObjectId.next")->SetData(90);
    registry.Read(&saved);
    ObjectId::ValidateCounter();
    EXPECT_EQ(ObjectId::s_nextUniqueId, 90);
}
}  // namespace
