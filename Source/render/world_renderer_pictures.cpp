/*
 * Turns the world into pictures and draws a few fixed screens: a whole-map screenshot, the
 * minimap, exported minimap and blueprint bitmaps, a prisoner mugshot and two logos. The
 * screenshot reuses one offscreen buffer, rebuilt when the window size changes, and borrows the
 * interface camera to frame the whole map before putting it back. The minimap is refilled a few
 * rows per UpdateMinimap call through the shared counter s_minimapRow, and SaveMinimapToBitmap
 * replaces its image outright. All map pictures take cell colours from CellColour and draw people
 * and animals over them in EntityColour's colours.
 */
#include <algorithm>
#include <memory>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "gucci/window_manager.h"
#include "profiler/profiler.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/string_utils.h"
#include "world/material_library.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// Index of the last minimap row written, shared by every WorldRenderer because it is static;
// starting at -1 makes the first UpdateMinimap begin at row 0.
int WorldRenderer::s_minimapRow = -1;

namespace
{
// Rows refreshed per UpdateMinimap call, so a 100-row map is fully redrawn every 5 calls.
constexpr int kMinimapRowsPerUpdate = 20;
// Each map cell becomes a 4 x 4 pixel square in the blueprint, so a 100 x 80 map gives a 400 x 320
// bitmap.
constexpr int kBlueprintCellPixels = 4;
constexpr int kHandSprite = 148;

constexpr Colour kMinimapBackground(0, 0, 50, 255);
constexpr Colour kMinimapWall(255, 255, 255, 255);
constexpr Colour kMinimapDirt(10, 10, 30, 255);
constexpr Colour kMinimapFloor(60, 60, 150, 255);
constexpr Colour kRoomTint(255, 255, 255, 30);
constexpr Colour kGuardColour(102, 102, 255, 255);
constexpr Colour kPrisonerColour(255, 51, 51, 255);
constexpr Colour kWorkmanColour(51, 255, 51, 255);

constexpr Colour kBlueprintWall(255, 255, 255, 50);
constexpr Colour kBlueprintDirt(0, 0, 0, 50);
constexpr Colour kBlueprintFloor(200, 200, 255, 50);
constexpr Colour kBlueprintFaintEdge(255, 255, 255, 60);
constexpr Colour kBlueprintBrightEdge(255, 255, 255, 120);
constexpr Colour kBlueprintObject(150, 150, 255, 50);
// A wall's outline runs from 4 pixels before its block to 8 after it, with a
// brighter stretch over the block's first 5 pixels.
constexpr int kFaintEdgeBefore = 4;
constexpr int kFaintEdgeLength = 13;
constexpr int kBrightEdgeLength = 5;

constexpr Colour kNameBoard(32, 32, 32, 255);
constexpr Colour kLogoBackdrop(255, 255, 255, 150);
constexpr Colour kBlack(0, 0, 0, 255);
// The game logo shrinks from 7 window widths to one over its first 1.5 s.
constexpr double kLogoShrinkSeconds = 1.5;
constexpr double kLogoShrinkRate = 4.0;
constexpr float kCompanyLogoWidth = 0.6f;

double Milliseconds(double seconds)
{
    return seconds * 1000.0;
}

bool IsWall(const WorldCell& cell)
{
    // A cell with no material is never a wall; one whose material blocks movement always is.
    return cell.GetMaterial() && cell.GetMaterial()->m_blockMovement;
}

// The base colour of a cell in the map pictures, with the room tint added
// once, and again on the checker squares.
Colour CellColour(const WorldCell& cell, bool checker, const Colour& wall, const Colour& dirt, const Colour& floor)
{
    Colour colour = IsWall(cell) ? wall : cell.m_material == MaterialLibrary::MaterialDirt ? dirt : floor;
    if (cell.m_room.IsValid())
    {
        colour.AddWithClamp(kRoomTint);
        // Callers pass (x + y) even as the checker flag, so a room cell at (2, 4) gets the tint
        // twice and its neighbour (3, 4) once.
        if (checker)
            colour.AddWithClamp(kRoomTint);
    }
    return colour;
}

// White for any person or animal, tinted for the three kinds the map tells
// apart; false for anything else.
bool EntityColour(int type, Colour& colour)
{
    // On false the colour is left untouched, which lets callers pass in the cell colour and keep
    // it when the object is not an entity.
    if (!WorldObject::IsEntity(type))
        return false;
    switch (type)
    {
    case WorldObject::TypeEntityGuard:
        colour = kGuardColour;
        break;
    case WorldObject::TypeEntityPrisoner:
        colour = kPrisonerColour;
        break;
    case WorldObject::TypeEntityWorkman:
        colour = kWorkmanColour;
        break;
    default:
        colour = White;
        break;
    }
    return true;
}

// Pixel (x, y) of a bitmap whose row 0 is the bottom, from a picture row
// counted from the top.
void PutFromTop(Bitmap& bitmap, int x, int rowFromTop, const Colour& colour)
{
    // With a height of 80, picture row 0 lands on bitmap row 79 and row 79 on row 0.
    bitmap.PutPixelClipped(x, bitmap.m_height - rowFromTop - 1, colour);
}

// Outlines reach past the picture's edges; what falls outside is dropped.
void AddClipped(Bitmap& bitmap, int x, int y, const Colour& colour)
{
    // Adds rather than replaces, so overlapping outlines and the two object passes build up,
    // capped by the clamp.
    if (x < 0 || y < 0 || x >= bitmap.m_width || y >= bitmap.m_height)
        return;
    bitmap.GetPixel(x, y).AddWithClamp(colour);
}

void GetWindowSize(int& width, int& height)
{
    // Without a window manager the size is 0 x 0, which SaveScreenshotToBitmap treats as failure.
    width = g_windowManager ? g_windowManager->m_screenW : 0;
    height = g_windowManager ? g_windowManager->m_screenH : 0;
}
}  // namespace

