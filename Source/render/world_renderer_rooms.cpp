// Rooms on the ground: a translucent tint by room type with the designation
// chessboard, and the room type's name in large letters across each room.
// Both keep their geometry until the world reports a rooms change.
#include <GL/glew.h>

#include <algorithm>

#include "app.h"
#include "preferences.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "resource/bitmap_font.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// Builds and draws two cached vertex arrays for rooms, plus two immediate-mode wall-band helpers.
// RenderRoomColours calls UpdateRoomColours, which makes its array on first use, reports a rooms
// change to the world whenever designation mode starts or ends, and refills the tint and grid
// quads only while the world's m_roomsChanged flag is up. RenderRoomCaptions refills its text
// array under that same flag, taking the layout from LayOutRoomCaptions, and draws it every frame.
// Neither method clears the flag.
constexpr unsigned char kTintAlpha = 80;
const Colour kGridColour(200, 200, 255, 40);
constexpr unsigned char kDesignatingGridAlpha = 100;
constexpr float kCaptionSize = 2.0f;
// Keeps a caption a quarter cell inside each end of its room.
constexpr float kCaptionInset = 0.5f;
const Colour kCaptionColour(120, 120, 120, 0);
// Wall colour bands end in a thin black line this wide (one texel of 32).
constexpr float kWallBandLine = 0.09375f;

// Emits one quad's four corners, counter-clockwise from (x, y), flat at z 0 with zero texture
// coordinates. The target array must therefore be in quad mode.
void AddCellQuad(VertexArray* array, int x, int y, const Colour& colour)
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    array->AddVertex(Vector3(fx, fy, 0.0f), g_upVector, 0.0f, 0.0f, colour);
    array->AddVertex(Vector3(fx + 1.0f, fy, 0.0f), g_upVector, 0.0f, 0.0f, colour);
    array->AddVertex(Vector3(fx + 1.0f, fy + 1.0f, 0.0f), g_upVector, 0.0f, 0.0f, colour);
    array->AddVertex(Vector3(fx, fy + 1.0f, 0.0f), g_upVector, 0.0f, 0.0f, colour);
}

// Text arrays get triangles with texture coordinates because the font fills them; colour arrays
// get plain quads. The result may be null, and every caller checks it.
VertexArray* MakeRoomArray(bool texCoords)
{
    VertexArray* array = VertexArray::New(false);
    if (array)
        array->SetRenderOptions(texCoords ? VertexArray::kTriangles : VertexArray::kQuads, false, texCoords, true);
    return array;
}

Colour WithAlpha(Colour colour, unsigned char alpha)
{
    colour.m_a = alpha;
    return colour;
}

Vector2 Shortened(Vector2 v, float length)
{
    v.SetLength(length);
    return v;
}

// Only emits a vertex, so callers must already be inside a glBegin block.
void ColouredVertex(const Vector2& at, const Colour& colour)
{
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glVertex2f(at.x, at.y);
}

// The band's solid quad, then its black line along the wall.
void WallBand(const Vector2 (&band)[4], const Colour (&colours)[4], const Vector2 (&line)[4])
{
    for (int i = 0; i < 4; ++i)
        ColouredVertex(band[i], colours[i]);
    for (const Vector2& at : line)
        ColouredVertex(at, Black);
}

}  // namespace

