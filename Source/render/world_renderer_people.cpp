// What makes people readable at a glance: their hands and what they hold,
// prisoners' heads and shackles, fists, shields, and the name plates.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app.h"
#include "debug/slice_clock.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/people/administrator.h"
#include "world/people/dog.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/people/visitor.h"
#include "world/security/contraband_system.h"
#include "world/work/research_system.h"
#include "world/work/regime.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"

namespace
{

// Speeds and facings whose size is at or below this count as zero: a person this slow is standing,
// and a facing this short is replaced by (0, 1).
constexpr float kStill = 1e-6f;
constexpr float kHandScale = 1.4f;
constexpr float kFistScale = 1.5f;
constexpr float kHeadScale = 0.5f;
// A visitor's head sits a little lower than a prisoner's, and lower still
// with age: the elderly stoop.
constexpr float kVisitorHeadRise = 0.15f;
// The stoop grows from nothing at age 40 to its full 0.07 at age 80 and stays there; at age 60 the
// head moves (60 - 40) / 40 * 0.07 = 0.035 in y.
constexpr float kStoopPerAge = 0.07f;
constexpr float kStoopFromAge = 40.0f;
constexpr float kShacklesScale = 0.9f;
constexpr float kShieldScale = 1.1f;
constexpr float kPawScale = 1.0f;
// A barking dog's front paws bounce out in front of it, this far and fast.
constexpr float kPawReach = 0.2f;
constexpr float kPawRate = 10.0f;
// Rise pushes the paws this much further along y when the dog faces up or down, drop moves them
// this much in y when it faces sideways, and apart puts the two paws 0.2 from each other.
constexpr float kPawRise = 0.3f;
constexpr float kPawSideDrop = 0.4f;
constexpr float kPawApart = 0.1f;
// The lying picture sits this many sprite widths to the right of the standing one in the atlas.
constexpr int kLyingFrame = 3;
constexpr float kPi = std::numbers::pi_v<float>;
// Plates are at full strength up to zoom 0.03 and fade linearly to nothing at 0.045; at zoom
// 0.0375 the strength is 1 - 0.0075 / 0.015 = 0.5.
constexpr float kNameplateFullZoom = 0.03f;
constexpr float kNameplateFadeZoom = 0.015f;
// Damage above this forces the plate to full strength and turns it into a damage bar.
constexpr float kHurt = 0.1f;
constexpr float kHiddenPlate = 1e-6f;
// Plate size in world units, centred on the person's x and placed 0.5 above him.
constexpr float kPlateWidth = 1.4f;
constexpr float kPlateHeight = 0.28f;
constexpr double kStatusBlinkOn = 0.5;
// A prisoner lets what he surely carries show for this long in every period.
constexpr double kGlimpsePeriod = 60.0;
constexpr double kGlimpseTime = 0.5;

// Callers check the id it returns: BankQuad and AddObjectSprite draw nothing for an id outside the
// sprite table.
int SpriteIdOf(const char* name)
{
    return WorldRenderer::ObjectSpriteId(name);
}

// Floor keeps the result in [0, 1) for negatives too: -0.25 gives 0.75.
double Fraction(double value)
{
    return value - std::floor(value);
}

Vector3 Flat(const Vector2& v)
{
    return Vector3(v.x, v.y, 0.0f);
}

// True when the facing points mostly towards negative y: (0.3, -0.9) counts, while (-0.9, -0.3) is
// sideways instead. A facing of exactly zero y never counts.
bool FacesAway(const Vector2& facing)
{
    return facing.y < 0.0f && std::fabs(facing.x) < std::fabs(facing.y);
}

// True only when the x part is strictly larger, so an exact diagonal such as (0.7, 0.7) is not
// sideways.
bool FacesSideways(const Vector2& facing)
{
    return std::fabs(facing.y) < std::fabs(facing.x);
}

// A head seen from the side moves towards the face, further on the bodies
// of sub-types other than 0.
void ShiftHeadSideways(Vector2& at, const Vector2& facing, int subType)
{
    if (!FacesSideways(facing))
        return;
    float shift = subType != 0 ? 0.2f : 0.05f;
    at.x += facing.x > 0.0f ? shift : -shift;
}

// Guards, riot guards and dog handlers stand with the keys while a door
// they unlocked opens.
bool IsUnlockingDoor(const Entity& person)
{
    const int type = person.m_type;
    if (type != WorldObject::TypeEntityGuard && type != WorldObject::TypeEntityRiotGuard &&
        type != WorldObject::TypeEntityDogHandler)
        return false;
    // Only the three types tested above reach this cast to Guard; the key counts as in use while
    // its timer is above zero.
    return static_cast<const Guard&>(person).m_keyUseTimer > 0.0f;
}

// One picture of the objects atlas, ready to be laid along any axes.
struct AtlasQuad
{
    // While false, Add draws nothing, so a missing picture is simply left out.
    bool m_known = false;
    // Origin, width and height of the picture in atlas texture coordinates.
    float m_u = 0.0f;
    float m_v = 0.0f;
    float m_uw = 0.0f;
    float m_vh = 0.0f;
    Colour m_colour;

