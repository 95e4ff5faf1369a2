// The object pass: which objects and people are drawn this frame, back to
// front, each from its own cached geometry, in one draw call.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "world/actor.h"
#include "world/build_modes.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/facilities/door.h"
#include "world/facilities/electrical.h"
#include "world/facilities/fire.h"
#include "world/facilities/water_system.h"
#include "world/garbage.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/guard.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/people/visitor.h"
#include "world/prop.h"
#include "world/security/visibility_system.h"
#include "world/stack.h"
#include "world/work/processor.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

// Hand colour for people with no skin colour of their own; prisoners and visitors replace it.
const Colour kDefaultSkin(253, 198, 137, 255);
// Replaces the whole tint of objects flagged as garbage, whatever colour they had before.
const Colour kGarbageFlagTint(255, 255, 255, 200);
// Atlas column of the lying pose, counted in frame widths to the right of the sprite's first
// frame.
constexpr int kLyingFrame = 3;
// How far a prisoner's body rises as he jumps to watch a fight, which he
// does only while fit to.
constexpr float kOnlookerJump = 0.3f;
constexpr float kOnlookerMaxDamage = 0.5f;
// Tolerance used both for a facing of no length and for telling which wall side an object is on.
constexpr float kSideEpsilon = 1e-6f;
constexpr float kDamageTintThreshold = 0.01f;
// Radians of lean per unit of damage: damage 0.4 tilts by 0.02.
constexpr float kDamageTurn = 0.05f;
// Radians of tilt about the x axis for people drawn in pseudo-3D.
constexpr float kPseudo3dTilt = 0.2f;
// Stack fullness bounds. At or below 0.33 the pile uses the frame two widths to the left, at or
// below 0.66 the frame one to the left, and above that its own frame.
constexpr float kEmptierStack = 0.33f;
constexpr float kHalfStack = 0.66f;
constexpr int kFireFrames = 4;
// A flame's size follows its fire's intensity, within these.
constexpr float kFireMinScale = 0.3f;
constexpr float kFireMaxScale = 2.0f;
constexpr int kFoodPortions = 3;
constexpr int kFoodKinds = 4;
// Offset between portions along the tray: portions 0, 1 and 2 sit at −0.25, 0 and +0.25.
constexpr float kFoodSpacing = 0.25f;
constexpr float kFoodScale = 0.85f;
// The switch icon of the Utilities mode sits low on the object, small.
constexpr float kSwitchIconRise = 0.35f;
constexpr float kSwitchIconScale = 0.3f;
const Colour kSwitchOnColour(0, 255, 0, 255);
const Colour kSwitchOffColour(255, 0, 0, 255);
// Seconds into a press's cycle while its head is down.
constexpr float kPressDownFrom = 0.5f;
constexpr float kPressDownUntil = 1.5f;
// A prisoner about to kick off, or rioting, bounces on his toes.
constexpr float kBobHeight = 0.2f;
constexpr float kBobRate = 12.0f;

}  // namespace

// The name map is built once, on the first call, from the library's sprite name table. With a
// repeated name, emplace keeps the first index. An unknown name gives SpriteNothing rather than an
// error.
int WorldRenderer::ObjectSpriteId(const char* name)
{
    static const std::unordered_map<std::string, int> s_ids = [] {
        std::unordered_map<std::string, int> ids;
        for (int i = 0; i < MaterialLibrary::NumSpriteNames; ++i)
            ids.emplace(MaterialLibrary::s_spriteNames[i], i);
        return ids;
    }();
    auto found = s_ids.find(name);
    return found == s_ids.end() ? MaterialLibrary::SpriteNothing : found->second;
}

