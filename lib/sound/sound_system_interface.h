#pragma once

#include <string>

#include "sound/sound_object_id.h"
#include "tosser/llist.h"

class Vector3;

// Everything the sound system knows of the game it asks through this; the
// game derives its own. The base answers as a game with no world would:
// no camera, no objects, no properties, only the interface's own events.
class SoundSystemInterface
{
public:
    SoundSystemInterface() = default;
    virtual ~SoundSystemInterface() = default;
    SoundSystemInterface(const SoundSystemInterface&) = delete;
    SoundSystemInterface& operator=(const SoundSystemInterface&) = delete;

    // The listener; false (vectors untouched) when there is no camera.
    virtual bool GetCameraPosition(Vector3& pos, Vector3& front, Vector3& up, Vector3& vel);

    // The vocabulary of the sounds file, for the editor and the blueprint check.
    virtual void ListObjectTypes(LList<std::string>& list);
    virtual void ListObjectEvents(LList<std::string>& list, const std::string& objectType);

    virtual bool DoesObjectExist(const SoundObjectId& id);
    // Empty when the object has no sounds.
    virtual std::string GetObjectType(const SoundObjectId& id);
    // False (vectors untouched) when the object was not found.
    virtual bool GetObjectPosition(const SoundObjectId& id, Vector3& pos, Vector3& vel);

    // Property names, in the order a linked parameter's link indexes them.
    virtual void ListProperties(LList<std::string>& list);
    virtual bool GetPropertyRange(const std::string& name, float& min, float& max);
    virtual float GetPropertyValue(const std::string& name, const SoundObjectId& id, const Vector3& pos);

    // Entry i of ListObjectTypes, empty outside the list.
    std::string GetObjectTypeName(int index);
};