    void Add(VertexArray* array, const Vector2& at, const Vector2& right, const Vector2& up, float scale) const
    {
        if (m_known)
            array->AddSprite(Flat(at), Flat(right), Flat(up), scale, m_u, m_v, m_uw, m_vh, m_colour);
    }
};

AtlasQuad BankQuad(const SpriteBank& bank, int spriteId, const Colour& colour)
{
    // The quad stays unknown if the id is outside the table, the sprite has zero width or height,
    // or the texture lookup fails.
    AtlasQuad quad;
    quad.m_colour = colour;
    if (spriteId >= 0 && spriteId < MaterialLibrary::NumSpriteNames)
    {
        Sprite sprite = bank.GetSprite(spriteId);
        quad.m_known = sprite.m_w > 0 && sprite.m_h > 0 &&
                       bank.GetTexCoords(sprite, quad.m_u, quad.m_v, quad.m_uw, quad.m_vh);
    }
    return quad;
}

// A named character with a face of his own has his own hand painted beside
// it, shown as painted; everyone else has the shared hand in his skin colour.
AtlasQuad HandQuad(const SpriteBank& bank, const Prisoner* prisoner, const Colour& skin)
{
    AtlasQuad own;
    own.m_colour = White;
    // Non-prisoners arrive with a null prisoner, take head 0 and so always get the shared hand.
    const int head = prisoner ? prisoner->m_bio.m_headType : 0;
    if (head > 0 && NameInTheGame::IsCustomFITG(head) &&
        NameInTheGame::LocateHandSprite(head, own.m_u, own.m_v, own.m_uw, own.m_vh))
    {
        own.m_known = true;
        return own;
    }
    return BankQuad(bank, SpriteIdOf("Hand"), skin);
}

// Two fists up before the chest, one thrown forward in a blow; now and
// then, long after the last blow, both held low.
void AddFists(VertexArray* array, const AtlasQuad& hand, const Vector2& centre, const Vector2& facing,
              const Vector2& up, float time, int slotAndSerial, float sinceStrike)
{
    Vector2 pos = centre;
    Vector2 right(1.0f, 0.0f);
    if (FacesAway(facing))
        right = right * -1.0f;
    if (FacesSideways(facing))
        pos.x += facing.x > 0.0f ? 0.3f : -0.3f;
    // After a second without a blow the fists drop for one unit in every four, offset per person:
    // at time 9.5 with slot and serial 3, (12.5 mod 4) = 0.5 is below 1, so they are low.
    bool low = sinceStrike > 1.0f && std::fmod(time + static_cast<float>(slotAndSerial), 4.0f) < 1.0f;
    if (low)
        pos.y += 0.2f;
    Vector2 fistA = pos + right * 0.17f;
    Vector2 fistB = pos - right * 0.17f;
    // Between 0.1 and 0.3 after a blow, a person facing right throws fistA forward by 2 * (0.3 -
    // sinceStrike), which is 0.4 at 0.1 and shrinks to 0. Facing left, fistB goes out until 0.4.
    // An exact x of zero throws neither.
    if (!low && sinceStrike > 0.1f)
    {
        if (sinceStrike < 0.3f && facing.x > 0.0f)
            fistA += facing * (2.0f * (0.3f - sinceStrike));
        if (sinceStrike < 0.4f && facing.x < 0.0f)
            fistB += facing * (2.0f * (0.4f - sinceStrike));
    }
    hand.Add(array, fistB, right, up, kFistScale);
    hand.Add(array, fistA, right, up, kFistScale);
}

// A barking dog rears up: its front paws bounce ahead of it, or beside its
// head when it faces sideways.
void AddDogPaws(VertexArray* array, const AtlasQuad& paw, const Vector2& centre, const Vector2& facing,
                const Vector2& right, const Vector2& up, float barkTimer)
{
    const float bounce = std::fabs(std::sin(kPawRate * barkTimer)) * kPawReach;
    Vector2 at = centre;
    // Facing up or down, both paws move along y by bounce plus rise, ahead of the dog.
    if (!FacesSideways(facing))
        at.y += facing.y > 0.0f ? bounce + kPawRise : -(bounce + kPawRise);
    else
    {
        at.x += facing.x > 0.0f ? bounce : -bounce;
        at.y += kPawSideDrop;
    }
    paw.Add(array, at - right * kPawApart, right, up, kPawScale);
    paw.Add(array, at + right * kPawApart, right, up, kPawScale);
}

// A dog handler raises his fists while he goes after a man who is still there.
bool HandlerGoesAfterSomeone(World& world, const Entity& person)
{
    if (person.m_type != WorldObject::TypeEntityDogHandler || person.IsIncapacitated())
        return false;
    // The target counts only while the world still finds an object for it.
    return world.GetObject(static_cast<const Guard&>(person).m_targetObject) != nullptr;
}

// The item he is known to carry, now and then while he is up and free.
int GlimpsedContraband(World& world, const Prisoner& prisoner, int slotAndSerial)
{
    // No glimpse while asleep, dead, incapacitated or shackled.
    if (prisoner.IsSleeping() || prisoner.IsDead() || prisoner.IsIncapacitated() || prisoner.m_shackled)
        return MaterialLibrary::EquipmentNone;
    if (std::fmod(world.m_timeIndex + slotAndSerial, kGlimpsePeriod) >= kGlimpseTime)
        return MaterialLibrary::EquipmentNone;
    // A negative answer from the contraband system is clamped to 0.
    return std::max(world.m_contrabandSystem->IsDefinatelyCarrying(&prisoner), 0);
}

}  // namespace