// Tint and grid are both optional, so their vertex budget differs. With room rendering and room
// colours both on, a cell may take 8 vertices (tint quad plus grid quad); otherwise it takes 4.
// EnsureSpace is grown room by room from the current count.
void WorldRenderer::RebuildRoomColours(bool designating)
{
    World* world = g_app->m_world;
    m_vexRoomColours->Clear();
    bool renderRooms = g_preferences.m_renderRooms;
    // Designating shows the grid even with both options off, so the player
    // can see the rooms he is drawing.
    if (!m_roomColours && !renderRooms && !designating)
        return;
    int perCell = renderRooms && m_roomColours ? 8 : 4;
    for (int r = 0; r < world->m_rooms.Size(); ++r)
    {
        if (!world->m_rooms.ValidIndex(r))
            continue;
        Room* room = world->m_rooms[r];
        m_vexRoomColours->EnsureSpace(m_vexRoomColours->GetNumVertexes() + perCell * room->m_cells.Size());
        Colour tint = GetRoomColour(room->m_roomType);
        for (int c = 0; c < room->m_cells.Size(); ++c)
        {
            int x = room->m_cells[c].x;
            int y = room->m_cells[c].y;
            // Room types whose colour has zero alpha get no tint quad at all.
            if (m_roomColours && tint.m_a != 0)
                AddCellQuad(m_vexRoomColours, x, y, WithAlpha(tint, kTintAlpha));
            if (renderRooms || designating)
            {
                Colour grid = WithAlpha(kGridColour, designating ? kDesignatingGridAlpha : kGridColour.m_a);
                // Chessboard: when x + y is even, the RGB is halved and the alpha kept. For
                // example, cell (3, 5) outside designation gets (100, 100, 127, 40).
                if ((x + y) % 2 == 0)
                    grid = Colour(grid.m_r / 2, grid.m_g / 2, grid.m_b / 2, grid.m_a);
                AddCellQuad(m_vexRoomColours, x, y, grid);
            }
        }
    }
}

void WorldRenderer::UpdateRoomColours()
{
    World* world = g_app->m_world;
    if (!m_vexRoomColours)
        m_vexRoomColours = MakeRoomArray(false);
    if (!m_vexRoomColours)
        return;
    bool designating = g_app->m_interface.m_mode == BuildModes::ModeDesignation;
    // The grid's presence and its alpha depend on designation mode, so entering or leaving that
    // mode is reported as a rooms change.
    if (designating != m_wasDesignating)
    {
        world->NotifyRoomScratched();
        m_wasDesignating = designating;
    }
    // Unchanged rooms keep the last committed geometry.
    if (!world->m_roomsChanged)
        return;
    RebuildRoomColours(designating);
    m_vexRoomColours->Commit();
}

void WorldRenderer::RenderRoomColours()
{
    ProfileObject profile("RenderRoomColours");
    UpdateRoomColours();
    if (!m_vexRoomColours)
        return;
    ActivateShader_Lightmap(true, 1.0f);
    m_vexRoomColours->RenderAll();
    DeActivateShader_Lightmap();
}

// Measures text through the width callback. Captions lie along the longer side of the room's
// bounding box, and a square room counts as horizontal.
std::vector<RoomCaption> WorldRenderer::LayOutRoomCaptions(const std::function<float(const LString&, float)>& width)
{
    World* world = g_app->m_world;
    std::vector<RoomCaption> captions;
    for (int r = 0; r < world->m_rooms.Size(); ++r)
    {
        if (!world->m_rooms.ValidIndex(r) || world->m_rooms[r]->m_cells.Size() == 0)
            continue;
        Room* room = world->m_rooms[r];
        LString text = MaterialLibrary::GetZone(room->m_roomType).m_displayName;
        // An office whose entity resolves to an object is titled after that object's type.
        // Otherwise the zone name stands.
        WorldObject* owner = room->m_roomType == MaterialLibrary::ZoneOffice ? world->GetObject(room->m_entity) : nullptr;
        if (owner)
            text = MaterialLibrary::GetObject(owner->m_type).m_displayName + MakeLString("'s Office");
        for (char32_t& c : text)
            c = ToUpperWChar32(c);
        float wide = width(text, kCaptionSize);
        // Nothing to draw, and nothing to scale it by.
        if (wide <= 0.0f)
            continue;
        float x0 = static_cast<float>(room->m_minX);
        float y0 = static_cast<float>(room->m_minY);
        float x1 = static_cast<float>(room->m_maxX + 1);
        float y1 = static_cast<float>(room->m_maxY + 1);
        RoomCaption caption;
        caption.m_text = text;
        if (x1 - x0 >= y1 - y0)
        {
            // Shrinks the text so it fits, never enlarging it past kCaptionSize. Example: minX 2
            // and maxX 9 give a span of 8. If the text is 10 wide at size 2, the size becomes
            // min(2, 2 × 7.5 / 10) = 1.5.
            caption.m_size = std::min(kCaptionSize, kCaptionSize * (x1 - x0 - kCaptionInset) / wide);
            float w = width(text, caption.m_size);
            // Centres the caption horizontally and sets it against the bottom edge. With up
            // pointing toward -y, the text rises from y1.
            caption.m_pos = Vector3((x0 + x1) / 2.0f - w / 2.0f, y1 - caption.m_size, 0.0f);
            caption.m_up = Vector3(0.0f, -1.0f, 0.0f);
            caption.m_right = Vector3(1.0f, 0.0f, 0.0f);
        }
        else
        {
            caption.m_size = std::min(kCaptionSize, kCaptionSize * (y1 - y0 - kCaptionInset) / wide);
            float w = width(text, caption.m_size);
            // Vertical text reads toward -y from the centre plus half its width, set against the
            // right edge.
            caption.m_pos = Vector3(x1 - caption.m_size, (y0 + y1) / 2.0f + w / 2.0f, 0.0f);
            caption.m_up = Vector3(-1.0f, 0.0f, 0.0f);
            caption.m_right = Vector3(0.0f, -1.0f, 0.0f);
        }
        captions.push_back(caption);
    }
    return captions;
}