namespace
{

int SpriteId(const char* name)
{
    return WorldRenderer::ObjectSpriteId(name);
}

// Piles show the pile of what they hold.
struct StackSprite
{
    int m_contents;
    const char* m_sprite;
};
// Searched linearly by ChooseSprite. Contents absent from the table keep the template's sprite,
// and for a type listed twice the last entry would win.
const StackSprite s_stackSprites[] = {
    {WorldObject::TypeBrick, "StackBrick"},
    {WorldObject::TypeConcrete, "StackConcrete"},
    {WorldObject::TypeSteel, "StackGirder"},
    {WorldObject::TypeGrassTurf, "StackGrass"},
    {WorldObject::TypeIngredients, "StackIngredients1"},
    {WorldObject::TypeIngredientsCooking, "StackMeals1"},
    {WorldObject::TypeIngredientsCooked, "StackMeals1"},
    {WorldObject::TypeMeal, "StackMeals1"},
    {WorldObject::TypeFoodTray, "StackFoodTrays"},
    {WorldObject::TypeFoodTrayDirty, "StackFoodTraysDirty"},
    {WorldObject::TypeBleach, "StackBleach"},
    {WorldObject::TypePipeLarge, "StackPipes"},
    {WorldObject::TypePipeSmall, "StackPipes"},
    {WorldObject::TypeElectricalCable, "StackCable"},
    {WorldObject::TypePrisonerUniform, "StackPrisonUniform"},
    {WorldObject::TypeDirtyPrisonerUniform, "StackPrisonUniformDirty"},
    {WorldObject::TypeCrumpledPrisonerUniform, "StackPrisonUniformDirty"},
    {WorldObject::TypeSheetMetal, "StackSheetMetal"},
    {WorldObject::TypeLicensePlateBlank, "StackPlatesBlank"},
    {WorldObject::TypeLicensePlate, "StackPlates"},
};

bool InMode(int mode)
{
    // Requires g_app to exist, as the whole object pass does.
    return g_app->m_interface.m_mode == mode;
}

bool HasProperty(int type, int property)
{
    return (MaterialLibrary::GetObject(type).m_properties & property) != 0;
}

// A person of that type sent to a station.
bool StationedAs(WorldObject* object, int type)
{
    // The cast relies on the type test having matched a person type, which is why the test comes
    // first.
    return object->m_type == type && static_cast<Entity*>(object)->m_station.IsValid();
}

// The Deployment plan shows doors, and with each tool what it deploys: the
// fixed objects that patrols walk between, and the people placed by it.
bool ShownInDeployment(WorldObject* object, int tool)
{
    // Doors show under every tool, and the patrol tools also show static objects. Dog patrols show
    // every dog, guard and dog handler, patrolling or not. The Guards and Jobs tools show only
    // guards or prisoners with a valid station. Any other tool shows nothing more.
    const int properties = MaterialLibrary::GetObject(object->m_type).m_properties;
    if (properties & MaterialLibrary::PropertyDoor)
        return true;
    const bool patrols = tool == BuildModes::DeploymentPatrols || tool == BuildModes::DeploymentDogPatrols;
    if (patrols && (properties & MaterialLibrary::PropertyStaticObject))
        return true;
    switch (tool)
    {
        case BuildModes::DeploymentGuards:
            return StationedAs(object, WorldObject::TypeEntityGuard);
        case BuildModes::DeploymentPatrols:
            return object->m_type == WorldObject::TypeEntityGuard && static_cast<Guard*>(object)->m_patrol.IsActive();
        case BuildModes::DeploymentDogPatrols:
            return object->m_type == WorldObject::TypeEntityDog || object->m_type == WorldObject::TypeEntityGuard ||
                   object->m_type == WorldObject::TypeEntityDogHandler;
        case BuildModes::DeploymentJobs:
            return StationedAs(object, WorldObject::TypeEntityPrisoner);
        default:
            return false;
    }
}

// Which objects the interface mode shows.
bool ShownInMode(WorldObject* object, const WorldRenderer& renderer)
{
    // In Utilities, an object needing high power is hidden while the electricity overlay is off,
    // and one needing water while the water overlay is off. Otherwise it shows if it is a utility,
    // needs either service, is a workman or an electric chair, or is carried. In other modes,
    // pipes show only when carried or while the water overlay is on.
    const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
    bool carried = object->IsBeingCarried();
    if (InMode(Interface::ModeUtilities))
    {
        bool highPower = Electrical::RequiresHighPower(object->m_type);
        bool water = WaterSystem::RequiresWater(object->m_type);
        // Appliances belong to the electricity view alone and consumers to
        // the water view, carried or not.
        if ((highPower && !renderer.m_electricityOverlay) || (water && !renderer.m_waterOverlay))
            return false;
        return (objectTemplate.m_properties & MaterialLibrary::PropertyUtility) || highPower || water ||
               object->m_type == WorldObject::TypeEntityWorkman || object->m_type == WorldObject::TypeElectricChair ||
               carried;
    }
    if (InMode(Interface::ModeDeployment))
        return ShownInDeployment(object, g_app->m_interface.m_tool);
    if (objectTemplate.m_group & (MaterialLibrary::GroupLargePipe | MaterialLibrary::GroupSmallPipe))
        return carried || renderer.m_waterOverlay;
    return true;
}

// The press comes down on a plate through the middle of its cycle.
bool PressIsDown(WorldObject* object)
{
    // The press is down only with an object in the piece slot and the timer within [0.5, 1.5]. An
    // empty press keeps its raised sprite.
    auto* press = static_cast<Processor*>(object);
    return g_app->m_world->GetObject(press->m_slots[Processor::PieceSlot]) && press->m_timer >= kPressDownFrom &&
           press->m_timer <= kPressDownUntil;
}

// A listed object's sprite id and footprint: an id outside the table (a
// damaged save) is refused by the caller.
int ChooseSprite(WorldObject* object, int& w, int& h)
{
    // Starts from the template's sprite and size, replaces them per type, then adds the sub-type
    // as an offset into consecutive variant sprites. A meal's sub-type is cleared on the object
    // itself. A box with contents shows them instead, at their size, when they fill one cell, or
    // two cells once opened. So an opened box of a 1×2 item shows the item, and a closed one shows
    // the box. The contents' sprite also drops any sub-type offset.
    const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
    int sprite = objectTemplate.m_sprite;
    w = objectTemplate.m_width;
    h = objectTemplate.m_height;
    switch (object->m_type)
    {
        case WorldObject::TypeEquipment:
            sprite = MaterialLibrary::GetEquipment(static_cast<Equipment*>(object)->m_equipmentType).m_sprite;
            break;
        case WorldObject::TypeProp:
        {
            auto* prop = static_cast<Prop*>(object);
            sprite = prop->m_sprite;
            w = prop->m_width;
            h = prop->m_height;
            break;
        }
        case WorldObject::TypeEntityActor:
            sprite = static_cast<Actor*>(object)->m_sprite;
            break;
        case WorldObject::TypeCctv:
            sprite = SpriteId("CctvMount");
            break;
        case WorldObject::TypeEntityPrisoner:
            if (static_cast<Prisoner*>(object)->m_naked)
                sprite = SpriteId("PrisonerNaked");
            break;
        case WorldObject::TypeEntityVisitor:
            sprite = static_cast<Visitor*>(object)->m_identity.m_bodyType;
            break;
        case WorldObject::TypeStack:
        {
            int contents = static_cast<Stack*>(object)->m_contents;
            for (const StackSprite& entry : s_stackSprites)
            {
                if (entry.m_contents == contents)
                    sprite = SpriteId(entry.m_sprite);
            }
            break;
        }
        case WorldObject::TypeWorkshopPress:
            if (PressIsDown(object))
                sprite = SpriteId("WorkshopPressDown");
            break;
        default:
            break;
    }
    // A meal's sub-type is the pass's, not a variant.
    if (object->m_type == WorldObject::TypeMeal)
        object->m_subType = 0;
    else
        sprite += object->m_subType;

    if (object->m_type == WorldObject::TypeBox)
    {
        auto* box = static_cast<Container*>(object);
        const ObjectTemplate& contents = MaterialLibrary::GetObject(box->m_contents);
        int area = contents.m_width * contents.m_height;
        if (box->m_contents > 0 && ((box->m_opened && area <= 2) || area == 1))
        {
            sprite = contents.m_sprite;
            w = contents.m_width;
            h = contents.m_height;
        }
    }
    return sprite;
}

// Props and equipment take their own scale, and fires their intensity. Zero or negative results
// are refused by RebuildObjectCache.
float ScaleOf(WorldObject* object)
{
    switch (object->m_type)
    {
        case WorldObject::TypeSupplyTruck:
        case WorldObject::TypeAmbulance:
        case WorldObject::TypeFireEngine:
        case WorldObject::TypeHearse:
            return 1.2f;
        case WorldObject::TypeRiotVan:
            return 1.4f;
        case WorldObject::TypeProp:
            return static_cast<Prop*>(object)->m_scale;
        case WorldObject::TypeCctv:
            return 0.9f;
        case WorldObject::TypeLaundryBasket:
        case WorldObject::TypeDirtyPrisonerUniform:
            return 1.2f;
        case WorldObject::TypeWorkshopSaw:
        case WorldObject::TypeWorkshopPress:
            return 1.1f;
        case WorldObject::TypeEquipment:
            return MaterialLibrary::GetEquipment(static_cast<Equipment*>(object)->m_equipmentType).m_scale;
        case WorldObject::TypeFire:
            return std::clamp(static_cast<Fire*>(object)->m_intensity, kFireMinScale, kFireMaxScale);
        default:
            return 1.0f;
    }
}

bool IsWallMounted(WorldObject* object)
{
    // Only static objects count: those the template attaches to a wall, any prop, and any object
    // whose walls.y is above zero.
    const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
    if (!(objectTemplate.m_properties & MaterialLibrary::PropertyStaticObject))
        return false;
    return objectTemplate.m_attachToWall || object->m_type == WorldObject::TypeProp || object->m_walls.y > 0.0f;
}

void RotateAboutZ(Vector3& v, float angle)
{
    // The rotation matrix in the x–y plane; z is kept.
    float c = std::cos(angle);
    float s = std::sin(angle);
    v = Vector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// The fractional part of a float, in [0, 1).
float Fraction(double value)
{
    // Works for negatives too: −0.25 gives 0.75.
    return static_cast<float>(value - std::floor(value));
}

}  // namespace

// A qsort comparator giving ascending render depth, so lower depths are drawn first. qsort is not
// stable, so objects of equal depth may change order between frames.
int WorldRenderer::DepthSortWorldObjects(const void* a, const void* b)
{
    float depthA = (*static_cast<WorldObject* const*>(a))->m_renderDepth;
    float depthB = (*static_cast<WorldObject* const*>(b))->m_renderDepth;
    return depthA < depthB ? -1 : depthA > depthB ? 1 : 0;
}

// Walks every slot of the world's object array and keeps m_objects in step, slot for slot. A freed
// slot loses its cache, a slot refilled with another object id gets a fresh one, and each new
// cache is counted in the frame stats. Each cache's m_visible is reset, then set again only for
// objects in view, shown by the mode, seen through the fog, and within kMaxVisibleObjects.
void WorldRenderer::BuildVisibleObjectList()
{
    ProfileObject profile("BuildObjectList");
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    int x0, x1, y0, y1;
    GetViewBounds(x0, x1, y0, y1);
    // In pseudo-3D, rows are not culled: every row of the world is in bounds.
    if (m_pseudo3d)
    {
        y0 = 0;
        y1 = world->m_numCellsY;
    }
    // The cache array grows to the world's size and never shrinks here.
    if (m_objects.Size() < world->m_objects.Size())
        m_objects.SetSize(world->m_objects.Size());
    m_sortedObjects.clear();

    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        if (!world->m_objects.ValidIndex(slot))
        {
            if (m_objects.ValidIndex(slot))
            {
                delete m_objects[slot];
                m_objects.RemoveData(slot);
            }
            continue;
        }
        WorldObject* object = world->m_objects[slot];
        // A cache left by an earlier object of this slot must not show.
        if (m_objects.ValidIndex(slot) && !(m_objects[slot]->m_objectId == object->m_id))
        {
            delete m_objects[slot];
            m_objects.RemoveData(slot);
        }
        if (!m_objects.ValidIndex(slot))
        {
            auto* made = new WorldRendererObject(true);
            made->m_objectId = object->m_id;
            m_objects.PutDataAtSlot(made, slot);
            ++m_frameStats.m_objectCachesMade;
        }
        WorldRendererObject* cache = m_objects[slot];
        cache->m_visible = false;

        if (!MeetsViewBounds(object, x0, x1, y0, y1))
            continue;
        if (!ShownInMode(object, *this))
            continue;
        // Hidden by fog unless the object is of a kind that is always visible.
        if (!world->m_visibilitySystem->IsVisible(object->m_pos, true) && !VisibilitySystem::IsAlwaysVisible(object))
            continue;
        // The break also ends the cache bookkeeping for all later slots this frame.
        if (static_cast<int>(m_sortedObjects.size()) >= kMaxVisibleObjects)
        {
            // Once per map: a crowded view would otherwise fill the log every frame.
            if (!m_warnedTooManyObjects)
                AppDebugOut("WorldRenderer WARNING : Too many objects on screen : max is %d\n", kMaxVisibleObjects);
            m_warnedTooManyObjects = true;
            break;
        }
        m_sortedObjects.push_back(object);
        cache->m_visible = true;
    }
    if (!m_sortedObjects.empty())
        std::qsort(m_sortedObjects.data(), m_sortedObjects.size(), sizeof(WorldObject*), DepthSortWorldObjects);
}