void OffscreenBufferDeleter::operator()(OffscreenBuffer* buffer) const
{
    if (!buffer)
        return;
    buffer->Destroy();
    delete buffer;
}

// Returns the smaller of the two cells-per-pixel ratios; a 100 x 80 map in a 1000 x 400 window
// gives min(0.2, 0.1) = 0.1. Non-positive sizes return 0 rather than dividing by zero.
float WorldRenderer::ThumbnailZoom(int numCellsX, int numCellsY, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0.0f;
    return std::min(static_cast<float>(numCellsY) / static_cast<float>(height),
                    static_cast<float>(numCellsX) / static_cast<float>(width));
}

std::unique_ptr<Bitmap> WorldRenderer::SaveScreenshotToBitmap()
{
    double start = GetHighResTime();
    int width, height;
    GetWindowSize(width, height);
    World* world = g_app ? g_app->m_world : nullptr;
    if (!g_renderer || !world || width <= 0 || height <= 0)
    {
        AppDebugOut("Failed to save screenshot to bitmap (no window or no world to draw)\n");
        return nullptr;
    }

    // A buffer made for another window size would cut or pad the picture.
    if (m_thumbnailBuffer &&
        (m_thumbnailBuffer->m_requestedWidth != width || m_thumbnailBuffer->m_requestedHeight != height))
        m_thumbnailBuffer.reset();
    // OffscreenBuffer::New can return null and Create can leave an invalid buffer; either way the
    // member is reset so the next call tries again.
    if (!m_thumbnailBuffer)
    {
        m_thumbnailBuffer.reset(OffscreenBuffer::New(false));
        if (m_thumbnailBuffer)
            m_thumbnailBuffer->Create(width, height);
        if (!m_thumbnailBuffer || !m_thumbnailBuffer->IsValid())
        {
            m_thumbnailBuffer.reset();
            AppDebugOut("Failed to save screenshot to bitmap (error creating offscreen buffer)\n");
            return nullptr;
        }
    }

    // Position, zoom and screen size are saved here and restored after the copy, including when
    // the copy fails.
    Interface& camera = g_app->m_interface;
    const Vector2 savedCamera = camera.m_camera;
    const float savedZoom = camera.m_zoom;
    const int savedW = camera.m_screenW;
    const int savedH = camera.m_screenH;
    camera.m_screenW = width;
    camera.m_screenH = height;
    camera.m_camera =
        Vector2(static_cast<float>(world->m_numCellsX) / 2.0f, static_cast<float>(world->m_numCellsY) / 2.0f);
    camera.m_zoom = ThumbnailZoom(world->m_numCellsX, world->m_numCellsY, width, height);

    // RenderTimeLapse draws into the offscreen buffer between PushRender and PopRender; the buffer
    // is then blitted at full window size before its pixels are read.
    m_thumbnailBuffer->PushRender();
    g_app->RenderTimeLapse();
    m_thumbnailBuffer->PopRender();
    m_thumbnailBuffer->Blit(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), White);

    auto bitmap = std::make_unique<Bitmap>();
    // A failed copy returns null instead of an empty bitmap.
    if (!m_thumbnailBuffer->CopyToBmp(*bitmap))
        bitmap.reset();
    camera.m_camera = savedCamera;
    camera.m_zoom = savedZoom;
    camera.m_screenW = savedW;
    camera.m_screenH = savedH;
    AppDebugOut("Screenshot took %dms\n", static_cast<int>(Milliseconds(GetHighResTime() - start)));
    return bitmap;
}