void WorldRenderer::RenderRoomCaptions()
{
    ProfileObject profile("RenderRoomCaptions");
    if (!m_vexRoomCaptions)
        m_vexRoomCaptions = MakeRoomArray(true);
    if (!m_vexRoomCaptions || !g_resource)
        return;
    FontSet* fonts = g_resource->GetFontSet("verdana-outlined");
    BitmapFont* font = fonts ? fonts->GetBestFont(0.0f) : nullptr;
    if (!font)
        return;
    // Re-lays the captions only on a rooms change; every other frame redraws the cached array.
    if (g_app->m_world->m_roomsChanged)
    {
        m_vexRoomCaptions->Clear();
        auto width = [font](const LString& text, float size) { return font->GetTextWidth(text, size); };
        for (const RoomCaption& caption : LayOutRoomCaptions(width))
        {
            // Each caption is appended after the ones before it.
            font->PrepareText3D(m_vexRoomCaptions, caption.m_pos, caption.m_up, caption.m_right, caption.m_size,
                                caption.m_text);
        }
        m_vexRoomCaptions->Commit();
    }
    // Subtractive blending darkens the ground by this colour; normal blending is restored
    // afterwards. Without g_renderer, the text draws in whatever blend mode is current.
    glColor4ub(kCaptionColour.m_r, kCaptionColour.m_g, kCaptionColour.m_b, kCaptionColour.m_a);
    if (g_renderer)
        g_renderer->SetBlendMode(BlendModeSubtractive);
    font->RenderText3D(m_vexRoomCaptions, true);
    if (g_renderer)
        g_renderer->SetBlendMode(BlendModeNormal);
}

// The band's wall-side corners keep the colour's alpha, while its inner corners fade to 80% of it,
// so an alpha of 200 becomes 160. The black line runs along the wall, kWallBandLine deep.
void RenderInsideWallColour(const Vector2& base, const Vector2& along, const Vector2& inward, const Colour& colour)
{
    Colour faded = WithAlpha(colour, static_cast<unsigned char>(colour.m_a * 0.8f));
    Vector2 line = Shortened(inward, kWallBandLine);
    WallBand({base, base + along, base + along + inward, base + inward}, {colour, colour, faded, faded},
             {base, base + along, base + along + line, base + line});
}

// At a corner only the corner vertex keeps full alpha. The black piece is a kWallBandLine square
// tucked into the corner.
void RenderCornerWallColour(const Vector2& corner, const Vector2& a, const Vector2& b, const Colour& colour)
{
    Colour faded = WithAlpha(colour, static_cast<unsigned char>(colour.m_a * 0.8f));
    Vector2 lineA = Shortened(a, kWallBandLine);
    Vector2 lineB = Shortened(b, kWallBandLine);
    WallBand({corner, corner + b, corner + b + a, corner + a}, {colour, faded, faded, faded},
             {corner, corner + lineA, corner + lineA + lineB, corner + lineB});
}