// Only fridges and laundry baskets act as boxes. Their bounds come from the container's render
// cache as its last rebuild left them, inset by 0.1 at the sides, 0.2 at the top and 0.65 at the
// bottom. Without a cache nothing is clipped.
bool WorldRenderer::CalculateContainerBounds(WorldObject* container, WorldRendererObject& out)
{
    if (!container ||
        (container->m_type != WorldObject::TypeFridge && container->m_type != WorldObject::TypeLaundryBasket))
        return false;
    WorldRendererObject* cache = g_app->m_worldRenderer.GetRenderCache(container->m_id.m_index);
    if (!cache)
        return false;
    out.m_left = cache->m_left + 0.1f;
    out.m_right = cache->m_right - 0.1f;
    out.m_top = cache->m_top + 0.2f;
    out.m_bottom = cache->m_bottom - 0.65f;
    return true;
}

void WorldRenderer::ClipSpriteToBox(Vector3& centre, Vector3& /*right*/, Vector3& up, float scale, float& /*u*/,
                                    float& /*v*/, float& /*uw*/, float& vh, WorldRendererObject& box)
{
    float full = up.y * scale;
    // A zero, negative or NaN scale or height would divide by zero below.
    if (!(scale > 0.0f) || !(full > 0.0f))
        return;
    float c = up.y * 0.5f * scale + centre.y - box.m_bottom;
    if (c <= 0.0f)
        return;
    c = std::min(c, full);
    vh *= 1.0f - c / full;
    up.y -= c;
    centre.y -= c * 0.5f / scale;
}