// Draws one object sprite at any axes. Ids outside the table and zero-sized sprites are skipped. A
// facing lets the bank pick a rotated picture, the lying flag steps three frames right, and
// mirroring starts at the right edge with a negative width: u = 0.2, uw = 0.1 becomes u = 0.3, uw
// = -0.1, spanning 0.3 back to 0.2.
void WorldRenderer::AddObjectSprite(VertexArray* array, int spriteId, const Vector2& pos, const Vector2& right,
                                    const Vector2& up, float scale, const Colour& colour, const Vector2* facing,
                                    bool lyingFrame, bool mirrored) const
{
    // Ids come from saves and data: one outside the table draws nothing.
    if (spriteId < 0 || spriteId >= MaterialLibrary::NumSpriteNames)
        return;
    Sprite sprite = m_objectSprites.GetSprite(spriteId);
    if (sprite.m_w <= 0 || sprite.m_h <= 0)
        return;
    int w = sprite.m_w, h = sprite.m_h;
    if (facing)
        m_objectSprites.ApplyRotation(sprite, *facing, w, h);
    float u, v, uw, vh;
    m_objectSprites.GetTexCoords(sprite, u, v, uw, vh);
    if (lyingFrame)
        u += kLyingFrame * uw;
    if (mirrored)
    {
        u += uw;
        uw = -uw;
    }
    array->AddSprite(Flat(pos), Flat(right), Flat(up), scale, u, v, uw, vh, colour);
}

