#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../world/people/equipment_in_use.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/people/dog.h"
#include "world/people/guard.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/render_queries.h"
#include "world/work/research_system.h"
#include "world/world.h"
#include "world_frame_gl_fixture.h"

// People drawn by the object pass in a window and judged by their pixels:
// what shows in their hands, a named character's own look, a dog's paws.
namespace
{

constexpr int kMapW = 12;
constexpr int kMapH = 8;
// The map's light leaves colours a little darker than drawn.
constexpr int kShadeTolerance = 30;
// A named character of the shipped file, with a face of his own.
constexpr const char* kNamedFace = "Fig101059";

class WorldPeopleGlTest : public WorldFrameGlFixture
{
protected:
    WorldPeopleGlTest() : WorldFrameGlFixture(kMapW, kMapH, MaterialLibrary::MaterialConcreteFloor) {}

    void SetUp() override
    {
        WorldFrameGlFixture::SetUp();
        Passes().m_depthShadows = false;
        Passes().m_sunShadows = false;
        // Plates under the feet would count as changes near the hands.
        Passes().m_names = false;
    }

    // Pixels of the box (world units) that two frames show differently.
    static int Changed(const std::vector<Colour>& a, const std::vector<Colour>& b, float x0, float y0, float x1,
                       float y1)
    {
        int changed = 0;
        for (float y = y0; y < y1; y += 1.0f / kCell)
        {
            for (float x = x0; x < x1; x += 1.0f / kCell)
                changed += Near(At(a, x, y), At(b, x, y), 10) ? 0 : 1;
        }
        return changed;
    }

    // Pixels of the box near the colour.
    static int Count(const std::vector<Colour>& frame, const Colour& colour, float x0, float y0, float x1, float y1)
    {
        int count = 0;
        for (float y = y0; y < y1; y += 1.0f / kCell)
        {
            for (float x = x0; x < x1; x += 1.0f / kCell)
                count += Near(At(frame, x, y), colour, kShadeTolerance) ? 1 : 0;
        }
        return count;
    }

    // The atlas's colour at the middle of a texture rectangle.
    static Colour AtlasMiddle(float u, float v, float w, float h)
    {
        Colour colour;
        EXPECT_TRUE(ObjectAtlasPixel(u + w / 2.0f, v + h / 2.0f, colour));
        return colour;
    }
};

TEST_F(WorldPeopleGlTest, HeldEquipmentShowsOnlyWhileItsHolderIsAtWorkWithIt)
{
    ResearchSystem& research = *TheMap()->m_researchSystem;
    ResearchItem& maintenance = ResearchSystem::s_researchItems[ResearchSystem::ItemMaintainance];
    maintenance.m_desired = true;
    research.BeginResearch(ResearchSystem::ItemMaintainance);
    auto* patient = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 7.5f, 3.5f);

    struct Case
    {
        const char* what;
        int type;
        int equipment;               // what his work puts in his hand
        EquipmentInUse::Setter set;  // null: as hired
        bool allContraband;
        bool shown;
    };
    using InUse = EquipmentInUse;
    const ObjectId man = patient->m_id;
    const int baton = MaterialLibrary::EquipmentBaton;
    const int needle = MaterialLibrary::EquipmentNeedle;
    const int clipboard = MaterialLibrary::EquipmentClipboard;
    const int leash = MaterialLibrary::EquipmentDogLeash;
    const Case cases[] = {
        {"an idle guard", WorldObject::TypeEntityGuard, baton, nullptr, false, false},
        {"a guard dealing with an incident", WorldObject::TypeEntityGuard, baton, InUse::AtAnIncident(), false, true},
        {"an idle guard in the all-contraband view", WorldObject::TypeEntityGuard, baton, nullptr, true, true},
        {"a doctor without a patient", WorldObject::TypeEntityDoctor, needle, nullptr, false, false},
        {"a doctor with a patient", WorldObject::TypeEntityDoctor, needle, InUse::Treating(man), false, true},
        {"a paramedic treating", WorldObject::TypeEntityParamedic, needle, InUse::Treating(man), false, false},
        {"a warden with nothing to research", WorldObject::TypeEntityWarden, clipboard, nullptr, false, false},
        {"a warden researching", WorldObject::TypeEntityWarden, clipboard, InUse::Researching(), false, true},
        {"a dog handler with his dog on the leash", WorldObject::TypeEntityDogHandler, leash, nullptr, false, true},
        {"a dog handler after a man", WorldObject::TypeEntityDogHandler, leash, InUse::GoingAfter(man), false, false},
        {"a workman", WorldObject::TypeEntityWorkman, baton, nullptr, false, true},
        {"a prisoner", WorldObject::TypeEntityPrisoner, baton, nullptr, false, true},
        {"a cook", WorldObject::TypeEntityCook, baton, nullptr, false, false},
    };
    constexpr float kX = 3.5f;
    constexpr float kY = 2.0f;
    for (const Case& c : cases)
    {
        auto* person = Place<Entity>(c.type, kX, kY);
        if (c.set)
            c.set(*person);
        Passes().m_allContraband = c.allContraband;
        person->m_equipment = MaterialLibrary::EquipmentNone;
        std::vector<Colour> emptyHanded = Frame();
        person->m_equipment = c.equipment;
        std::vector<Colour> holding = Frame();
        // The item and the hand holding it lie left of his middle.
        int changed = Changed(emptyHanded, holding, kX - 0.9f, kY - 0.4f, kX, kY + 0.7f);
        if (c.shown)
            EXPECT_GT(changed, 10) << c.what << " shows what he holds";
        else
            EXPECT_EQ(changed, 0) << c.what << " keeps what he holds out of sight";
        TheMap()->RemoveObject(person->m_id);
    }
    research.Initialise();
}