Colour WorldRenderer::MinimapColour(World& world, int x, int y)
{
    const WorldCell& cell = *world.GetCell(x, y);
    Colour colour = CellColour(cell, (x + y) % 2 == 0, kMinimapWall, kMinimapDirt, kMinimapFloor);
    // Invalid slots are skipped; each entity overwrites the colour, so the last entity listed in
    // the cell decides it, and cells holding only non-entities keep their cell colour.
    for (int i = 0; i < cell.m_objects.Size(); ++i)
    {
        if (!cell.m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world.GetObject(cell.m_objects[i]);
        if (object)
            EntityColour(object->m_type, colour);
    }
    return colour;
}

void WorldRenderer::MakeMinimap(int width, int height)
{
    // A fresh picture filled with the background; the Image is marked as owning the bitmap, and
    // assigning m_minimap replaces any earlier image.
    auto* bitmap = new Bitmap(width, height);
    bitmap->Clear(kMinimapBackground);
    m_minimap = std::make_unique<Image>(bitmap);
    m_minimap->m_ownsBitmap = true;
    m_minimap->MakeTexture(false, false);
}

void WorldRenderer::UpdateMinimap()
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || world->m_numCellsX <= 0 || world->m_numCellsY <= 0)
        return;
    // A map of another size gets a picture of its own size, so no row is
    // ever written outside it.
    if (!m_minimap || m_minimap->m_bitmap->m_width != world->m_numCellsX ||
        m_minimap->m_bitmap->m_height != world->m_numCellsY)
        MakeMinimap(world->m_numCellsX, world->m_numCellsY);

    ProfileObject profile("MiniMap");
    Bitmap& bitmap = *m_minimap->m_bitmap;
    for (int i = 0; i < kMinimapRowsPerUpdate; ++i)
    {
        // The counter advances before use and wraps to 0 past the last row or when negative; on a
        // 50-row map with the counter at 45, one call writes rows 46 to 49 and then 0 to 15.
        ++s_minimapRow;
        if (s_minimapRow >= world->m_numCellsY || s_minimapRow < 0)
            s_minimapRow = 0;
        for (int x = 0; x < world->m_numCellsX; ++x)
            PutFromTop(bitmap, x, s_minimapRow, MinimapColour(*world, x, s_minimapRow));
        // The texture is refreshed only when row 0 is written, so changes show once per full pass;
        // a map shorter than 20 rows wraps, and refreshes, more than once per call.
        if (s_minimapRow == 0 && m_minimap->m_textureId != -1)
            bitmap.ConvertToTexture(false, m_minimap->m_textureId);
    }
}

