// What makes people readable at a glance: their hands and what they hold,
// prisoners' heads and shackles, fists, shields, and the name plates.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app.h"
#include "debug/hi_res_time.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/people/visitor.h"
#include "world/security/contraband_system.h"
#include "world/work/regime.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"

namespace
{

constexpr float kStill = 1e-6f;
constexpr float kHandScale = 1.4f;
constexpr float kFistScale = 1.5f;
constexpr float kHeadScale = 0.5f;
// A visitor's head sits a little lower than a prisoner's, and lower still
// with age: the elderly stoop.
constexpr float kVisitorHeadRise = 0.15f;
constexpr float kStoopPerAge = 0.07f;
constexpr float kStoopFromAge = 40.0f;
constexpr float kShacklesScale = 0.9f;
constexpr float kShieldScale = 1.1f;
constexpr int kLyingFrame = 3;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNameplateFullZoom = 0.03f;
constexpr float kNameplateFadeZoom = 0.015f;
constexpr float kHurt = 0.1f;
constexpr float kHiddenPlate = 1e-6f;
constexpr float kPlateWidth = 1.4f;
constexpr float kPlateHeight = 0.28f;
// A prisoner lets what he surely carries show for this long in every period.
constexpr double kGlimpsePeriod = 60.0;
constexpr double kGlimpseTime = 0.5;

int SpriteIdOf(const char* name)
{
    return WorldRenderer::ObjectSpriteId(name);
}

double Fraction(double value)
{
    return value - std::floor(value);
}

Vector3 Flat(const Vector2& v)
{
    return Vector3(v.x, v.y, 0.0f);
}

bool FacesAway(const Vector2& facing)
{
    return facing.y < 0.0f && std::fabs(facing.x) < std::fabs(facing.y);
}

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
    return static_cast<const Guard&>(person).m_keyUseTimer > 0.0f;
}

// The item he is known to carry, now and then while he is up and free.
int GlimpsedContraband(World& world, const Prisoner& prisoner, int slotAndSerial)
{
    if (prisoner.IsSleeping() || prisoner.IsDead() || prisoner.IsIncapacitated() || prisoner.m_shackled)
        return MaterialLibrary::EquipmentNone;
    if (std::fmod(world.m_timeIndex + slotAndSerial, kGlimpsePeriod) >= kGlimpseTime)
        return MaterialLibrary::EquipmentNone;
    return std::max(world.m_contrabandSystem->IsDefinatelyCarrying(&prisoner), 0);
}

}  // namespace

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

