/*
 * Places named objects in a world and switches the interface to the Deployment plan. For each tool
 * it collects the names of the objects the list fixture reports and compares them with the
 * expected set. A guard gets a station or an active patrol to tell stationed and patrolling guards
 * from idle ones, and a prisoner with a station counts as working. Objects not placed by name
 * appear as "type N", so a stray entry shows in the failure. Switching back to the Objects mode
 * must list every named object again.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "object_list_fixture.h"
#include "world/build_modes.h"
#include "world/people/guard.h"

// Which objects the Deployment plan lists for each of its tools, without a
// window: doors always, and beside them what the tool places.
namespace
{

class DeploymentObjectsTest : public ObjectListFixture
{
protected:
    void SetUp() override
    {
        ObjectListFixture::SetUp();
        EnterMode(Interface::ModeDeployment);
    }

    // Adds an object, remembering it under a name.
    WorldObject* Named(const char* name, int type, float x, float y)
    {
        WorldObject* object = Place(type, x, y);
        // Keyed by object pointer, so ListedWith can map each listed object back to its name.
        m_names[object] = name;
        return object;
    }

    // The names of the objects listed with that tool.
    std::set<std::string> ListedWith(int tool)
    {
        // The tool is set on the interface before listing, since the listed set depends on it.
        m_app.m_interface.m_tool = tool;
        std::set<std::string> listed;
        for (const WorldObject* object : ListedObjects())
        {
            auto named = m_names.find(object);
            // An unnamed object appears as "type" plus its type number, so an unexpected entry is
            // visible in the failure message.
            listed.insert(named != m_names.end() ? named->second : "type " + std::to_string(object->m_type));
        }
        return listed;
    }

    std::map<const WorldObject*, std::string> m_names;
};

TEST_F(DeploymentObjectsTest, EachToolListsDoorsAndWhatItPlaces)
{
    Named("door", WorldObject::TypeDoor, 2.5f, 2.5f);
    WorldObject* bed = Named("bed", WorldObject::TypeBed, 4.5f, 2.0f);
    Named("box", WorldObject::TypeBox, 6.5f, 2.5f);
    Named("idle guard", WorldObject::TypeEntityGuard, 2.5f, 6.5f);
    auto* guard = static_cast<Entity*>(Named("stationed guard", WorldObject::TypeEntityGuard, 4.5f, 6.5f));
    // Giving this guard the bed's id as station makes him a stationed guard, and the bed is listed
    // with the patrol tools.
    guard->m_station = bed->m_id;
    auto* patroller = static_cast<Guard*>(Named("patrolling guard", WorldObject::TypeEntityGuard, 6.5f, 6.5f));
    patroller->m_patrol.m_active = true;
    Named("riot guard", WorldObject::TypeEntityRiotGuard, 8.5f, 6.5f);
    Named("dog", WorldObject::TypeEntityDog, 10.5f, 6.5f);
    Named("dog handler", WorldObject::TypeEntityDogHandler, 12.5f, 6.5f);
    Named("idle prisoner", WorldObject::TypeEntityPrisoner, 2.5f, 10.5f);
    auto* worker = static_cast<Entity*>(Named("working prisoner", WorldObject::TypeEntityPrisoner, 4.5f, 10.5f));
    worker->m_station = bed->m_id;
    Named("cook", WorldObject::TypeEntityCook, 6.5f, 10.5f);
    // The handler brings a dog of his own.
    std::set<std::string> everything;
    // Dogs not placed through Named are found by type over every valid slot and given the same
    // name, so the name set still holds one "dog".
    for (int slot = 0; slot < m_world->m_objects.Size(); ++slot)
    {
        if (m_world->m_objects.ValidIndex(slot) && m_world->m_objects[slot]->m_type == WorldObject::TypeEntityDog)
            m_names[m_world->m_objects[slot]] = "dog";
    }
    // Built from m_names, so each distinct name appears once.
    for (const auto& [object, name] : m_names)
        everything.insert(name);

    struct Case
    {
        int m_tool;
        std::set<std::string> m_listed;
    };
    const Case cases[] = {
        {BuildModes::DeploymentGuards, {"door", "stationed guard"}},
        {BuildModes::DeploymentPatrols, {"door", "bed", "patrolling guard"}},
        {BuildModes::DeploymentDogPatrols,
         {"door", "bed", "idle guard", "stationed guard", "patrolling guard", "dog", "dog handler"}},
        {BuildModes::DeploymentJobs, {"door", "working prisoner"}},
        {BuildModes::DeploymentMinSecZone, {"door"}},
        {-1, {"door"}},
    };
    // Tool -1 matches no deployment tool and lists only doors; SCOPED_TRACE tags each failure with
    // its tool.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.m_tool);
        EXPECT_EQ(ListedWith(c.m_tool), c.m_listed);
    }

    // Leaving the plan lists everything again.
    EnterMode(Interface::ModeObjects);
    EXPECT_EQ(ListedWith(BuildModes::DeploymentGuards), everything);
}

}  // namespace