// Unlike UpdateMinimap, this pass tints every cell that lists any object and then plots entities
// at their own positions rather than at the cells that list them.
void WorldRenderer::SaveMinimapToBitmap(const std::string& path)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    double start = GetHighResTime();
    // Ownership passes to the minimap Image below, which still holds it when SaveBmp writes it.
    auto* bitmap = new Bitmap(world->m_numCellsX, world->m_numCellsY);
    bitmap->Clear(kBlack);
    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            const WorldCell& cell = *world->GetCell(x, y);
            Colour colour = CellColour(cell, (x + y) % 2 == 0, kMinimapWall, kMinimapDirt, kMinimapFloor);
            if (cell.ListsAnyObject())
                colour.AddWithClamp(kRoomTint);
            PutFromTop(*bitmap, x, y, colour);
        }
    }
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world->m_objects[i];
        Colour colour;
        // Positions are in cells and y is flipped to bitmap rows, so an entity at y = 10.3 on an
        // 80-row map lands on row 68 after truncation.
        if (EntityColour(object->m_type, colour))
            bitmap->PutPixelClipped(static_cast<int>(object->m_pos.x),
                                    static_cast<int>(static_cast<float>(world->m_numCellsY) - object->m_pos.y - 1.0f),
                                    colour);
    }
    // The export replaces the image the minimap window shows.
    m_minimap = std::make_unique<Image>(bitmap);
    m_minimap->m_ownsBitmap = true;
    if (g_renderer)
        m_minimap->MakeTexture(false, false);
    bitmap->SaveBmp(path);
    AppDebugOut("Minimap exported to '%s' in %2.1fms\n", path.c_str(), Milliseconds(GetHighResTime() - start));
}

void WorldRenderer::SaveBlueprintToBitmap(const std::string& path)
{
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world)
        return;
    double start = GetHighResTime();
    const int scale = kBlueprintCellPixels;
    Bitmap bitmap(world->m_numCellsX * scale, world->m_numCellsY * scale);
    bitmap.Clear(kMinimapBackground);

    // Off-map neighbours count as open, so walls on the map border get outlines on their outer
    // side.
    auto isWall = [world](int x, int y) { return world->ValidCell(x, y) && IsWall(*world->GetCell(x, y)); };
    auto addRow = [&bitmap](int firstX, int row, int length, const Colour& colour) {
        for (int i = 0; i < length; ++i)
            AddClipped(bitmap, firstX + i, row, colour);
    };
    auto addColumn = [&bitmap](int column, int firstRow, int length, const Colour& colour) {
        for (int i = 0; i < length; ++i)
            AddClipped(bitmap, column, firstRow + i, colour);
    };

    for (int y = 0; y < world->m_numCellsY; ++y)
    {
        for (int x = 0; x < world->m_numCellsX; ++x)
        {
            const WorldCell& cell = *world->GetCell(x, y);
            Colour colour = CellColour(cell, (x + y) % 2 == 0, kBlueprintWall, kBlueprintDirt, kBlueprintFloor);
            int px = x * scale;
            int py = y * scale;
            for (int dy = 0; dy < scale; ++dy)
                addRow(px, py + dy, scale, colour);
            if (!IsWall(cell))
                continue;
            // One entry per side: the neighbour to test, whether the outline is a row or a column,
            // and the pixel row or column it runs along (the block's first or last).
            const struct
            {
                int neighbourX, neighbourY;
                bool horizontal;
                int line;
            } sides[] = {{x, y - 1, true, py}, {x, y + 1, true, py + scale - 1},
                         {x - 1, y, false, px}, {x + 1, y, false, px + scale - 1}};
            for (const auto& side : sides)
            {
                // Sides shared with another wall get no outline.
                if (isWall(side.neighbourX, side.neighbourY))
                    continue;
                if (side.horizontal)
                {
                    // For a block at px = 40 the faint line covers columns 36 to 48 and the bright
                    // one 40 to 44, where both colours add up.
                    addRow(px - kFaintEdgeBefore, side.line, kFaintEdgeLength, kBlueprintFaintEdge);
                    addRow(px, side.line, kBrightEdgeLength, kBlueprintBrightEdge);
                }
                else
                {
                    addColumn(side.line, py - kFaintEdgeBefore, kFaintEdgeLength, kBlueprintFaintEdge);
                    addColumn(side.line, py, kBrightEdgeLength, kBlueprintBrightEdge);
                }
            }
        }
    }

    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        // Entities and lights are left out of the blueprint.
        if (WorldObject::IsEntity(object->m_type) || object->m_type == WorldObject::TypeLight)
            continue;
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        // Bounds in cells are scaled to pixels and inset by one pixel on each side; an object at x
        // = 2 with w = 1 covers columns 9 and 10.
        int left = static_cast<int>(x * scale) + 1;
        int top = static_cast<int>(y * scale) + 1;
        int right = static_cast<int>((x + w) * scale) - 1;
        int bottom = static_cast<int>((y + h) * scale) - 1;
        for (int row = top; row < bottom; ++row)
        {
            for (int column = left; column < right; ++column)
            {
                // Each pixel gets the object tint twice, each addition clamped.
                AddClipped(bitmap, column, row, kBlueprintObject);
                AddClipped(bitmap, column, row, kBlueprintObject);
            }
        }
    }
    bitmap.SaveBmp(path);
    AppDebugOut("Map Blueprint exported to '%s' in %2.1fms\n", path.c_str(), Milliseconds(GetHighResTime() - start));
}

