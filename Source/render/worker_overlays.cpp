// A worker's own overlay: the name of the room he was sent to. Drawn beside
// the renderer, as the other entity overlays are.

#include "math/colour.h"
#include "render/renderer.h"
#include "world/material_library.h"
#include "world/people/worker.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float kRoomLabelRise = 0.3f;
constexpr float kRoomLabelSize = 0.25f;
}  // namespace

void Worker::RenderEffects()
{
    Entity::RenderEffects();
    if (!m_room.IsValid())
        return;
    Room* room = TheWorld()->GetRoom(m_room);
    if (!room)
    {
        m_room.SetInvalid();
        return;
    }
    if (g_renderer)
        g_renderer->TextCentre(m_pos.x, m_pos.y + kRoomLabelRise, Colour(255, 255, 255, 255), kRoomLabelSize,
                               MakeLString(MaterialLibrary::GetZone(room->m_roomType).m_name));
}
