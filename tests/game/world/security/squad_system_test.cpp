/*
 * Tests the squad system: squads are created per callout type, take members, lose dead or removed
 * members on update, and are deleted once finished, with their slot reused under a new id. Squads
 * also survive a save and load through a `Directory` tree, malformed saves load with a log line on
 * stderr, and selecting a squad replaces the interface selection. The fixture places riot guards
 * as members and turns squads and trees into vectors and text that can be compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/security/squad_system.h"
#include "world_fixture.h"

namespace
{

class SquadSystemTest : public WorldFixture
{
protected:
    // Dereferences the world's squad system, so it is valid only after the fixture has built
    // `m_world`.
    SquadSystem& Squads() { return *m_world->m_squadSystem; }

    // Places a riot guard at (x, 3.5). `EXPECT_NE` records a failure without stopping the test, so
    // a caller can still receive null.
    Entity* Crewman(float x = 3.5f)
    {
        auto* person = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityRiotGuard, x, 3.5f));
        EXPECT_NE(person, nullptr);
        return person;
    }

    // Copies the member ids in stored order, so a whole squad can be compared against an expected
    // vector with one `EXPECT_EQ`.
    static std::vector<ObjectId> Members(const Squad& squad)
    {
        std::vector<ObjectId> members;
        for (int i = 0; i < squad.m_members.Size(); ++i)
            members.push_back(squad.m_members[i]);
        return members;
    }

    // Renders the whole tree as text, called with the same arguments for both trees, so two saves
    // can be compared as strings.
    static std::string Text(Directory& tree)
    {
        std::ostringstream text;
        tree.WritePlainText(text, -1, false);
        return text.str();
    }
};

TEST_F(SquadSystemTest, SquadsCountTheirCalloutsAndTakeEachMemberOnce)
{
    ObjectId first = Squads().NewSquad(2);
    // Two squads of callout 2 and one of callout 5: `CountSquads` counts by type, and a type with
    // no squads gives 0.
    Squads().NewSquad(2);
    Squads().NewSquad(5);
    EXPECT_EQ(Squads().CountSquads(2), 2);
    EXPECT_EQ(Squads().CountSquads(5), 1);
    EXPECT_EQ(Squads().CountSquads(0), 0);
    EXPECT_FALSE(Squads().GetSquad(first)->m_dismissed);

    ProbeObject* member = AddProbe(3.5f, 3.5f, WorldObject::TypeEntityGuard);
    EXPECT_TRUE(Squads().AddSquadMember(first, member->m_id));
    // A second add of the same member still returns true but stores nothing new, so duplicates are
    // absorbed rather than rejected.
    EXPECT_TRUE(Squads().AddSquadMember(first, member->m_id));
    EXPECT_EQ(Squads().GetSquad(first)->m_members.Size(), 1);
    // Both a default id and an id with the right index but a wrong serial are refused: a squad is
    // found by index and unique id together.
    EXPECT_FALSE(Squads().AddSquadMember(ObjectId(), member->m_id));
    EXPECT_FALSE(Squads().AddSquadMember(ObjectId(first.m_index, first.m_uniqueId + 100), member->m_id));
}

// Members who are gone or dead drop out in place, so the living keep their
// order; the squad lives on while one of them does.
TEST_F(SquadSystemTest, AnUpdateDropsMembersWhoAreGoneOrDeadAndKeepsTheRestInOrder)
{
    ObjectId id = Squads().NewSquad(MaterialLibrary::CalloutRiotPolice);
    std::vector<Entity*> crew;
    for (int i = 0; i < 5; ++i)
    {
        crew.push_back(Crewman(2.5f + static_cast<float>(i)));
        Squads().AddSquadMember(id, crew.back()->m_id);
    }
    // Two neighbours go at once: the second moves into the first's place
    // and must be examined too.
    m_world->RemoveObject(crew[1]->m_id);
    crew[2]->m_damage = Entity::DeadDamage;
    // Just under `DeadDamage` still counts as alive, while exactly `DeadDamage` counts as dead. Of
    // the five, members 0, 3 and 4 remain.
    crew[4]->m_damage = Entity::DeadDamage - 0.01f;

    Squads().Update(0.1f);
    const Squad* squad = Squads().GetSquad(id);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(Members(*squad), (std::vector<ObjectId>{crew[0]->m_id, crew[3]->m_id, crew[4]->m_id}));
    EXPECT_EQ(Squads().LookupSquad(crew[2]->m_id), nullptr) << "a body keeps no squad";
}

TEST_F(SquadSystemTest, AFinishedSquadIsDeletedAtTheNextTickAndItsSlotReusedUnderANewId)
{
    struct Case
    {
        const char* name;
        void (*finish)(Squad&, Entity&);
    };
    // Each case ends the squad in `before` a different way. All must lead to deletion at the next
    // Update.
    const Case cases[] = {
        {"its last member dies", [](Squad&, Entity& member) { member.m_damage = Entity::DeadDamage; }},
        {"it is dismissed with a living member", [](Squad& squad, Entity&) { squad.m_dismissed = true; }},
        {"it never had a member", [](Squad& squad, Entity&) { squad.m_members.Empty(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ObjectId before = Squads().NewSquad(MaterialLibrary::CalloutParamedics);
        // Created after `before`, this squad sits in a later slot and checks that deleting one
        // squad does not move the others.
        const ObjectId after = Squads().NewSquad(MaterialLibrary::CalloutFireEngine);
        Entity* member = Crewman();
        Squads().AddSquadMember(before, member->m_id);
        Squads().AddSquadMember(after, Crewman(5.5f)->m_id);
        c.finish(*Squads().GetSquad(before), *member);

        Squads().Update(0.1f);
        EXPECT_EQ(Squads().GetSquad(before), nullptr);
        EXPECT_EQ(Squads().LookupSquad(member->m_id), nullptr);
        EXPECT_EQ(Squads().CountSquads(MaterialLibrary::CalloutParamedics), 0);
        ASSERT_NE(Squads().GetSquad(after), nullptr) << "the squad behind keeps its slot";

        const ObjectId reused = Squads().NewSquad(MaterialLibrary::CalloutParamedics);
        // The freed slot is handed out again with a fresh unique id, so the stale `before` id
        // finds nothing.
        EXPECT_EQ(reused.m_index, before.m_index);
        EXPECT_NE(reused.m_uniqueId, before.m_uniqueId);
        EXPECT_EQ(Squads().GetSquad(before), nullptr) << "the old id finds nothing in the reused slot";
        // Deletes every squad so that the next case starts from an empty list.
        Squads().m_squads.EmptyAndDelete();
    }
}

// Slots stay where they were, gaps included; the dismissed flag is the
// player's choice of the moment and is not kept.
TEST_F(SquadSystemTest, SquadsSavedAndLoadedKeepSlotIdTypeAndMembersAndSaveAgainIdentically)
{
    const ObjectId gone = Squads().NewSquad(MaterialLibrary::CalloutFireEngine);
    const ObjectId police = Squads().NewSquad(MaterialLibrary::CalloutRiotPolice);
    const ObjectId medics = Squads().NewSquad(MaterialLibrary::CalloutParamedics);
    const std::vector<ObjectId> officers = {Crewman(2.5f)->m_id, Crewman(4.5f)->m_id};
    for (const ObjectId& officer : officers)
        Squads().AddSquadMember(police, officer);
    Squads().AddSquadMember(medics, Crewman(6.5f)->m_id);
    // `gone` has no members, so this Update deletes it and leaves a gap at its slot index.
    Squads().Update(0.1f);
    ASSERT_EQ(Squads().GetSquad(gone), nullptr);
    Squads().GetSquad(medics)->m_dismissed = true;

    Directory first;
    Squads().Write(&first);
    // `Size` counts slots with the deleted squad's gap included: three here. Slot 1 holds the riot
    // police.
    EXPECT_EQ(first.GetDirectory("Squads")->GetDataInt("Size"), 3);
    EXPECT_EQ(first.GetDirectory("Squads/[i 1]")->GetDataString("Type"), "RiotPolice");
    // A fresh system reads the save and writes it again. The two texts must match exactly.
    SquadSystem loaded;
    loaded.Read(&first);
    Directory second;
    loaded.Write(&second);
    EXPECT_EQ(Text(first), Text(second));

    EXPECT_EQ(loaded.m_squads.Size(), 3);
    EXPECT_FALSE(loaded.m_squads.ValidIndex(gone.m_index));
    const Squad* read = loaded.GetSquad(police);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_type, MaterialLibrary::CalloutRiotPolice);
    EXPECT_EQ(Members(*read), officers);
    ASSERT_NE(loaded.GetSquad(medics), nullptr);
    EXPECT_FALSE(loaded.GetSquad(medics)->m_dismissed);

    // Neither a null tree nor a tree without a squads section may clear the squad this system
    // already holds.
    SquadSystem untouched;
    untouched.NewSquad(MaterialLibrary::CalloutRiotPolice);
    untouched.Read(nullptr);
    Directory empty;
    untouched.Read(&empty);
    EXPECT_EQ(untouched.CountSquads(MaterialLibrary::CalloutRiotPolice), 1) << "no section leaves the squads be";
}

TEST_F(SquadSystemTest, HostileSavesLoadWithALogLine)
{
    const ObjectId police = Squads().NewSquad(MaterialLibrary::CalloutRiotPolice);
    Squads().AddSquadMember(police, Crewman()->m_id);
    // The path to the police squad's slot, used by the cases below to corrupt a single key.
    const std::string slot = "Squads/" + Directory::ElementName(police.m_index);

    struct Case
    {
        const char* name;
        std::string path;
        std::string key;
        int value;
        const char* log;
        bool found;
        int slots;
    };
    // Each case writes a fresh tree, overwrites one key and reloads. The expected log fragment,
    // whether the old id still finds the squad, and the resulting slot count are given per case. A
    // huge `Size` is capped at `kMaxSavedSlots` and a negative one reads nothing. A wrong `Id.i`
    // still loads into the slot's own place. A missing serial loads the squad under a new id, so
    // the old id fails.
    const Case cases[] = {
        {"billions of slots", "Squads", "Size", 2000000000, "\"Size\"", true, SquadSystem::kMaxSavedSlots},
        {"a negative slot count", "Squads", "Size", -4, "\"Size\"", false, 0},
        {"a squad naming another slot", slot, "Id.i", police.m_index + 7, "read into slot", true, 1},
        {"a squad without a serial", slot, "Id.u", -1, "given a new id", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Directory tree;
        Squads().Write(&tree);
        Directory* holder = tree.GetDirectory(c.path);
        ASSERT_NE(holder, nullptr);
        holder->CreateData(c.key, c.value);

        SquadSystem loaded;
        testing::internal::CaptureStderr();
        loaded.Read(&tree);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(loaded.GetSquad(police) != nullptr, c.found);
        EXPECT_EQ(loaded.m_squads.Size(), c.slots);
        // The one riot police squad survives whenever any slot is read.
        EXPECT_EQ(loaded.CountSquads(MaterialLibrary::CalloutRiotPolice), c.slots > 0 ? 1 : 0);
    }

    Directory unknown;
    Squads().Write(&unknown);
    unknown.GetDirectory(slot)->CreateData("Type", "Catering");
    SquadSystem loaded;
    testing::internal::CaptureStderr();
    loaded.Read(&unknown);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Catering"), std::string::npos);
    ASSERT_NE(loaded.GetSquad(police), nullptr);
    // An unknown type name is logged and loads as type -1, but the squad is kept.
    EXPECT_EQ(loaded.GetSquad(police)->m_type, -1);
}

TEST_F(SquadSystemTest, SelectingASquadReplacesTheInterfaceSelectionWithItsMembers)
{
    Interface& ui = m_app.m_interface;
    const ObjectId bystander = Crewman(8.5f)->m_id;
    ui.AddToSelection(bystander);
    const ObjectId squad = Squads().NewSquad(MaterialLibrary::CalloutRiotPolice);
    const std::vector<ObjectId> crew = {Crewman(2.5f)->m_id, Crewman(4.5f)->m_id};
    for (const ObjectId& member : crew)
        Squads().AddSquadMember(squad, member);

    // A stale id leaves the existing selection untouched. A valid id replaces it with the members
    // in squad order, dropping the bystander.
    Squads().SelectSquad(ObjectId(squad.m_index, squad.m_uniqueId + 1));
    EXPECT_EQ(ui.m_selection, std::vector<ObjectId>{bystander}) << "a stale id selects nothing";
    Squads().SelectSquad(squad);
    EXPECT_EQ(ui.m_selection, crew);
}

}  // namespace