// Draws a mugshot clipped to the box (x, y, w, h): background, body and head sprites on a portrait
// s = w * zoom wide, a dark name board with name and number, and two hand sprites at the board's
// ends.
void WorldRenderer::RenderPrisonerPolaroid(int bodySprite, float bodyScale, int headSprite, const Colour& headTint,
                                           const Colour& skinColour, const Colour& uniformColour,
                                           const LString& name, const LString& number, float x, float y, float w,
                                           float h, float zoom)
{
    if (!g_renderer)
        return;
    float s = w * zoom;
    g_renderer->PushClip(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    if (Image* background = g_resource ? g_resource->GetImage("mugshot-bg.png") : nullptr)
    {
        background->MakeTexture(true, false);
        g_renderer->Blit(background, x, y, w, w, White);
    }

    auto sprite = [this](int id, float left, float top, float width, float height, const Colour& tint) {
        Image* atlas = m_objectSprites.GetImage();
        float u, v, uw, vh;
        // A missing atlas or an unknown sprite id skips the draw.
        if (atlas && m_objectSprites.GetTexCoords(m_objectSprites.GetSprite(id), u, v, uw, vh))
            g_renderer->Blit(atlas, left, top, width, height, tint, 0.0f, u, v, uw, vh, true, false);
    };
    // Centres the s-wide portrait on the box; w = 100 and zoom = 1.2 give s = 120 and a start 10
    // pixels left of x.
    float portraitX = x - (s - w) / 2.0f;
    // Body size factor: bodyScale 1 keeps the body s wide, 2 makes it 1.5 s, and the left shift of
    // (k - 1) * s / 2 keeps it centred.
    float k = 0.5f * bodyScale + 0.5f;
    sprite(bodySprite, portraitX - (k - 1.0f) * s / 2.0f, y, s * k, s * k, uniformColour);
    sprite(headSprite, portraitX + 0.25f * s, y, 0.5f * s, 0.5f * s, headTint);

    float boardW = 0.75f * s;
    float boardH = 0.35f * s;
    float boardX = portraitX + 0.125f * s;
    // The board's top sits a quarter of its height above the point 0.6 s down the portrait.
    float boardY = y + 0.6f * s - 0.25f * boardH;
    g_renderer->RectFill(boardX, boardY, boardW, boardH, kNameBoard);
    // Each text shrinks on its own to 0.6 of the board's width.
    auto fittedSize = [boardW, boardH](const LString& text) {
        float size = 0.4f * boardH;
        float width = g_renderer->TextWidth(text, size);
        // With a 90-pixel board the text is capped at 54 pixels: a name 70 wide at size 16 is
        // drawn at size 16 * 54 / 70, about 12.3.
        return width > 0.6f * boardW ? size * (0.6f * boardW) / width : size;
    };
    g_renderer->TextInBox(boardX, boardY, boardW, boardH / 2.0f, White, fittedSize(name), true, name);
    g_renderer->TextInBox(boardX, boardY + boardH / 2.0f, boardW, boardH / 2.0f, White, fittedSize(number), true,
                          number);

    // Hands are 1.2 s squares centred on the board's left and right edges and on its middle
    // height.
    float handTop = boardY + boardH / 2.0f - 0.6f * s;
    sprite(kHandSprite, boardX - 0.6f * s, handTop, 1.2f * s, 1.2f * s, skinColour);
    sprite(kHandSprite, boardX + boardW - 0.6f * s, handTop, 1.2f * s, 1.2f * s, skinColour);
    g_renderer->PopClip();
}

void WorldRenderer::RenderPrisonerPolaroid(const Prisoner& prisoner, float x, float y, float w, float h, float zoom)
{
    const Biography& bio = prisoner.m_bio;
    // The body sprite is the object type's base sprite plus the prisoner's subtype.
    const int bodySprite = MaterialLibrary::GetObject(prisoner.m_type).m_sprite + prisoner.m_subType;
    // A named character's own face keeps its colours; shared heads take his skin.
    const Colour headTint = NameInTheGame::IsCustomFITG(bio.m_headType) ? White : bio.m_skinColour;
    const LString name = MakeLString(bio.m_forename + " " + bio.m_surname);
    const LString number = MakeLString(ToString("#%d", prisoner.m_id.m_uniqueId));
    RenderPrisonerPolaroid(bodySprite, bio.m_bodyScale, bio.m_headType, headTint, bio.m_skinColour,
                           Prisoner::GetUniformColour(prisoner.m_category), name, number, x, y, w, h, zoom);
}

void WorldRenderer::RenderGameLogo()
{
    Image* logo = g_resource ? g_resource->GetImage("qnlogo.png") : nullptr;
    if (!g_renderer || !logo || logo->Width() <= 0)
        return;
    // A negative start time means not started; the first call stamps it.
    if (m_logoStartTime < 0.0)
        m_logoStartTime = GetHighResTime();
    int windowW, windowH;
    GetWindowSize(windowW, windowH);
    double elapsed = GetHighResTime() - m_logoStartTime;
    double width = windowW;
    double fade = 1.0;
    if (elapsed < kLogoShrinkSeconds)
    {
        // At 0.5 s the logo is 1.0 * 4 + 1 = 5 window widths and half faded in; fade reaches 1
        // after 1 s, and from 1.5 s on the logo stays one window wide.
        width = windowW * ((kLogoShrinkSeconds - elapsed) * kLogoShrinkRate + 1.0);
        fade = std::clamp(elapsed, 0.0, 1.0);
    }
    double height = width * logo->Height() / logo->Width();
    // Centred on the window; while wider than it, x is negative and the logo spills past both
    // edges.
    float x = static_cast<float>((windowW - width) / 2.0);
    float y = static_cast<float>((windowH - height) / 2.0);
    logo->MakeTexture(true, false);
    Colour backdrop = kLogoBackdrop;
    // Backdrop and logo alpha scale with the same fade.
    backdrop.m_a = static_cast<unsigned char>(kLogoBackdrop.m_a * fade);
    Colour tint = White;
    tint.m_a = static_cast<unsigned char>(White.m_a * fade);
    g_renderer->RectFill(x, y, static_cast<float>(width), static_cast<float>(height), backdrop);
    g_renderer->Blit(logo, x, y, static_cast<float>(width), static_cast<float>(height), tint);
}

void WorldRenderer::RenderCompanyLogo()
{
    Image* logo = g_resource ? g_resource->GetImage("tallowbylogo.png") : nullptr;
    if (!g_renderer || !logo || logo->Width() <= 0)
        return;
    int windowW, windowH;
    GetWindowSize(windowW, windowH);
    // Covers the whole window in black before the logo is drawn.
    g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(windowW), static_cast<float>(windowH), kBlack);
    float width = kCompanyLogoWidth * static_cast<float>(windowW);
    float height = width * static_cast<float>(logo->Height()) / static_cast<float>(logo->Width());
    logo->MakeTexture(true, false);
    g_renderer->Blit(logo, (static_cast<float>(windowW) - width) / 2.0f, (static_cast<float>(windowH) - height) / 2.0f,
                     width, height, White);
}
