#include <gtest/gtest.h>

#include "object_list_fixture.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/facilities/electrical.h"

// How the object pass shows electrical objects, without a window: which of
// them the Utilities mode lists, and when their drawing is made again.
namespace
{

class PowerObjectsTest : public ObjectListFixture
{
protected:
    // One frame of the object pass; how many drawings it made again.
    int Rebuilt()
    {
        Renderer().BeginFrame();
        Renderer().BuildVisibleObjectList();
        Renderer().UpdateObjectBatch();
        return Renderer().m_frameStats.m_objectCachesRebuilt;
    }

    int DrawnVertexes(const WorldObject* object)
    {
        return Renderer().GetRenderCache(object->m_id.m_index)->m_vertexArray->GetNumVertexes();
    }
};

TEST_F(PowerObjectsTest, TheUtilitiesModeListsAppliancesOnlyUnderTheElectricityOverlay)
{
    WorldObject* cooker = Place(WorldObject::TypeCooker, 4.5f, 4.5f);
    WorldObject* station = Place(WorldObject::TypePowerStation, 10.0f, 4.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 4.5f, 8.5f);
    struct Case
    {
        int m_mode;
        bool m_electricityOverlay;
        bool m_cookerListed;
        bool m_stationListed;
        bool m_bedListed;
    };
    const Case cases[] = {
        {Interface::ModeUtilities, true, true, true, false},
        {Interface::ModeUtilities, false, false, true, false},
        {Interface::ModeObjects, false, true, true, true},
        {Interface::ModeObjects, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        EnterMode(c.m_mode);
        Renderer().m_electricityOverlay = c.m_electricityOverlay;
        SCOPED_TRACE(testing::Message() << "mode " << c.m_mode << ", overlay " << c.m_electricityOverlay);
        EXPECT_EQ(Listed(cooker), c.m_cookerListed);
        EXPECT_EQ(Listed(station), c.m_stationListed);
        EXPECT_EQ(Listed(bed), c.m_bedListed);
    }
}

TEST_F(PowerObjectsTest, ASwitchShowsItsStateAndItsIconOnlyInTheUtilitiesMode)
{
    auto* power = dynamic_cast<Electrical*>(Place(WorldObject::TypePowerSwitch, 4.5f, 4.5f));
    ASSERT_NE(power, nullptr);
    WorldObject* bed = Place(WorldObject::TypeBed, 8.5f, 8.5f);
    power->m_on = true;
    power->m_powered = true;
    EXPECT_EQ(Rebuilt(), 2);
    EXPECT_EQ(Rebuilt(), 0);
    int plain = DrawnVertexes(power);
    ASSERT_GT(plain, 0);

    // Its frame follows whether it runs, which moves no change key.
    power->m_on = false;
    EXPECT_EQ(Rebuilt(), 1);
    power->m_powered = false;
    EXPECT_EQ(Rebuilt(), 1);

    // The Utilities mode adds the switch icon, to switches alone.
    Renderer().m_electricityOverlay = true;
    EnterMode(Interface::ModeUtilities);
    Renderer().BuildVisibleObjectList();
    EXPECT_EQ(Rebuilt(), 1) << "the switch again, and nothing else";
    EXPECT_EQ(DrawnVertexes(power), 2 * plain);
    power->m_switch = false;
    EXPECT_EQ(Rebuilt(), 1);
    EnterMode(Interface::ModeObjects);
    EXPECT_EQ(Rebuilt(), 1);
    EXPECT_EQ(DrawnVertexes(power), plain);
    EXPECT_GT(DrawnVertexes(bed), 0);
}

}  // namespace
