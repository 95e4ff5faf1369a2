// The campaign's world-space layer: the areas a chapter blacks out and the
// photos it pins over the map.
#include <algorithm>

#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "world/polaroid_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// A Polaroid command with this text removes the photos carrying its name instead of adding one.
constexpr char kHide[] = "HIDE";
constexpr char kDataFolder[] = "data/";
// When both size fields equal this value, the command moves the named photos instead of creating
// one.
constexpr int kMoveSize = -1;
constexpr Colour kHiddenArea(0, 0, 0, 255);

// The photo's picture, when it exists: a missing one would show the
// renderer's placeholder.
Image* PolaroidImage(const std::string& image)
{
    const std::string path = kDataFolder + image;
    // The file is checked on disk before the resource system is asked. A missing picture gives
    // null, and the renderer skips that photo.
    if (!g_resource || !g_fileSystem || !g_fileSystem->FileExists(path))
        return nullptr;
    return g_resource->GetImage(path);
}
}  // namespace

void Campaign::Run_Polaroid(CampaignCommand* command)
{
    if (command->m_text == kHide)
    {
        // Every photo sharing the name goes, and a name matching none does nothing.
        std::erase_if(m_polaroids, [&](const CampaignPolaroid& photo) { return photo.m_name == command->m_name; });
        return;
    }
    World* world = TheWorld();
    if (command->m_x2 == kMoveSize && command->m_y2 == kMoveSize)
    {
        // The object is found once by the command's text. Each photo with the command's name is
        // placed at the object's position plus (x1, y1), so an object at (10, 4) with offset (2,
        // -1) puts it at (12, 3). Without the object, each matching photo logs an error and stays
        // put.
        WorldObject* object = world ? world->GetObject(world->LookupObject(command->m_text)) : nullptr;
        for (CampaignPolaroid& photo : m_polaroids)
        {
            if (photo.m_name != command->m_name)
                continue;
            if (object)
                photo.m_position = object->m_pos + Vector2(static_cast<float>(command->m_x1),
                                                           static_cast<float>(command->m_y1));
            else
                AppDebugOut("Campaign RunPolaroid ERROR: Object not found: %s\n", command->m_text.c_str());
        }
        return;
    }
    // The list of photos is the program's, so the photo unlocks even when
    // there is no map to pin it on.
    PolaroidSystem::UnlockPolaroid(command->m_text);
    if (!world)
    {
        AppDebugOut("Campaign : the Polaroid command needs a map, discarding\n");
        return;
    }
    CampaignPolaroid photo;
    photo.m_name = command->m_name;
    photo.m_image = command->m_text;
    photo.m_position.Set(static_cast<float>(command->m_x1), static_cast<float>(command->m_y1));
    // WidthAt and AlphaAt measure the growth and fade from this moment. x2 is the starting width
    // and y2 the final one.
    photo.m_created = world->m_timeIndex;
    photo.m_sizeFrom = static_cast<float>(command->m_x2);
    photo.m_sizeTo = static_cast<float>(command->m_y2);
    m_polaroids.push_back(photo);
}

void Campaign::RenderInWorld()
{
    // Hidden areas are drawn even with no map open. Their bounds are inclusive cells, hence the
    // +1: an area from x 2 to 4 is 3 cells wide.
    for (const CampaignHiddenArea& area : m_hiddenAreas)
        g_renderer->RectFill(area.m_min.x, area.m_min.y, 1.0f + area.m_max.x - area.m_min.x,
                             1.0f + area.m_max.y - area.m_min.y, kHiddenArea);

    const World* world = TheWorld();
    if (!world || !g_app)
        return;
    float left, right, top, bottom;
    g_app->m_interface.GetViewBounds(left, right, top, bottom);
    // The list index seeds the tilt, so erasing an earlier photo changes the tilt of every photo
    // after it.
    for (size_t i = 0; i < m_polaroids.size(); ++i)
    {
        const CampaignPolaroid& photo = m_polaroids[i];
        Image* image = PolaroidImage(photo.m_image);
        // A zero width would divide by zero in the aspect below.
        if (!image || image->Width() <= 0)
            continue;
        const double now = world->m_timeIndex;
        Vector2 corners[4];
        const float aspect = static_cast<float>(image->Height()) / static_cast<float>(image->Width());
        photo.GetCorners(static_cast<int>(i), now, aspect, left, right, top, bottom, corners);
        // The top corners take v = 1 and the bottom ones v = 0, in the corner order GetCorners
        // returns.
        Vector2 texCoords[4] = {Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 0.0f)};
        Colour tint = White;
        // An opacity from 0 to 1 becomes a byte from 0 to 255.
        tint.m_a = static_cast<unsigned char>(photo.AlphaAt(now) * 255.0f);
        g_renderer->Blit(image, corners, texCoords, tint, true, false);
    }
}