// A loaded prisoner carrying a meal eats with a fork in an even slot and a spoon in an odd one, so
// the choice stays fixed for that slot. Anyone else takes the tool of his current job, or none
// without a job or a world.
int WorldRenderer::DetermineToolType(Entity* person)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return MaterialLibrary::EquipmentNone;
    if (person->m_type == WorldObject::TypeEntityPrisoner && person->m_loaded)
    {
        WorldObject* carried = world->GetObject(person->m_carrying);
        if (carried && carried->m_type == WorldObject::TypeMeal)
            return person->m_id.m_index % 2 == 0 ? MaterialLibrary::EquipmentFork : MaterialLibrary::EquipmentSpoon;
    }
    WorkQueueItem* job = world->m_workQueue->LookupJob(person->m_jobId);
    return job ? job->DetermineToolType() : MaterialLibrary::EquipmentNone;
}

// Adds everything drawn around a person's body, in this order: hands with the item, a prisoner's
// or visitor's head, shackles, fists, riot shield and dog paws.
void WorldRenderer::RenderEntityHands(VertexArray* array, Entity* person, const Vector2& centre, const Colour& skin,
                                      bool lying)
{
    World* world = g_app->m_world;
    const float time = static_cast<float>(world->m_timeIndex);
    // A per-person phase offset, so the swings, glimpses and fists of neighbours do not move in
    // step.
    const int slotAndSerial = person->m_id.m_index + person->m_id.m_uniqueId;
    Vector2 facing = person->m_or;
    // Written as a negated comparison, so a NaN length also falls back to facing (0, 1).
    if (!(facing.Mag() > kStill))
        facing.Set(0.0f, 1.0f);
    Vector2 right(1.0f, 0.0f);
    Vector2 up(0.0f, 1.0f);
    auto* prisoner = person->m_type == WorldObject::TypeEntityPrisoner ? static_cast<Prisoner*>(person) : nullptr;
    const AtlasQuad hand = HandQuad(m_objectSprites, prisoner, skin);

    // What is in hand: the held equipment while it shows (hidden equipment
    // only to the developer's all-contraband view), else the working tool.
    int item = MaterialLibrary::EquipmentNone;
    if (person->m_equipment != MaterialLibrary::EquipmentNone && (person->IsEquipmentVisible() || m_allContraband))
        item = person->m_equipment;
    bool working = false;
    // The working tool shows only while the person stands still, and only then does it swing.
    if (item == MaterialLibrary::EquipmentNone && std::fabs(person->m_vel.x) <= kStill &&
        std::fabs(person->m_vel.y) <= kStill)
    {
        item = DetermineToolType(person);
        working = item != MaterialLibrary::EquipmentNone;
    }
    if (item == MaterialLibrary::EquipmentNone && prisoner)
        item = GlimpsedContraband(*world, *prisoner, slotAndSerial);
    // A guard turning the key in a door shows it above all else.
    if (IsUnlockingDoor(*person))
    {
        item = MaterialLibrary::EquipmentJailKeys;
        working = true;
    }

    // Time since the last attack; it stays large when there has been no recent blow, which turns
    // off every strike pose below.
    float sinceStrike = time - person->m_lastAttackTime;
    // A dog holds what it grabbed in its jaws, not in hands.
    const bool hasHands = person->m_type != WorldObject::TypeEntityDog;
    // Nothing in hand and nothing carried means no hands are drawn at all.
    if (hasHands && (item != MaterialLibrary::EquipmentNone || person->IsCarryingSomething()))
    {
        Vector2 pos = centre + facing * 0.1f;
        // Seen from behind, left and right swap, so the first hand moves to the other side.
        if (FacesAway(facing))
            right = right * -1.0f;
        Vector2 firstHand = pos - right * 0.4f;
        Vector2 secondHand;
        bool secondPlaced = false;
        // From 0.2 to 0.4 after a blow, the hand moves forward by sinceStrike and the axes turn by
        // (0.6 - s * s) * pi: 0.56 pi at 0.2 and 0.44 pi at 0.4. The sign flips when the facing
        // has no positive x.
        if (sinceStrike > 0.2f && sinceStrike < 0.4f)
        {
            firstHand += facing * sinceStrike;
            float angle = (0.6f - sinceStrike * sinceStrike) * kPi;
            if (facing.x <= 0.0f)
                angle = -angle;
            right.Rotate(angle);
            up.Rotate(angle);
        }
        // A working tool rocks by |sin| * 0.5 radians at phase 12 * time plus the offset, turning
        // the same way as the right axis, while the hand bobs 0.1 along up and 0.01 along right.
        if (working)
        {
            float phase = 12.0f * time + static_cast<float>(slotAndSerial);
            float s = std::sin(phase);
            float c = std::cos(phase);
            float angle = std::fabs(s) * 0.5f;
            if (right.x <= 0.0f)
                angle = -angle;
            right.Rotate(angle);
            up.Rotate(angle);
            firstHand += right * (s * 0.01f) + up * (c * 0.1f);
        }
        // An item with sprite -1 has no picture, and only the hands are drawn.
        const EquipmentTemplate& equipment = MaterialLibrary::GetEquipment(item);
        if (item != MaterialLibrary::EquipmentNone && equipment.m_sprite != -1)
        {
            if (!equipment.m_twoHanded)
            {
                AddObjectSprite(array, equipment.m_sprite, firstHand, right, up, equipment.m_scale, White, nullptr,
                                false, false);
                if (item == MaterialLibrary::EquipmentMoneyBag)
                    firstHand.y -= 0.4f;
            }
            else
            {
                // A two-handed item places the second hand near the body, moves the first, and
                // draws the item mirrored at an offset from that first hand.
                secondHand = pos + right * 0.08f;
                secondPlaced = true;
                firstHand += right * 0.1f + up * -0.2f;
                AddObjectSprite(array, equipment.m_sprite, firstHand + right * 0.3f + up * 0.4f, right, up,
                                equipment.m_scale, White, nullptr, false, true);
            }
        }
        hand.Add(array, firstHand + up * 0.2f, right, up, kHandScale);
        // A carried object takes a second hand 0.4 to the right, mirroring the first, unless the
        // person is working.
        if (person->IsCarryingSomething() && !working)
        {
            secondHand = pos + right * 0.4f;
            secondPlaced = true;
        }
        if (secondPlaced)
            hand.Add(array, secondHand + up * 0.2f, right, up, kHandScale);
    }

    // A prisoner's head; type 0 (no head chosen) shows none. A named
    // character's own face is painted in his colours, the shared heads are
    // tinted to the skin.
    if (prisoner && prisoner->m_bio.m_headType > 0)
    {
        const int head = prisoner->m_bio.m_headType;
        // The head starts 0.2 down y from the centre; sub-type 2 bodies move it a further 0.05.
        Vector2 at = centre - Vector2(0.0f, 0.2f);
        ShiftHeadSideways(at, facing, prisoner->m_subType);
        if (prisoner->m_subType == 2)
            at.y -= 0.05f;
        Vector2 headUp(0.0f, 1.0f);
        // A sleeping head tilts: facing away turns it nearly upside down, facing left or right
        // leans it 45 degrees, and otherwise it stays upright. Normalise keeps the axis at unit
        // length so the scale is unchanged.
        if (prisoner->IsSleeping())
        {
            if (facing.y < -0.5f)
                headUp.Set(0.2f, -1.0f);
            else if (facing.x < -0.5f)
                headUp.Set(-1.0f, 1.0f);
            else if (facing.x > 0.5f)
                headUp.Set(1.0f, 1.0f);
            headUp.Normalise();
        }
        Vector2 headRight = headUp;
        // The right axis stays at right angles to the head's up axis.
        headRight.Rotate(-kPi / 2.0f);
        const Colour headTint = NameInTheGame::IsCustomFITG(head) ? White : skin;
        // Lying passes no facing, so the lying frame is used instead of a rotated picture.
        AddObjectSprite(array, head, at, headRight, headUp, kHeadScale, headTint, lying ? nullptr : &facing, lying,
                        false);
    }

    auto* visitor = person->m_type == WorldObject::TypeEntityVisitor ? static_cast<Visitor*>(person) : nullptr;
    if (visitor && visitor->m_identity.m_headType > 0)
    {
        const FamilyMember& identity = visitor->m_identity;
        Vector2 at = centre - Vector2(0.0f, kVisitorHeadRise);
        // The same stoop rule as kStoopFromAge gives the lift from age; the Prisoner3 body then
        // takes the head a further 0.05 the other way.
        at.y += kStoopPerAge * std::clamp((identity.m_age - kStoopFromAge) / kStoopFromAge, 0.0f, 1.0f);
        ShiftHeadSideways(at, facing, visitor->m_subType);
        if (identity.m_bodyType == SpriteIdOf("Prisoner3"))
            at.y -= 0.05f;
        AddObjectSprite(array, identity.m_headType, at, Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), kHeadScale, skin,
                        lying ? nullptr : &facing, lying, false);
    }

    // Shackles show on anyone shackled and on any living prisoner in lockdown.
    if (person->m_shackled || (prisoner && !prisoner->IsDead() && prisoner->IsLockedDown()))
        AddObjectSprite(array, SpriteIdOf("Shackles"), centre + facing * 0.2f + up * 0.3f, right, up, kShacklesScale,
                        White, nullptr, false, false);

    // Fists come up only for a misbehaving prisoner with nothing in hand, or for a dog handler
    // chasing someone.
    if ((prisoner && prisoner->IsMisbehaving() && item == MaterialLibrary::EquipmentNone) ||
        HandlerGoesAfterSomeone(*world, *person))
        AddFists(array, hand, centre, facing, up, time, slotAndSerial, sinceStrike);

    if (person->m_type == WorldObject::TypeEntityRiotGuard)
        AddObjectSprite(array, SpriteIdOf("RiotShield"), centre + up * 0.2f + right * 0.3f, right, up, kShieldScale,
                        White, nullptr, false, false);

    if (person->m_type == WorldObject::TypeEntityDog)
    {
        // Paws show only while the bark timer runs; its value also drives their bounce.
        const float barkTimer = static_cast<const Dog*>(person)->m_barkTimer;
        if (barkTimer > 0.0f)
            AddDogPaws(array, BankQuad(m_objectSprites, SpriteIdOf("DogPaw"), White), centre, facing, right, up,
                       barkTimer);
    }
}

