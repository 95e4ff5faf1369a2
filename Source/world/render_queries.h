#pragma once

class Colour;
class Vector2;
class WorldObject;

// The few answers the simulation takes from the world renderer, kept behind
// plain declarations so that no simulation file needs a renderer header.
// Without a running application the renderer answers its empty state.

// The rotate type of an object sprite (0: the sprite does not turn).
int ObjectSpriteRotateType(int sprite);
// Where the drawn object holds load slot `slot`, in world coordinates, while
// its drawing is current; false while it is not drawn as it stands.
bool RenderedSlotPosition(WorldObject& object, int slot, Vector2& pos);
// Whether the "Navigation" render option shows routes and searches.
bool NavigationOverlayShown();
// The id of the object sprite of that name; -1 when the loaded sprite file
// has none, or no sprite file is loaded.
int ObjectSpriteId(const char* name);
// The texture rectangle of an object sprite (v its top edge, h negative);
// false while no sprite file is loaded.
bool ObjectSpriteTexCoords(int sprite, float& u, float& v, float& w, float& h);
// The object atlas's pixel at the texture point, clipped to the picture;
// false while no atlas picture is held (a game without graphics).
bool ObjectAtlasPixel(float u, float v, Colour& colour);
// Whether the "Sound Events" render option marks where looping sounds play.
bool SoundEventsOverlayShown();
// The tint the renderer gives rooms of the type; transparent for none.
Colour RoomColour(int roomType);

// The world owns its visual effects; the renderer makes, advances and frees
// them, since only it knows what they are.
class EffectsSystem;
struct EffectsSystemDeleter
{
    void operator()(EffectsSystem* effects) const;
};
// Effects are born and age by clock, the world's game minutes.
EffectsSystem* NewEffectsSystem(const double& clock);
void UpdateEffectsSystem(EffectsSystem& effects, float elapsed);
// A pool of blood of the given size where someone bleeds.
void CreateBloodPool(EffectsSystem& effects, const Vector2& pos, float size);
// A splash of blood thrown along direction (zero: where it falls) by a blow.
void CreateBloodSplat(EffectsSystem& effects, const Vector2& pos, const Vector2& direction, float size);
// A "Z" rising from a sleeper.
void CreateSleepingEffect(EffectsSystem& effects, const Vector2& pos);
// One spark flying off an electrical object.
void CreateSpark(EffectsSystem& effects, const Vector2& pos);
// Sparks thrown off metal being cut.
void CreateMetalSparks(EffectsSystem& effects, const Vector2& pos);
// A sparkle of a doctor's treatment.
void CreateHealing(EffectsSystem& effects, const Vector2& pos);
// A puff of steam rising from a cooking pot.
void CreateSteam(EffectsSystem& effects, const Vector2& pos);
// The spray of a running shower, thrown along its facing.
void CreateShowerSpray(EffectsSystem& effects, const Vector2& pos, const Vector2& direction);
// A puff of smoke rising from a fire.
void CreateFireSmoke(EffectsSystem& effects, const Vector2& pos);
// Water thrown from a fire hose along velocity, its length the aim's.
void CreateHoseSpray(EffectsSystem& effects, const Vector2& pos, const Vector2& velocity);
// A cloud of dust where a tunnel is dug out or found.
void CreateTunnelDust(EffectsSystem& effects, const Vector2& pos);
// A red shout thrown along direction at someone being menaced.
void CreateIntimidation(EffectsSystem& effects, const Vector2& pos, const Vector2& direction, float scale);

// Whether the "Lighting" and "Terrain Detail" render options are on; both
// are on without a renderer, as the options start.
bool LightingShown();
bool TerrainDetailShown();

// The light map's picture on the graphics card, one texel a cell, owned by
// the light map and made and filled by the renderer.
class LightMapTexture;
struct LightMapTextureDeleter
{
    void operator()(LightMapTexture* texture) const;
};
// Null without graphics (headless): the light map then keeps only its pixels.
LightMapTexture* NewLightMapTexture(int width, int height);
// The texture's width x height pixels, row y the world's row y.
void UploadLightMapTexture(LightMapTexture& texture, const Colour* pixels);

// The fog of war's pictures on the graphics card: the last two passes'
// textures and the buffer the view cones are drawn into, owned by the
// visibility system and made and filled by the renderer.
class VisibilityTextures;
struct VisibilityObserver;
struct VisibilityTexturesDeleter
{
    void operator()(VisibilityTextures* textures) const;
};
// Null without graphics (headless): the fog then keeps only its pixels.
VisibilityTextures* NewVisibilityTextures(int width, int height);
// The front texture becomes the back one, and the pixels (width x height,
// row y the world's row y) go into the new front one.
void FlipVisibilityTextures(VisibilityTextures& textures, const Colour* pixels);
// The pixels into the front texture, the back one left as it is.
void UploadVisibilityTexture(VisibilityTextures& textures, const Colour* pixels);
// The cones, additively over black, into the cone buffer spanning the grid
// of width x height cells; nothing without a cone buffer (safe mode).
void RenderViewCones(VisibilityTextures& textures, int width, int height, const VisibilityObserver* observers,
                     int count);
// -1 for a texture that does not exist; cones is left as it is without a
// cone buffer (safe mode).
void GetVisibilityTextureIds(const VisibilityTextures& textures, int& front, int& back, int& cones);