// Clears the object's own vertex array and refills it with the body sprite, hands for people, the
// switch icon in Utilities and meal portions, then stores the bounds and sprite in the cache. Each
// early return leaves the array empty, so UpdateObjectBatch skips the object. Later steps override
// earlier ones: the damage, garbage and deployment tints replace the colour, and a person's body
// scale replaces any scale set before.
void WorldRenderer::RebuildObjectCache(WorldObject* object, WorldRendererObject* cache)
{
    World* world = g_app->m_world;
    VertexArray* array = cache->m_vertexArray;
    array->Clear();
    ++m_frameStats.m_objectCachesRebuilt;

    Colour tint = White;
    Colour skin = kDefaultSkin;
    int w, h;
    int spriteId = ChooseSprite(object, w, h);
    auto* person = dynamic_cast<Entity*>(object);
    auto* prisoner = object->m_type == WorldObject::TypeEntityPrisoner ? static_cast<Prisoner*>(object) : nullptr;
    if (prisoner)
    {
        skin = prisoner->m_bio.m_skinColour;
        tint = prisoner->m_naked ? skin : Prisoner::GetUniformColour(prisoner->m_category);
    }
    auto* visitor = object->m_type == WorldObject::TypeEntityVisitor ? static_cast<Visitor*>(object) : nullptr;
    if (visitor)
    {
        skin = visitor->m_identity.m_skinColour;
        tint = visitor->m_identity.m_clothingColour;
    }
    if (object->m_type == WorldObject::TypeEquipment && static_cast<Equipment*>(object)->m_autoRemove)
    {
        // Blinks twice a second. For 40% of each half second the alpha is 0.4 of the tint's,
        // otherwise 0.8, which is 102 and 204 for an opaque tint.
        float alpha = 0.8f;
        if (Fraction(2.0 * GetHighResTime()) < 0.4f)
            alpha *= 0.5f;
        tint.m_a = static_cast<unsigned char>(tint.m_a * alpha);
    }

    // Ids from saves and data are checked: a sprite outside the table or of
    // no size draws nothing rather than another sprite's picture.
    if (spriteId < 0 || spriteId >= MaterialLibrary::NumSpriteNames)
        return;
    Sprite sprite = m_objectSprites.GetSprite(spriteId);
    if (sprite.m_w <= 0 || sprite.m_h <= 0 || w <= 0 || h <= 0)
        return;
    float scale = ScaleOf(object);
    if (!(scale > 0.0f))
        return;

    // A facing of no length (damaged data) faces down rather than nowhere.
    Vector2 facing = object->m_or;
    if (!(facing.Mag() > kSideEpsilon) || !std::isfinite(facing.Mag()))
        facing.Set(0.0f, 1.0f);
    // A carried object that is not a person is laid along its own facing through rotation type 0,
    // rather than by the sprite's rotation rule.
    if (object->IsBeingCarried() && !person)
        sprite.m_rotateType = 0;
    m_objectSprites.ApplyRotation(sprite, facing, w, h);
    float u, v, uw, vh;
    m_objectSprites.GetTexCoords(sprite, u, v, uw, vh);

    Vector3 centre(object->m_pos.x, object->m_pos.y, 0.0f);
    Vector3 up(0.0f, 1.0f, 0.0f);
    Vector3 right(1.0f, 0.0f, 0.0f);
    bool utilities = InMode(Interface::ModeUtilities);
    if (utilities && HasProperty(object->m_type, MaterialLibrary::PropertyElectrical | MaterialLibrary::PropertyUtility))
        tint.m_a = static_cast<unsigned char>(tint.m_a * 0.75f);
    // Both helper axes are tilted by kPseudo3dTilt about x. Up becomes the reversed tilted −y
    // axis, and right the cross product of the two.
    if (m_pseudo3d && person)
    {
        Vector3 a(0.0f, 0.0f, -1.0f);
        Vector3 b(0.0f, -1.0f, 0.0f);
        a.RotateAroundX(kPseudo3dTilt);
        b.RotateAroundX(kPseudo3dTilt);
        up = b * -1.0f;
        right = b ^ a;
    }
    // Rotation type 0 lays the sprite along the facing: up follows it, and right is its cross
    // product with z.
    if (sprite.m_rotateType == 0)
    {
        up = Vector3(facing.x, facing.y, 0.0f);
        right = up ^ Vector3(0.0f, 0.0f, 1.0f);
    }
    float fw = static_cast<float>(w);
    float fh = static_cast<float>(h);
    // The axis lengths become the footprint in cells; scale is passed to AddSprite separately.
    up.SetLength(fh);
    right.SetLength(fw);

    bool wallMounted = IsWallMounted(object);
    // Keeps the sprite's own proportions. If it is narrower than the footprint, up is stretched
    // and the centre moves by half the extra length: toward larger y for top-aligned sprites,
    // otherwise toward smaller y, with the direction flipped for objects on a y wall. If it is
    // wider, right is stretched, and only objects on an x wall shift sideways. Example: a 2×1
    // footprint with a square sprite gets an up of length 2 and a shift of 0.5.
    if (sprite.m_name != "Nothing")
    {
        float objectAspect = fw / fh;
        float spriteAspect = static_cast<float>(sprite.m_w) / static_cast<float>(sprite.m_h);
        if (spriteAspect < objectAspect)
        {
            float before = up.Mag();
            up.SetLength(fh * objectAspect / spriteAspect);
            float half = (up.Mag() - before) * 0.5f;
            bool down = sprite.m_topAligned;
            if (wallMounted && object->m_walls.y > 0.0f)
                down = !down;
            centre.y += down ? half : -half;
        }
        else if (spriteAspect > objectAspect)
        {
            float before = right.Mag();
            right.SetLength(fw * spriteAspect / objectAspect);
            float half = (right.Mag() - before) * 0.5f;
            float wallsX = object->m_walls.x;
            if (wallMounted && std::fabs(wallsX) >= kSideEpsilon)
            {
                // When the facing's x equals the wall side, the side's sign is tested with ≤ 0;
                // otherwise with > 0.
                bool towardsPlus = std::fabs(facing.x - wallsX) < kSideEpsilon ? wallsX <= 0.0f : wallsX > 0.0f;
                centre.x += towardsPlus ? half : -half;
            }
        }
    }
    if (wallMounted)
    {
        // Wall objects are shifted by 0.05 per unit of walls.x and 0.3 per unit of walls.y.
        centre.x += object->m_walls.x * 0.05f;
        centre.y += object->m_walls.y * 0.3f;
    }
    // A door's panel slides aside as it opens.
    if (auto* door = WorldObject::IsDoor(object->m_type) ? dynamic_cast<Door*>(object) : nullptr)
    {
        // m_open scales the offset: a door half open with direction (1, 0) moves 0.5 along x.
        centre.x += static_cast<float>(door->m_openDirX) * door->m_open;
        centre.y += static_cast<float>(door->m_openDirY) * door->m_open;
    }

    // A wall-mounted picture stops at the wall's cell boundary.
    if (wallMounted && object->m_walls.y > 0.0f && !person && !object->IsBeingCarried() && up.y > 0.0f)
    {
        // f is the part of the bottom edge past the last whole cell boundary. An edge at 7.4 loses
        // 0.4 of height, vh is cut by the same share, and the centre moves by half of it.
        float edge = up.y * 0.5f * scale + centre.y;
        float f = Fraction(edge);
        float oldUp = up.y;
        up.y -= f;
        vh *= 1.0f - f / (scale * oldUp);
        centre.y -= f * 0.5f / scale;
    }
    // Objects loaded into a fridge or laundry basket are cut off at its inner bottom edge.
    if (object->m_loaded && object->m_carrierId.IsValid())
    {
        WorldRendererObject box(false);
        if (CalculateContainerBounds(world->GetObject(object->m_carrierId), box))
            ClipSpriteToBox(centre, right, up, scale, u, v, uw, vh, box);
    }

    switch (object->m_type)
    {
        case WorldObject::TypeLight:
            // On an outdoor cell the outdoor light sprite is swapped in, keeping the facing, and
            // u, v, uw and vh are recomputed for it, dropping any earlier trim. Indoor lights
            // shrink to 0.4 of their scale and half opacity.
            if (!world->GetCell(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y))->m_indoor)
            {
                Sprite outdoor = m_objectSprites.GetSprite(SpriteId("LightOutdoor"));
                outdoor.m_facing = sprite.m_facing;
                m_objectSprites.GetTexCoords(outdoor, u, v, uw, vh);
                sprite = outdoor;
            }
            else
            {
                scale *= 0.4f;
                tint.m_a = static_cast<unsigned char>(tint.m_a * 0.5f);
            }
            break;
        case WorldObject::TypeSprinkler:
            scale *= 0.6f;
            tint.m_a = static_cast<unsigned char>(tint.m_a * 0.6f);
            break;
        case WorldObject::TypePowerSwitch:
            // The off frame lies below the on frame: one (negative) height further.
            if (!static_cast<Electrical*>(object)->m_on)
                v += vh;
            break;
        case WorldObject::TypeStack:
        {
            auto* stack = static_cast<Stack*>(object);
            int maxStack = MaterialLibrary::GetObject(stack->m_contents).m_maxStackSize;
            // A pile of a type without a size shows full, never a division by zero.
            float fullness = maxStack > 0 ? static_cast<float>(stack->m_quantity) / static_cast<float>(maxStack) : 1.0f;
            // Example: 10 of 40 is 0.25, which shows the frame two widths to the left.
            if (fullness <= kEmptierStack)
                u -= 2.0f * uw;
            else if (fullness <= kHalfStack)
                u -= uw;
            break;
        }
        case WorldObject::TypeFire:
        {
            // Seeded from 20 times the time index plus the object's id. So the frame can change
            // each time the index advances by 1/20, and fires in view flicker out of step. v moves
            // by the chosen frame's count of heights.
            FastRandom random;
            random.Seed(static_cast<uint64_t>(
                static_cast<int64_t>(world->m_timeIndex * 20.0 + object->m_id.m_index + object->m_id.m_uniqueId)));
            v += static_cast<float>(random.Next() % kFireFrames) * vh;
            break;
        }
        default:
            break;
    }

    if (object->m_damage > kDamageTintThreshold && !person)
    {
        // Green and blue fall with |sin(3t)| times the damage, so the object pulses red. At damage
        // 0.5 and a peak they reach 127.
        int g = static_cast<int>(255.0f - std::fabs(std::sin(3.0f * static_cast<float>(GetHighResTime()))) *
                                              object->m_damage * 255.0f);
        g = std::clamp(g, 0, 255);
        tint = Colour(255, g, g, 255);
        // The lean is damage × 0.05 radians. The parity of the unique id sets its sign, so damaged
        // objects lean both ways.
        float angle = object->m_damage * kDamageTurn;
        if (object->m_id.m_uniqueId % 2 == 0)
            angle = -angle;
        RotateAboutZ(up, angle);
        RotateAboutZ(right, angle);
    }
    if (object->m_garbage && object->m_type != WorldObject::TypeGarbage)
        tint = kGarbageFlagTint;
    // Scale is weight / 30 + 0.75, held in [0.75, 1.25]: weight 6 gives 0.95, and 15 or more gives
    // 1.25.
    if (object->m_type == WorldObject::TypeGarbage)
        scale = std::clamp(static_cast<Garbage*>(object)->m_weight / 30.0f + 0.75f, 0.75f, 1.25f);
    if (InMode(Interface::ModeDeployment) && !person)
    {
        // Non-people are darkened to a fifth of their colour. Doors stay at alpha 130, and other
        // objects fade to 50.
        tint.m_a = HasProperty(object->m_type, MaterialLibrary::PropertyDoor) ? 130 : 50;
        tint.m_r = static_cast<unsigned char>(tint.m_r * 0.2f);
        tint.m_g = static_cast<unsigned char>(tint.m_g * 0.2f);
        tint.m_b = static_cast<unsigned char>(tint.m_b * 0.2f);
    }

    bool lying = false;
    bool drawBody = true;
    if (person)
    {
        bool dead = person->IsDead();
        // Lying covers the dead, the incapacitated and sleeping prisoners. A non-actor facing
        // mostly toward +y also lies while its 4-unit cycle, offset by its id, is below 0.2.
        lying = dead || person->IsIncapacitated() || (prisoner && prisoner->IsSleeping());
        double cycle = std::fmod(object->m_id.m_index + world->m_timeIndex + object->m_id.m_uniqueId, 4.0);
        if (std::fabs(facing.y) > std::fabs(facing.x) && facing.y > 0.0f &&
            object->m_type != WorldObject::TypeEntityActor && cycle < 0.2)
            lying = true;
        if (lying)
        {
            // Lying uses the sprite refetched and turned to face +y, then the frame kLyingFrame
            // widths to the right. lw and lh take the rotated size and are not used, so the
            // footprint stays w by h.
            int lw = w, lh = h;
            sprite = m_objectSprites.GetSprite(spriteId);
            m_objectSprites.ApplyRotation(sprite, Vector2(0.0f, 1.0f), lw, lh);
            m_objectSprites.GetTexCoords(sprite, u, v, uw, vh);
            u += kLyingFrame * uw;
        }
        if (dead)
        {
            // The dead lie axis-aligned, dropping any facing or damage lean.
            up = Vector3(0.0f, 1.0f, 0.0f);
            right = Vector3(1.0f, 0.0f, 0.0f);
        }
        // A person's scale replaces whatever was set before: visitors and prisoners use their body
        // scale, and other people 1.
        scale = visitor ? visitor->m_identity.m_bodyScale : 1.0f;
        if (prisoner)
        {
            scale = prisoner->m_bio.m_bodyScale;
            // A named character brought in by transfer wears his own
            // clothes, painted beside his face in the atlas.
            float cu, cv, cuw, cvh;
            if (prisoner->m_bio.m_civilianClothes &&
                NameInTheGame::LocateCivilianClothesSprite(prisoner->m_bio.m_headType, sprite.m_facing, cu, cv, cuw,
                                                           cvh))
            {
                u = cu;
                v = cv;
                uw = cuw;
                vh = cvh;
                tint = White;
            }
            // Each prisoner on his own beat, so a crowd does not bounce as one.
            const int offset = (object->m_id.m_index + object->m_id.m_uniqueId) % 10;
            // Onlookers of a fight jump to see; the restless and the rioting bob.
            if (prisoner->m_watchingFight && prisoner->m_damage < kOnlookerMaxDamage)
            {
                // sin² stays in [0, 1], so the jump peaks at kOnlookerJump. The jump follows world
                // time, while the bob follows the blink clock.
                float s = std::sin(9.0f * static_cast<float>(offset + world->m_timeIndex));
                centre.y += kOnlookerJump * s * s;
            }
            if (prisoner->m_misbehavior == Prisoner::MisbehaviorRioting ||
                (!prisoner->IsMisbehaving() && prisoner->MisconductImminent()))
            {
                float s = std::sin(kBobRate * static_cast<float>(m_blinkClock->Now() + offset));
                centre.y += kBobHeight * s * s;
            }
            // A sleeping prisoner's body is not drawn, though his hands still are, below.
            drawBody = !prisoner->IsSleeping();
        }
    }

    Vector2 centre2(centre.x, centre.y);
    // When facing up, the hands go into the array first, so the body added after them covers them.
    bool handsFirst = person && sprite.m_facing == Sprite::FacingUp;
    if (handsFirst)
        RenderEntityHands(array, person, centre2, skin, lying);
    if (drawBody)
        array->AddSprite(centre, right, up, scale, u, v, uw, vh, tint);
    if (person && !handsFirst)
        RenderEntityHands(array, person, centre2, skin, lying);

    // The bounds are the axis-aligned extent from right's x and up's y around the final centre.
    // CalculateContainerBounds reads them for objects loaded into this one.
    cache->m_left = centre.x - 0.5f * right.x;
    cache->m_right = centre.x + 0.5f * right.x;
    cache->m_top = centre.y - 0.5f * up.y;
    cache->m_bottom = centre.y + 0.5f * up.y;
    cache->m_sprite = sprite;

    // The icon sits 0.35 short of pos.y plus half the footprint's height, centred on the drawn x.
    if (utilities)
        AddSwitchIcon(array, object, Vector2(centre.x, object->m_pos.y + fh * 0.5f - kSwitchIconRise), fw);

    if (object->m_type == WorldObject::TypeMeal)
    {
        // Portions use unit axes, so their size does not follow the tray's footprint or any
        // stretch applied above.
        Vector3 unitRight = right;
        unitRight.SetLength(1.0f);
        Vector3 unitUp = up;
        unitUp.SetLength(1.0f);
        for (int portion = 0; portion < kFoodPortions; ++portion)
        {
            // Each of the first three slot indices names a food kind from 0 to 3; any other value
            // is skipped.
            int kind = object->m_slots[portion].m_index;
            if (kind < 0 || kind >= kFoodKinds)
                continue;
            // The food kind is added to the id of "Food1", so the four food sprites are taken as
            // consecutive.
            Sprite food = m_objectSprites.GetSprite(SpriteId("Food1") + kind);
            float fu, fv, fuw, fvh;
            m_objectSprites.GetTexCoords(food, fu, fv, fuw, fvh);
            Vector3 at(object->m_pos.x, object->m_pos.y, 0.0f);
            at += unitRight * (kFoodSpacing * static_cast<float>(portion - 1));
            array->AddSprite(at, unitRight, unitUp, kFoodScale, fu, fv, fuw, fvh, tint);
        }
    }
}