// ---- name plates ----------------------------------------------------------------------

float WorldRenderer::NameplateStrength(Entity* person, bool forced) const
{
    // A forced or hurt person's plate is fully visible at any zoom; the rest fade with the zoom
    // limits.
    if (forced || person->m_damage > kHurt)
        return 1.0f;
    float zoom = g_app->m_interface.m_zoom;
    return std::clamp(1.0f - (zoom - kNameplateFullZoom) / kNameplateFadeZoom, 0.0f, 1.0f);
}

LString WorldRenderer::NameplateText(Entity* person) const
{
    if (person->m_type == WorldObject::TypeEntityPrisoner)
    {
        auto* prisoner = static_cast<Prisoner*>(person);
        World* world = g_app->m_world;
        // The time index runs in minutes, so 1500 gives hour 25 % 24 = 1.
        int hour = static_cast<int>(world->m_timeIndex / 60.0) % 24;
        // A status takes the plate in the first half of every second.
        bool blinkOn = Fraction(m_blinkClock->Now()) < kStatusBlinkOn;
        // During a work hour, a prisoner with a station shows Working for half of each second and
        // his name for the other half.
        if (world->m_regime->GetRegime(hour) == Regime::ActivityWork && prisoner->m_station.IsValid() && blinkOn)
            return MakeLString("Working");
        if (prisoner->IsReleased() && blinkOn)
            return MakeLString("RELEASED");
        // With names turned off, a prisoner gets empty text, which hides his plate unless he is
        // hurt.
        if (!m_names)
            return LString();
        return MakeLString(prisoner->m_bio.m_forename + " " + prisoner->m_bio.m_surname);
    }
    if ((person->m_type == WorldObject::TypeEntityGuard || person->m_type == WorldObject::TypeEntityRiotGuard) &&
        !person->IsDead() && !person->IsIncapacitated())
    {
        auto* guard = static_cast<Guard*>(person);
        // A guard on patrol without a station says Patrolling; a stationed guard says Stationed; a
        // dead or incapacitated guard falls through.
        if (guard->m_patrol.IsActive() && !guard->m_station.IsValid())
            return MakeLString("Patrolling");
        if (guard->m_station.IsValid())
            return MakeLString("Stationed");
    }
    // Office staff show what they research.
    if (WorldObject::IsAdministrator(person->m_type))
    {
        const auto* administrator = dynamic_cast<const Administrator*>(person);
        // The item comes from a save: one past the table shows nothing.
        if (administrator && administrator->m_researchType > ResearchSystem::ItemNone &&
            administrator->m_researchType < ResearchSystem::NumItems)
            return MakeLString(std::string("R:") + ResearchSystem::GetResearch(administrator->m_researchType).m_name);
    }
    return LString();
}