TEST_F(WorldPeopleGlTest, ANamedCharacterWearsHisOwnClothesHandsAndFace)
{
    const int face = ObjectSpriteId(kNamedFace);
    const int sharedHead = ObjectSpriteId("Head1");
    ASSERT_GT(face, 0);
    ASSERT_GT(sharedHead, 0);
    ASSERT_TRUE(NameInTheGame::IsCustomFITG(face));
    // Both hold a baton, so that a hand shows; both have a blue skin, which
    // the shared head and hand take and his own painted ones do not.
    const Colour blue(0, 0, 255, 255);
    // Off the moments when people facing down show their lying look.
    TheMap()->m_timeIndex += 0.5;
    auto* named = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 1.5f, 2.0f);
    auto* other = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 5.5f, 2.0f);
    named->m_bio.m_headType = face;
    other->m_bio.m_headType = sharedHead;
    for (Prisoner* p : {named, other})
    {
        p->m_bio.m_skinColour = blue;
        p->m_equipment = MaterialLibrary::EquipmentBaton;
        p->m_category = Prisoner::CategoryNormal;
    }

    float u, v, w, h;
    ASSERT_TRUE(NameInTheGame::LocateCivilianClothesSprite(face, Sprite::FacingDown, u, v, w, h));
    const Colour clothes = AtlasMiddle(u, v, w, h);
    const Colour uniform = Prisoner::GetUniformColour(Prisoner::CategoryNormal);
    auto body = [&](const std::vector<Colour>& frame, const Colour& colour) {
        return Count(frame, colour, 1.0f, 1.6f, 2.0f, 2.5f);
    };

    std::vector<Colour> frame = Frame();
    EXPECT_GT(body(frame, uniform), 50) << "in uniform until he comes in his own clothes";
    EXPECT_LT(body(frame, clothes), 10);

    named->m_bio.m_civilianClothes = true;
    named->m_redraw = true;
    frame = Frame();
    EXPECT_EQ(body(frame, uniform), 0);
    EXPECT_GT(body(frame, clothes), 50) << "clothes " << Describe(clothes);

    // Facing down, the hand lies 0.4 left of and 0.3 below his middle, the
    // head 0.2 above it.
    ASSERT_TRUE(NameInTheGame::LocateHandSprite(face, u, v, w, h));
    const Colour ownHand = AtlasMiddle(u, v, w, h);
    EXPECT_TRUE(Near(At(frame, 1.1f, 2.3f), ownHand, 20))
        << Describe(At(frame, 1.1f, 2.3f)) << " is not his painted hand " << Describe(ownHand);
    Colour sharedHand = At(frame, 5.1f, 2.3f);
    EXPECT_TRUE(sharedHand.m_r < 10 && sharedHand.m_g < 10 && sharedHand.m_b > 100) << Describe(sharedHand);

    Colour ownFace = At(frame, 1.5f, 1.8f);
    Colour tintedHead = At(frame, 5.5f, 1.8f);
    EXPECT_GE(ownFace.m_r, 20) << "his own face keeps its painted colours " << Describe(ownFace);
    EXPECT_TRUE(tintedHead.m_r < 10 && tintedHead.m_g < 10) << Describe(tintedHead);
}