void WorldRenderer::AddSwitchIcon(VertexArray* array, WorldObject* object, const Vector2& at, float side) const
{
    // Only switchable electrical objects get an icon. Without power each channel is halved, so an
    // on switch shows (0, 127, 0).
    auto* electrical = dynamic_cast<Electrical*>(object);
    if (!electrical || !Electrical::IsSwitchable(object->m_type))
        return;
    // Looked up once, on the first call.
    static const int s_switchIcon = SpriteId("PowerSwitch");
    // Green on, red and turned the other way off; dimmed without power.
    Colour colour = electrical->m_switch ? kSwitchOnColour : kSwitchOffColour;
    if (!electrical->m_powered)
    {
        colour.m_r /= 2;
        colour.m_g /= 2;
        colour.m_b /= 2;
    }
    AddObjectSprite(array, s_switchIcon, at, Vector2(side, 0.0f), Vector2(0.0f, side), kSwitchIconScale, colour,
                    nullptr, false, !electrical->m_switch);
}

void WorldRenderer::UpdateObjectBatch()
{
    // The shared batch is made on first use. If that fails, the method returns and
    // RenderObjectsQuicker draws nothing.
    if (!m_vexObjects)
    {
        m_vexObjects = VertexArray::New(false);
        if (!m_vexObjects)
            return;
        m_vexObjects->SetRenderOptions(VertexArray::kTriangles, false, true, true);
    }
    m_vexObjects->Clear();
    // Objects are appended in sorted order, so later ones draw over earlier ones within the single
    // draw. Objects whose template sprite is SpriteNothing are skipped, whatever ChooseSprite
    // would pick.
    for (WorldObject* object : m_sortedObjects)
    {
        if (MaterialLibrary::GetObject(object->m_type).m_sprite == MaterialLibrary::SpriteNothing)
            continue;
        WorldRendererObject* cache = GetRenderCache(object->m_id.m_index);
        // BuildVisibleObjectList made a cache for every listed object, so a missing one here is
        // fatal.
        AppReleaseAssert(cache != nullptr, "m_objects.ValidIndex(wobj->m_id.m_index)");
        if (!cache->m_vertexArray)
            continue;
        float crc = WorldRendererObject::GenerateCrc(object);
        // Rebuilt only when the stored CRC or object differs. The cache is marked current first,
        // then refilled and committed, and the object's redraw flag is cleared.
        if (cache->IsStale(object, crc))
        {
            cache->MarkCurrent(object, crc);
            RebuildObjectCache(object, cache);
            cache->m_vertexArray->Commit();
            object->m_redraw = false;
        }
        // An empty cache, left by a refused sprite, adds nothing.
        int count = cache->m_vertexArray->GetNumVertexes();
        if (count == 0)
            continue;
        int first = m_vexObjects->GetNumVertexes();
        // Room is ensured before the cache's vertices are copied to the batch's end.
        m_vexObjects->EnsureSpace(first + count);
        m_vexObjects->CopyRange(cache->m_vertexArray, first);
    }
    m_vexObjects->Commit();
}