void WorldRenderer::RenderEntityHands(VertexArray* array, Entity* person, const Vector2& centre, const Colour& skin,
                                      bool lying)
{
    World* world = g_app->m_world;
    const float time = static_cast<float>(world->m_timeIndex);
    const int slotAndSerial = person->m_id.m_index + person->m_id.m_uniqueId;
    Vector2 facing = person->m_or;
    if (!(facing.Mag() > kStill))
        facing.Set(0.0f, 1.0f);
    Vector2 right(1.0f, 0.0f);
    Vector2 up(0.0f, 1.0f);
    auto* prisoner = person->m_type == WorldObject::TypeEntityPrisoner ? static_cast<Prisoner*>(person) : nullptr;

    // What is in hand: the held equipment, else the working tool.
    int item = person->m_equipment;
    bool working = false;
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

    float sinceStrike = time - person->m_lastAttackTime;
    if (item != MaterialLibrary::EquipmentNone || person->IsCarryingSomething())
    {
        Vector2 pos = centre + facing * 0.1f;
        if (FacesAway(facing))
            right = right * -1.0f;
        Vector2 hand = pos - right * 0.4f;
        Vector2 secondHand;
        bool secondPlaced = false;
        if (sinceStrike > 0.2f && sinceStrike < 0.4f)
        {
            hand += facing * sinceStrike;
            float angle = (0.6f - sinceStrike * sinceStrike) * kPi;
            if (facing.x <= 0.0f)
                angle = -angle;
            right.Rotate(angle);
            up.Rotate(angle);
        }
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
            hand += right * (s * 0.01f) + up * (c * 0.1f);
        }
        const EquipmentTemplate& equipment = MaterialLibrary::GetEquipment(item);
        if (item != MaterialLibrary::EquipmentNone && equipment.m_sprite != -1)
        {
            if (!equipment.m_twoHanded)
            {
                AddObjectSprite(array, equipment.m_sprite, hand, right, up, equipment.m_scale, White, nullptr, false,
                                false);
                if (item == MaterialLibrary::EquipmentMoneyBag)
                    hand.y -= 0.4f;
            }
            else
            {
                secondHand = pos + right * 0.08f;
                secondPlaced = true;
                hand += right * 0.1f + up * -0.2f;
                AddObjectSprite(array, equipment.m_sprite, hand + right * 0.3f + up * 0.4f, right, up,
                                equipment.m_scale, White, nullptr, false, true);
            }
        }
        int handSprite = SpriteIdOf("Hand");
        AddObjectSprite(array, handSprite, hand + up * 0.2f, right, up, kHandScale, skin, nullptr, false, false);
        if (person->IsCarryingSomething() && !working)
        {
            secondHand = pos + right * 0.4f;
            secondPlaced = true;
        }
        if (secondPlaced)
            AddObjectSprite(array, handSprite, secondHand + up * 0.2f, right, up, kHandScale, skin, nullptr, false,
                            false);
    }

    // A prisoner's head; type 0 (no head chosen) shows none.
    if (prisoner && prisoner->m_bio.m_headType > 0)
    {
        Vector2 at = centre - Vector2(0.0f, 0.2f);
        ShiftHeadSideways(at, facing, prisoner->m_subType);
        if (prisoner->m_subType == 2)
            at.y -= 0.05f;
        Vector2 headUp(0.0f, 1.0f);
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
        headRight.Rotate(-kPi / 2.0f);
        AddObjectSprite(array, prisoner->m_bio.m_headType, at, headRight, headUp, kHeadScale, skin,
                        lying ? nullptr : &facing, lying, false);
    }

    auto* visitor = person->m_type == WorldObject::TypeEntityVisitor ? static_cast<Visitor*>(person) : nullptr;
    if (visitor && visitor->m_identity.m_headType > 0)
    {
        const FamilyMember& identity = visitor->m_identity;
        Vector2 at = centre - Vector2(0.0f, kVisitorHeadRise);
        at.y += kStoopPerAge * std::clamp((identity.m_age - kStoopFromAge) / kStoopFromAge, 0.0f, 1.0f);
        ShiftHeadSideways(at, facing, visitor->m_subType);
        if (identity.m_bodyType == SpriteIdOf("Prisoner3"))
            at.y -= 0.05f;
        AddObjectSprite(array, identity.m_headType, at, Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), kHeadScale, skin,
                        lying ? nullptr : &facing, lying, false);
    }

    if (person->m_shackled || (prisoner && !prisoner->IsDead() && prisoner->IsLockedDown()))
        AddObjectSprite(array, SpriteIdOf("Shackles"), centre + facing * 0.2f + up * 0.3f, right, up, kShacklesScale,
                        White, nullptr, false, false);

    if (prisoner && prisoner->IsMisbehaving() && item == MaterialLibrary::EquipmentNone)
    {
        Vector2 pos = centre;
        Vector2 fistRight(1.0f, 0.0f);
        if (FacesAway(facing))
            fistRight = fistRight * -1.0f;
        if (FacesSideways(facing))
            pos.x += facing.x > 0.0f ? 0.3f : -0.3f;
        bool low = sinceStrike > 1.0f && std::fmod(time + static_cast<float>(slotAndSerial), 4.0f) < 1.0f;
        if (low)
            pos.y += 0.2f;
        Vector2 fistA = pos + fistRight * 0.17f;
        Vector2 fistB = pos - fistRight * 0.17f;
        if (!low && sinceStrike > 0.1f)
        {
            if (sinceStrike < 0.3f && facing.x > 0.0f)
                fistA += facing * (2.0f * (0.3f - sinceStrike));
            if (sinceStrike < 0.4f && facing.x < 0.0f)
                fistB += facing * (2.0f * (0.4f - sinceStrike));
        }
        int handSprite = SpriteIdOf("Hand");
        AddObjectSprite(array, handSprite, fistB, fistRight, up, kFistScale, skin, nullptr, false, false);
        AddObjectSprite(array, handSprite, fistA, fistRight, up, kFistScale, skin, nullptr, false, false);
    }

    if (person->m_type == WorldObject::TypeEntityRiotGuard)
        AddObjectSprite(array, SpriteIdOf("RiotShield"), centre + up * 0.2f + right * 0.3f, right, up, kShieldScale,
                        White, nullptr, false, false);
}

// ---- name plates ----------------------------------------------------------------------

float WorldRenderer::NameplateStrength(Entity* person, bool forced) const
{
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
        int hour = static_cast<int>(world->m_timeIndex / 60.0) % 24;
        bool blinkOn = Fraction(GetHighResTime()) < 0.5;
        if (world->m_regime->GetRegime(hour) == Regime::ActivityWork && prisoner->m_station.IsValid() && blinkOn)
            return MakeLString("Working");
        if (!m_names)
            return LString();
        return MakeLString(prisoner->m_bio.m_forename + " " + prisoner->m_bio.m_surname);
    }
    if ((person->m_type == WorldObject::TypeEntityGuard || person->m_type == WorldObject::TypeEntityRiotGuard) &&
        !person->IsDead() && !person->IsIncapacitated())
    {
        auto* guard = static_cast<Guard*>(person);
        if (guard->m_patrol.IsActive() && !guard->m_station.IsValid())
            return MakeLString("Patrolling");
        if (guard->m_station.IsValid())
            return MakeLString("Stationed");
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
    auto alpha = [strength](float full) { return static_cast<int>(full * strength); };
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, alpha(130)));
    if (hurt)
    {
        g_renderer->RectFill(x, y, w * std::min(person->m_damage, 1.0f), h, Colour(180, 0, 0, alpha(200)));
        double period = 0.0;
        LString status;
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
        if (period > 0.0 && std::fmod(GetHighResTime(), period) < period / 2.0)
            text = status;
    }
    g_renderer->Rect(x, y, w, h, Colour(0, 0, 0, alpha(200)), 1.0f);
    if (!text.empty())
        g_renderer->TextInBox(x, y, w, h, Colour(255, 255, 255, alpha(255)), h, true, text);
}

void WorldRenderer::RenderNameplatesDebug()
{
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
    GetViewBounds(x0, x1, y0, y1);
    // Every prisoner in view, seen or not: the panel is for the developer.
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        if (!world->m_objects.ValidIndex(slot) || world->m_objects[slot]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        auto* prisoner = static_cast<Prisoner*>(world->m_objects[slot]);
        if (MeetsViewBounds(prisoner, x0, x1, y0, y1))
            prisoner->RenderStats();
    }
}