void WorldRenderer::RenderNameplate(float x, float y, float w, float h, Entity* person, bool forced)
{
    if (!g_renderer)
        return;
    float strength = NameplateStrength(person, forced);
    if (strength < kHiddenPlate)
        return;
    LString text = NameplateText(person);
    bool hurt = person->m_damage > kHurt;
    if (!hurt)
    {
        if (text.empty())
            return;
        float fitted = 1.1f * g_renderer->TextWidth(text, h);
        if (fitted > 0.0f)
        {
            x += (w - fitted) * 0.5f;
            w = fitted;
        }
    }
    // Every colour's alpha is scaled by the strength: at 0.5, the background's 130 becomes 65.
    auto alpha = [strength](float full) { return static_cast<int>(full * strength); };
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, alpha(130)));
    if (hurt)
    {
        // The red bar fills the plate in proportion to damage, capped at a full plate.
        g_renderer->RectFill(x, y, w * std::min(person->m_damage, 1.0f), h, Colour(180, 0, 0, alpha(200)));
        double period = 0.0;
        LString status;
        // Dead blinks with a period of 2 and incapacitated with a period of 1. A hurt, conscious
        // non-prisoner reads injured steadily. A hurt, conscious prisoner keeps his name.
        if (person->IsDead())
        {
            period = 2.0;
            status = MakeLString("DEAD");
        }
        else if (person->IsIncapacitated())
        {
            period = 1.0;
            status = MakeLString("unconcious");
        }
        else if (person->m_type != WorldObject::TypeEntityPrisoner)
        {
            text = MakeLString("injured");
        }
        // The status shows in the first half of each period, and the name text in the second.
        if (period > 0.0 && std::fmod(m_blinkClock->Now(), period) < period / 2.0)
            text = status;
    }
    g_renderer->Rect(x, y, w, h, Colour(0, 0, 0, alpha(200)), 1.0f);
    if (!text.empty())
        g_renderer->TextInBox(x, y, w, h, Colour(255, 255, 255, alpha(255)), h, true, text);
}

void WorldRenderer::RenderNameplatesDebug()
{
    // Gives every entity among the sorted objects an unforced plate centred above it.
    ProfileObject profile("RenderNameplatesDebug");
    for (WorldObject* object : m_sortedObjects)
    {
        if (auto* person = dynamic_cast<Entity*>(object))
            RenderNameplate(object->m_pos.x - kPlateWidth * 0.5f, object->m_pos.y + 0.5f, kPlateWidth, kPlateHeight,
                            person, false);
    }
}

void WorldRenderer::RenderEntityStatsDebug()
{
    ProfileObject profile("RenderEntityStats");
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    int x0, x1, y0, y1;
    // Only prisoners inside the current view bounds draw their stats.
    GetViewBounds(x0, x1, y0, y1);
    // Every prisoner in view, seen or not: the panel is for the developer.
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        // Empty or invalid slots are skipped before the type is read.
        if (!world->m_objects.ValidIndex(slot) || world->m_objects[slot]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        auto* prisoner = static_cast<Prisoner*>(world->m_objects[slot]);
        if (MeetsViewBounds(prisoner, x0, x1, y0, y1))
            prisoner->RenderStats();
    }
}
