/*
 * Checks the penalty system through a fixture world. Hurt and Heal set an entity's damage and then
 * report it, Wait advances the game minutes before a single Update, and the cases watch the points
 * and the penalty list. They pin how damage is graded into events, the hour after the last change
 * before a penalty commits and adds its points, escapes, the firing line, and how Read treats
 * saves, whole or damaged. The list is read newest first, so list[0] is the latest report.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_text.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/work/penalty_system.h"
#include "world_fixture.h"

namespace
{

class PenaltySystemTest : public WorldFixture
{
protected:
    PenaltySystem& Penalties() { return *m_world->m_penaltySystem; }

    Entity* Person(int type = WorldObject::TypeEntityPrisoner)
    {
        // Every person is placed on the same spot; a type that is not an Entity comes back null,
        // which the cases assert against.
        return dynamic_cast<Entity*>(Place(type, 5.5f, 5.5f));
    }

    // The person's damage as a blow or a treatment leaves it.
    void Hurt(Entity& person, float damage)
    {
        // The system grades from m_damage when it gets the report, so the damage is set first.
        person.m_damage = damage;
        Penalties().NotifyInjury(&person, nullptr);
    }
    void Heal(Entity& person, float damage)
    {
        person.m_damage = damage;
        Penalties().NotifyHealed(&person);
    }

    // Game minutes pass, then the system's tick.
    void Wait(float minutes)
    {
        m_world->m_timeIndex += minutes;
        // Commit timing follows m_timeIndex in game minutes; the 0.1 passed to Update is only the
        // tick length.
        Penalties().Update(0.1f);
    }

    // The section as the world saves it.
    std::string SectionText()
    {
        Directory root;
        m_world->Write(&root);
        const Directory* section = root.GetDirectory("Penalties");
        // Empty text when the world wrote no penalty section.
        return section ? PlainText(*section) : "";
    }
};

TEST_F(PenaltySystemTest, IncidentsAreGradedAndCommittedAnHourAfterTheirLastChange)
{
    enum Kind
    {
        Hit,
        Treat,
        Escape,
        Pass
    };
    struct Step
    {
        Kind kind;
        // Damage for a hit or treatment, game minutes for a pass.
        float value;
        float pointsAfter;
        int penaltiesAfter;
    };
    struct Case
    {
        const char* name;
        int type;
        std::vector<Step> steps;
        // Of the newest penalty at the end, or NoEvent when there is none.
        int lastEvent;
    };
    const int prisoner = WorldObject::TypeEntityPrisoner;
    // From the cases: 0.2 makes no penalty, 0.35 or 0.5 an injury worth 1, 0.8 a serious injury
    // worth 10, 1.0 a death worth 25, and each escape 25. In the re-grade case the second blow at
    // minute 30 restarts the hour, so nothing commits at minute 89 and 10 points land at minute
    // 91.
    const Case cases[] = {
        {"0.2 is no injury", prisoner, {{Hit, 0.2f, 0, 0}, {Pass, 61, 0, 0}}, Penalty::NoEvent},
        {"0.35 is an injury, paid after the hour",
         prisoner,
         {{Hit, 0.35f, 0, 1}, {Pass, 60, 0, 1}, {Pass, 1, 1, 1}},
         Penalty::EventInjury},
        {"0.8 within the hour re-grades and restarts it",
         prisoner,
         {{Hit, 0.35f, 0, 1}, {Pass, 30, 0, 1}, {Hit, 0.8f, 0, 1}, {Pass, 59, 0, 1}, {Pass, 2, 10, 1}},
         Penalty::EventSeriousInjury},
        {"a death untreated costs 25", prisoner, {{Hit, 1.0f, 0, 1}, {Pass, 61, 25, 1}}, Penalty::EventDeath},
        {"treated from 0.8 to 0.5 costs an injury only",
         prisoner,
         {{Hit, 0.8f, 0, 1}, {Pass, 50, 0, 1}, {Treat, 0.5f, 0, 1}, {Pass, 59, 0, 1}, {Pass, 2, 1, 1}},
         Penalty::EventInjury},
        {"treated to 0.1 within the hour is dropped at the next tick",
         prisoner,
         {{Hit, 0.5f, 0, 1}, {Treat, 0.1f, 0, 1}, {Pass, 0, 0, 0}, {Pass, 61, 0, 0}},
         Penalty::NoEvent},
        {"treatment after the commit changes nothing; a new blow is a new penalty",
         prisoner,
         {{Hit, 0.5f, 0, 1}, {Pass, 61, 1, 1}, {Treat, 0.0f, 1, 1}, {Pass, 61, 1, 1}, {Hit, 0.4f, 1, 2},
          {Pass, 61, 2, 2}},
         Penalty::EventInjury},
        {"treatment without a pending penalty does nothing", prisoner, {{Treat, 0.5f, 0, 0}}, Penalty::NoEvent},
        {"two escapes are two penalties, 50 after the hour",
         prisoner,
         {{Escape, 0, 0, 1}, {Escape, 0, 0, 2}, {Pass, 61, 50, 2}},
         Penalty::EventEscape},
        {"an actor is never a penalty",
         WorldObject::TypeEntityActor,
         {{Hit, 0.8f, 0, 0}, {Treat, 0.5f, 0, 0}, {Hit, 1.0f, 0, 0}, {Pass, 61, 0, 0}},
         Penalty::NoEvent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        Entity* person = Person(c.type);
        ASSERT_NE(person, nullptr);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = c.steps[i];
            switch (step.kind)
            {
            case Hit:
                Hurt(*person, step.value);
                break;
            case Treat:
                Heal(*person, step.value);
                break;
            case Escape:
                Penalties().NotifyEscaped(person);
                break;
            case Pass:
                Wait(step.value);
                break;
            }
            // Checked after every step, so a commit that comes a step early or late fails at that
            // step.
            EXPECT_FLOAT_EQ(Penalties().GetPoints(), step.pointsAfter);
            EXPECT_EQ(Penalties().GetPenalties().Size(), step.penaltiesAfter);
        }
        const FastList<Penalty*>& list = Penalties().GetPenalties();
        EXPECT_EQ(list.Size() > 0 ? list[0]->m_event : Penalty::NoEvent, c.lastEvent);
        if (list.Size() > 0)
        {
            EXPECT_EQ(list[0]->m_objectId, person->m_id);
        }
    }
}

TEST_F(PenaltySystemTest, EscapesAndDeathsAreCountedAndTimedFromTheMomentOfTheReport)
{
    Entity* first = Person();
    Entity* second = Person();
    // The time index now stands at DefaultTimeIndex + 100, the time the escapes below are stamped
    // with.
    Wait(100);
    Hurt(*first, 0.5f);
    EXPECT_FLOAT_EQ(Penalties().GetLastIncidentTime(), 0.0f) << "a plain injury is no incident";

    Penalties().NotifyEscaped(first);
    Penalties().NotifyEscaped(second);
    EXPECT_EQ(Penalties().CountPenalties(Penalty::EventEscape), 2);
    EXPECT_EQ(Penalties().CountPenalties(Penalty::EventInjury), 1) << "the escape did not take over the injury";
    EXPECT_FLOAT_EQ(Penalties().GetLastIncidentTime(), World::DefaultTimeIndex + 100.0f);

    Wait(30);
    // Hit on his way out: a new penalty, the escape stays one.
    Hurt(*second, 0.9f);
    // The 0.9 blow is serious, and unlike the plain injury before it, it moves the last incident
    // time to minute 130.
    EXPECT_FLOAT_EQ(Penalties().GetLastIncidentTime(), World::DefaultTimeIndex + 130.0f);
    Wait(61);
    EXPECT_EQ(Penalties().CountPenalties(Penalty::EventEscape), 2) << "committed ones still count";
    EXPECT_EQ(Penalties().CountPenalties(Penalty::EventSeriousInjury), 1);
    EXPECT_EQ(Penalties().CountPenalties(Penalty::EventDeath), 0);
}

TEST_F(PenaltySystemTest, ABlowThroughTheEntityReportsTheInjury)
{
    Entity* person = Person();
    const int type = person->m_type;
    const float toughness = Entity::EffectiveToughness(type, MaterialLibrary::GetObject(type).m_toughness);
    // The blow is sized from the type's effective toughness, and the expectation below is that it
    // lands in the serious band.
    person->Damage(0.9f * toughness, nullptr);
    ASSERT_EQ(Penalties().GetPenalties().Size(), 1);
    EXPECT_EQ(Penalties().GetPenalties()[0]->m_objectId, person->m_id);
    EXPECT_EQ(Penalties().GetPenalties()[0]->m_event, Penalty::EventSeriousInjury);
}

TEST_F(PenaltySystemTest, PointsPassTheFiringLineAndOnlyReductionIsBounded)
{
    Entity* person = Person();
    for (int i = 0; i < 5; ++i)
        Penalties().NotifyEscaped(person);
    // Five escapes at 25 each commit to 125, above 100, since points only grow.
    Wait(61);
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 125.0f) << "points only grow";
    EXPECT_TRUE(Penalties().IsPlayerFired());
    // 125 - 10 is held to 100, and 100 still counts as fired.
    Penalties().ReducePoints(10);
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 100.0f) << "a reduction keeps within 0 to 100";
    EXPECT_TRUE(Penalties().IsPlayerFired());
    Penalties().ReducePoints(150);
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 0.0f);
    EXPECT_FALSE(Penalties().IsPlayerFired());
}

TEST_F(PenaltySystemTest, TemplatesOutsideTheTableAreEmpty)
{
    EXPECT_EQ(PenaltySystem::GetPenalty(Penalty::EventSeriousInjury).m_name, "Serious Injury");
    EXPECT_EQ(PenaltySystem::GetPenalty(Penalty::EventEscape).m_points, 25);
    // -1 and NumEvents sit just outside the table.
    for (int event : {-1, static_cast<int>(Penalty::NumEvents)})
    {
        EXPECT_EQ(PenaltySystem::GetPenalty(event).m_name, "");
        EXPECT_EQ(PenaltySystem::GetPenalty(event).m_points, 0);
    }
}

TEST_F(PenaltySystemTest, SavedLoadedAndSavedAgainIdentically)
{
    Entity* hurt = Person();
    Entity* dead = Person();
    // The death and the escape commit after 61 minutes for 25 + 25 = 50; the injury made
    // afterwards stays pending.
    Hurt(*dead, 1.0f);
    Penalties().NotifyEscaped(hurt);
    Wait(61);
    Hurt(*hurt, 0.5f);

    const ObjectId hurtId = hurt->m_id;
    const std::string before = SectionText();
    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;
    // An empty first difference means the section wrote the same text before and after the reload.
    EXPECT_EQ(FirstDifference(before, SectionText()), "");

    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 50.0f);
    const FastList<Penalty*>& list = Penalties().GetPenalties();
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list[0]->m_event, Penalty::EventInjury);
    EXPECT_FALSE(list[0]->m_committed);
    EXPECT_EQ(list[0]->m_objectId, hurtId);
    EXPECT_EQ(list[1]->m_event, Penalty::EventEscape);
    EXPECT_TRUE(list[2]->m_committed);
    EXPECT_FLOAT_EQ(Penalties().GetLastIncidentTime(), 0.0f) << "not saved";

    // The pending injury still comes due an hour after it was made.
    Wait(60);
    // The pending injury dates from after the 61 minutes, so 60 more is not yet past its hour,
    // while 62 is.
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 50.0f);
    Wait(2);
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 51.0f);
}

TEST_F(PenaltySystemTest, HostileSavesKeepWhatCanBeReadAndSayWhatWasDropped)
{
    Directory section;
    section.CreateData("Points", 7.0f);
    Directory* list = section.AddDirectory("Penalties");
    // Far more than are there, so the read must walk only what exists.
    list->CreateData("Size", 2000000000);
    struct Entry
    {
        int index;
        bool hasEvent;
        int event;
    };
    // Index 1 is missing; index 4 twice, of which the first counts.
    const Entry entries[] = {{0, true, Penalty::EventDeath}, {2, false, 0},  {3, true, 5},
                             {4, true, Penalty::EventEscape}, {4, true, 1}, {5, true, -7},
                             {6, true, Penalty::EventNone}};
    for (const Entry& entry : entries)
    {
        Directory* element = list->AddDirectory(Directory::ElementName(entry.index));
        if (entry.hasEvent)
            element->CreateData("Event", entry.event);
        element->CreateData("Time", 500.0f);
    }
    // A directory not named as an element is skipped.
    list->AddDirectory("not an element")->CreateData("Event", 1);

    PenaltySystem loaded;
    testing::internal::CaptureStderr();
    loaded.Read(&section);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FLOAT_EQ(loaded.GetPoints(), 7.0f);
    const FastList<Penalty*>& penalties = loaded.GetPenalties();
    ASSERT_EQ(penalties.Size(), 3);
    EXPECT_EQ(penalties[0]->m_event, Penalty::EventDeath);
    EXPECT_EQ(penalties[1]->m_event, Penalty::EventEscape);
    EXPECT_EQ(penalties[2]->m_event, Penalty::EventNone);
    // An absent Event is logged as -1, so absent and out-of-range events are dropped in the same
    // way.
    for (const char* dropped : {"'[i 2]' has event -1", "'[i 3]' has event 5", "'[i 5]' has event -7"})
        EXPECT_NE(log.find(dropped), std::string::npos) << dropped << " in:\n" << log;

    // What was kept runs and counts as usual.
    loaded.Update(0.1f);
    // The EventNone entry survives Read but counts as zero after the tick.
    EXPECT_EQ(loaded.CountPenalties(Penalty::EventNone), 0);
    EXPECT_EQ(loaded.CountPenalties(Penalty::EventDeath), 1);
}

TEST_F(PenaltySystemTest, DamagedPointsAndListsLeaveTheStateAlone)
{
    struct Case
    {
        const char* name;
        void (*damage)(Directory& section);
        bool logged;
    };
    const Case cases[] = {
        {"points not a number",
         [](Directory& section) { section.CreateData("Points", std::nanf("")); }, true},
        {"no size", [](Directory& section) { section.AddDirectory("Penalties")->AddDirectory("[i 0]"); }, false},
        {"a negative size",
         [](Directory& section) {
             Directory* list = section.AddDirectory("Penalties");
             list->CreateData("Size", -3);
             list->AddDirectory("[i 0]")->CreateData("Event", 1);
         },
         false},
        {"size as text",
         [](Directory& section) {
             Directory* list = section.AddDirectory("Penalties");
             list->CreateData("Size", "9");
             list->AddDirectory("[i 0]")->CreateData("Event", 1);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PenaltySystem loaded;
        // A negative reduction raises the points to 12, a marker that a damaged Read must leave
        // alone.
        loaded.ReducePoints(-12);
        Directory section;
        c.damage(section);
        testing::internal::CaptureStderr();
        loaded.Read(&section);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(loaded.GetPoints(), 12.0f);
        EXPECT_EQ(loaded.GetPenalties().Size(), 0);
        // Only the non-number points value is logged; each bad size just reads no entries.
        EXPECT_EQ(log.find("PenaltySystem::Read ERROR") != std::string::npos, c.logged) << log;
    }
    PenaltySystem untouched;
    // A null section leaves the list empty.
    untouched.Read(nullptr);
    EXPECT_EQ(untouched.GetPenalties().Size(), 0);
}

}  // namespace