// Builds the batch, binds the object atlas and draws it once. Pixelised sprites and the plan modes
// use nearest filtering with nearest mipmaps, hybrid keeps linear minification with nearest
// magnification, and the rest use trilinear filtering. Outside the plans, the light map shader is
// active for the draw at full alpha and is released after it.
void WorldRenderer::RenderObjectsQuicker()
{
    ProfileObject profile("RenderObjects-Quicker");
    UpdateObjectBatch();
    if (!m_vexObjects || m_vexObjects->GetNumVertexes() == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    // Bound on whichever unit is active. The lighting code leaves unit 0 active, and the light map
    // shader's samplers take units 1 to 4.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_objectSprites.GetTextureId()));
    GLint minFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLint magFilter = GL_LINEAR;
    // The Utilities and Deployment plans are flat, crisp and unlit: their
    // objects read the same at midnight as at noon.
    const bool plan = InMode(Interface::ModeDeployment) || InMode(Interface::ModeUtilities);
    if (m_spriteFilter == SpriteFilterPixelised || plan)
    {
        minFilter = GL_NEAREST_MIPMAP_NEAREST;
        magFilter = GL_NEAREST;
    }
    else if (m_spriteFilter == SpriteFilterHybrid)
    {
        magFilter = GL_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    if (!plan)
        ActivateShader_Lightmap(false, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_vexObjects->RenderAll();
    glDisable(GL_TEXTURE_2D);
    if (!plan)
        DeActivateShader_Lightmap();
}
