/*
 * Answers the sound system's questions about world objects. Each query turns the sound id into an
 * ObjectId with the same index and unique id, then asks the current world for it. A missing world
 * or object reads as absence. Positions lie on the map plane at z 0, and velocity is always zero.
 */
#pragma once

#include <string>

#include "math/vector3.h"
#include "sound/sound_object_id.h"
#include "sound/sound_system_interface.h"
#include "world/object_id.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

// The world's objects as the sound system knows them: by their type names.
class WorldSoundGame : public SoundSystemInterface
{
public:
    bool DoesObjectExist(const SoundObjectId& id) override { return Lookup(id) != nullptr; }
    std::string GetObjectType(const SoundObjectId& id) override
    {
        WorldObject* object = Lookup(id);
        return object ? WorldObject::s_objectNames[object->m_type] : std::string();
    }
    bool GetObjectPosition(const SoundObjectId& id, Vector3& pos, Vector3& vel) override
    {
        WorldObject* object = Lookup(id);
        if (!object)
            return false;
        pos.Set(object->m_pos.x, object->m_pos.y, 0.0f);
        vel.Zero();
        return true;
    }

private:
    static WorldObject* Lookup(const SoundObjectId& id)
    {
        // The check lets sound queries run when no world is loaded, giving null instead of
        // reaching through an empty world pointer.
        return TheWorld() ? TheWorld()->GetObject(ObjectId(id.m_index, id.m_uniqueId)) : nullptr;
    }
};