TEST_F(WorldPeopleGlTest, ABarkingDogRearsUpOnItsFrontPaws)
{
    constexpr float kX = 3.5f;
    constexpr float kY = 2.0f;
    const Colour pawColour(130, 90, 50, 255);
    auto* dog = Place<Dog>(WorldObject::TypeEntityDog, kX, kY);
    // A bark timer of 0.05 puts the paws |sin(0.5)| x 0.2 out: about 0.1.
    const float bounce = std::fabs(std::sin(0.5f)) * 0.2f;
    struct Case
    {
        Vector2 facing;
        Vector2 paw;  // one paw, from the dog's middle
    };
    const Case cases[] = {
        {Vector2(0.0f, 1.0f), Vector2(-0.1f, 0.3f + bounce)},
        {Vector2(1.0f, 0.0f), Vector2(bounce - 0.1f, 0.4f)},
        {Vector2(-1.0f, 0.0f), Vector2(-bounce - 0.1f, 0.4f)},
    };
    for (const Case& c : cases)
    {
        dog->m_or = c.facing;
        dog->m_barkTimer = 0.0f;
        dog->m_redraw = true;
        std::vector<Colour> quiet = Frame();
        dog->m_barkTimer = 0.05f;
        dog->m_redraw = true;
        std::vector<Colour> barking = Frame();
        Colour paw = At(barking, kX + c.paw.x, kY + c.paw.y);
        EXPECT_TRUE(Near(paw, pawColour, 25)) << "facing " << c.facing.x << ", " << c.facing.y << ": "
                                              << Describe(paw);
        EXPECT_GT(Changed(quiet, barking, kX - 0.5f, kY + 0.1f, kX + 0.5f, kY + 0.7f), 10);

        // Done barking, it stands on all fours again.
        dog->m_barkTimer = 0.0f;
        dog->m_redraw = true;
        EXPECT_EQ(Changed(quiet, Frame(), kX - 0.5f, kY - 0.5f, kX + 0.5f, kY + 0.7f), 0);
    }
}

// A dog handler going after a man raises his fists, 0.17 either side of his
// middle, moved 0.3 towards the side he faces and held 0.2 lower in one
// quarter of every four minutes long after his last blow; knocked down, or
// once his man has gone, he raises none.
TEST_F(WorldPeopleGlTest, ADogHandlerRaisesHisFistsOnlyWhileHeGoesAfterAManStillThere)
{
    constexpr float kX = 3.5f;
    constexpr float kY = 2.0f;
    const Colour skin(253, 198, 137, 255);
    auto* man = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 7.5f, 3.5f);
    auto* gone = Place<Prisoner>(WorldObject::TypeEntityPrisoner, 7.5f, 0.5f);
    const ObjectId goneId = gone->m_id;
    TheMap()->RemoveObject(goneId);
    auto* handler = Place<Guard>(WorldObject::TypeEntityDogHandler, kX, kY);
    // Empty-handed, so that only the fists show in his hands.
    handler->m_equipment = MaterialLibrary::EquipmentNone;
    const int slotAndSerial = handler->m_id.m_index + handler->m_id.m_uniqueId;

    struct Case
    {
        const char* what;
        Vector2 facing;
        bool lowQuarter;
        float damage;
        bool manGone;
        Vector2 fists;  // the middle between the fists, from his, when they show
        bool shown;
    };
    const Case cases[] = {
        {"facing down", Vector2(0.0f, 1.0f), false, 0.0f, false, Vector2(0.0f, 0.0f), true},
        {"facing right", Vector2(1.0f, 0.0f), false, 0.0f, false, Vector2(0.3f, 0.0f), true},
        {"facing left", Vector2(-1.0f, 0.0f), false, 0.0f, false, Vector2(-0.3f, 0.0f), true},
        {"in his low quarter", Vector2(0.0f, 1.0f), true, 0.0f, false, Vector2(0.0f, 0.2f), true},
        {"knocked down", Vector2(0.0f, 1.0f), false, 0.8f, false, Vector2(), false},
        {"his man gone", Vector2(0.0f, 1.0f), false, 0.0f, true, Vector2(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two minutes after his last blow, in or out of his low quarter.
        const float quarter = c.lowQuarter ? 0.5f : 2.5f;
        TheMap()->m_timeIndex = 1000.0 + quarter - slotAndSerial % 4;
        handler->m_lastAttackTime = static_cast<float>(TheMap()->m_timeIndex) - 2.0f;
        handler->m_or = c.facing;
        handler->m_damage = c.damage;
        handler->m_targetObject = ObjectId();
        handler->m_redraw = true;
        const std::vector<Colour> calm = Frame();
        handler->m_targetObject = c.manGone ? goneId : man->m_id;
        handler->m_redraw = true;
        const std::vector<Colour> after = Frame();
        if (!c.shown)
        {
            // His leash comes off all the same: judged by skin alone.
            EXPECT_EQ(Count(after, skin, kX - 1.0f, kY - 1.0f, kX + 1.0f, kY + 1.0f),
                      Count(calm, skin, kX - 1.0f, kY - 1.0f, kX + 1.0f, kY + 1.0f));
            continue;
        }
        for (float side : {-0.17f, 0.17f})
        {
            const float x = kX + c.fists.x + side;
            const float y = kY + c.fists.y;
            EXPECT_TRUE(Near(At(after, x, y), skin, kShadeTolerance)) << side << ": " << Describe(At(after, x, y));
            EXPECT_FALSE(Near(At(calm, x, y), skin, kShadeTolerance)) << side << ": " << Describe(At(calm, x, y));
        }
    }
}

}  // namespace
