/*
 * Checks people's name plates and the sprites in a person's drawing, all without a window. The
 * fixture loads the sprite banks, replaces the renderer's blink clock with a StillClock the test
 * sets by hand, and centres the camera on the map. PlateText turns NameplateText into a
 * std::string. DrawnVertexes forces the person's cache to be redrawn, builds the visible list and
 * the object batch, and counts the vertexes in the cache. Each extra, such as a fist or a carrying
 * hand, is therefore measured as a change in that count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "../world/world_fixture.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "still_clock.h"
#include "text/lstring.h"
#include "world/people/administrator.h"
#include "world/people/dog.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/work/research_system.h"

// People's extras and name plates without a window: the plates' texts, and
// how many sprites a person's drawing holds.
namespace
{

// Each added sprite is expected to add this many vertexes to a drawing.
constexpr int kSpriteVertexes = 6;

class WorldRendererPeopleTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Banks are loaded before any drawing so the caches have sprites to refer to.
        Renderer().LoadSpriteBanks();
        // The blink phase then depends only on m_clock.m_now, which each case sets.
        Renderer().m_blinkClock = &m_clock;
        m_app.m_interface.m_camera.x = kWidth / 2.0f;
        m_app.m_interface.m_camera.y = kHeight / 2.0f;
        m_app.m_interface.m_zoom = 0.02f;
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    std::string PlateText(Entity* person) { return LStringToString(Renderer().NameplateText(person)); }

    // The vertexes of the person's drawing, made again as he stands.
    int DrawnVertexes(Entity* person)
    {
        // Without this flag an unchanged cache could keep its old vertexes and hide the change
        // under test.
        person->m_redraw = true;
        Renderer().BuildVisibleObjectList();
        Renderer().UpdateObjectBatch();
        // Relies on the person's slot having a render cache after BuildVisibleObjectList.
        return Renderer().GetRenderCache(person->m_id.m_index)->m_vertexArray->GetNumVertexes();
    }

    StillClock m_clock;
};

TEST_F(WorldRendererPeopleTest, PlatesBlinkAReleasedPrisonersStatusAndNameWhatOfficeStaffResearch)
{
    auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f));
    prisoner->m_bio.m_forename = "Amos";
    prisoner->m_bio.m_surname = "Tell";
    // With a sentence of 5, m_served 1 means still serving and m_served 5 means released.
    prisoner->m_bio.m_sentence = 5;
    auto* warden = dynamic_cast<Administrator*>(Place(WorldObject::TypeEntityWarden, 8.5f, 4.5f));
    Entity* workman = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityWorkman, 10.5f, 4.5f));

    struct Case
    {
        const char* what;
        Entity* person;
        std::function<void()> set;
        double second;  // the blink clock's fraction of a second
        std::string text;
    };
    const auto serving = [&] {
        prisoner->m_bio.m_served = 1.0f;
        Renderer().m_names = true;
    };
    const auto released = [&] {
        prisoner->m_bio.m_served = 5.0f;
        Renderer().m_names = true;
    };
    const auto releasedNoNames = [&] {
        prisoner->m_bio.m_served = 5.0f;
        Renderer().m_names = false;
    };
    const auto idle = [&] { warden->m_researchType = ResearchSystem::ItemNone; };
    const auto researching = [&] { warden->m_researchType = ResearchSystem::ItemMaintainance; };
    const auto outOfTable = [&] { warden->m_researchType = ResearchSystem::NumItems; };
    // Cases run in order, and a case without a setter keeps whatever state the previous case left.
    const Case cases[] = {
        {"serving, first half", prisoner, serving, 0.25, "Amos Tell"},
        {"serving, second half", prisoner, serving, 0.75, "Amos Tell"},
        {"released, first half", prisoner, released, 0.25, "RELEASED"},
        {"released, second half", prisoner, released, 0.75, "Amos Tell"},
        {"released without names, first half", prisoner, releasedNoNames, 0.25, "RELEASED"},
        {"released without names, second half", prisoner, releasedNoNames, 0.75, ""},
        {"an idle warden", warden, idle, 0.25, ""},
        {"a researching warden", warden, researching, 0.75, "R:Maintainance"},
        {"a warden with a research past the table", warden, outOfTable, 0.25, ""},
        {"a workman", workman, nullptr, 0.25, ""},
    };
    for (const Case& c : cases)
    {
        if (c.set)
            c.set();
        // Only the fraction matters: 100.25 falls in the first half of a second and 100.75 in the
        // second.
        m_clock.m_now = 100.0 + c.second;
        EXPECT_EQ(PlateText(c.person), c.text) << c.what;
    }
}

TEST_F(WorldRendererPeopleTest, ADogHandlerRaisesHisFistsOnlyAtAManWhoIsThere)
{
    auto* handler = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityDogHandler, 4.5f, 4.5f));
    WorldObject* escaper = Place(WorldObject::TypeEntityPrisoner, 8.5f, 4.5f);
    handler->m_equipment = MaterialLibrary::EquipmentNone;
    const int calm = DrawnVertexes(handler);

    // Aiming at a man who is present should add two fist sprites (12 vertexes).
    handler->m_targetObject = escaper->m_id;
    EXPECT_EQ(DrawnVertexes(handler), calm + 2 * kSpriteVertexes) << "two fists";

    // Damage is restored afterwards so the last check isolates the removed target.
    handler->m_damage = 0.8f;
    EXPECT_EQ(DrawnVertexes(handler), calm) << "knocked down, he fights no more";
    handler->m_damage = 0.0f;

    m_world->RemoveObject(escaper->m_id);
    EXPECT_EQ(DrawnVertexes(handler), calm) << "the man is gone";
}

TEST_F(WorldRendererPeopleTest, ADogHoldsWhatItGrabsInItsJawsNotInHands)
{
    auto* dog = dynamic_cast<Dog*>(Place(WorldObject::TypeEntityDog, 4.5f, 4.5f));
    WorldObject* escaper = Place(WorldObject::TypeEntityPrisoner, 4.5f, 5.0f);
    const int alone = DrawnVertexes(dog);
    // A dog's carried man adds no hand sprites.
    dog->m_carrying = escaper->m_id;
    EXPECT_EQ(DrawnVertexes(dog), alone);
    // A man who carries someone shows both hands under him.
    auto* guard = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 8.5f, 4.5f));
    const int emptyHanded = DrawnVertexes(guard);
    // Carrying adds both hands, 12 vertexes over the empty-handed drawing.
    guard->m_carrying = escaper->m_id;
    EXPECT_EQ(DrawnVertexes(guard), emptyHanded + 2 * kSpriteVertexes);
}

TEST_F(WorldRendererPeopleTest, AnOnlookerJumpsToSeeAFightWhileHeIsFitTo)
{
    auto* onlooker = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f));
    // Faces him along -y before the jump is measured.
    onlooker->m_or.Set(0.0f, -1.0f);
    // The top of his jump: sin² of 9 (his offset + the time) at its peak.
    const int offset = (onlooker->m_id.m_index + onlooker->m_id.m_uniqueId) % 10;
    // Example: with offset 1, floor(9 * 481 / pi) = 1377, and the time index then makes 9 * (time
    // + offset) = 1377.5 * pi, where sin² is 1.
    const double halfTurns = std::floor(9.0 * (480.0 + offset) / std::numbers::pi);
    m_world->m_timeIndex = ((halfTurns + 0.5) * std::numbers::pi) / 9.0 - offset;
    auto drawnMiddle = [&] {
        DrawnVertexes(onlooker);
        const WorldRendererObject* cache = Renderer().GetRenderCache(onlooker->m_id.m_index);
        // The middle of top and bottom moves with a jump regardless of the sprite's height.
        return (cache->m_top + cache->m_bottom) / 2.0f;
    };
    const float standing = drawnMiddle();
    onlooker->m_watchingFight = true;
    EXPECT_NEAR(drawnMiddle(), standing + 0.3f, 0.01f);
    // With damage 0.5 the middle must return exactly to standing.
    onlooker->m_damage = 0.5f;
    EXPECT_FLOAT_EQ(drawnMiddle(), standing) << "too hurt to jump";
}

}  // namespace
