/*
 * Supplies the default answers to the questions the sound system asks about the game. There is no
 * camera, no objects and no properties, so every lookup fails or comes back empty or zero. Only
 * the interface's own object type and its three events are listed.
 */
#include "sound/sound_system_interface.h"

#include "math/vector3.h"

namespace
{
constexpr const char* kInterfaceType = "_Interface";
constexpr const char* kInterfaceEvents[] = {"Highlight", "Select", "Cancel"};
}

bool SoundSystemInterface::GetCameraPosition(Vector3& /*pos*/, Vector3& /*front*/, Vector3& /*up*/,
                                             Vector3& /*vel*/)
{
    return false;
}

void SoundSystemInterface::ListObjectTypes(LList<std::string>& list)
{
    list.PutDataAtEnd(kInterfaceType);
}

void SoundSystemInterface::ListObjectEvents(LList<std::string>& list, const std::string& objectType)
{
    // Any other type, including one a derived class adds, gets no events from the base.
    if (objectType != kInterfaceType)
        return;
    for (const char* event : kInterfaceEvents)
        list.PutDataAtEnd(event);
}

bool SoundSystemInterface::DoesObjectExist(const SoundObjectId& /*id*/)
{
    return false;
}

std::string SoundSystemInterface::GetObjectType(const SoundObjectId& /*id*/)
{
    return std::string();
}

bool SoundSystemInterface::GetObjectPosition(const SoundObjectId& /*id*/, Vector3& /*pos*/, Vector3& /*vel*/)
{
    return false;
}

void SoundSystemInterface::ListProperties(LList<std::string>& /*list*/)
{
}

bool SoundSystemInterface::GetPropertyRange(const std::string& /*name*/, float& min, float& max)
{
    // Both bounds are zeroed even though false is returned, so a caller never reads unset values.
    min = max = 0.0f;
    return false;
}

float SoundSystemInterface::GetPropertyValue(const std::string& /*name*/, const SoundObjectId& /*id*/,
                                             const Vector3& /*pos*/)
{
    return 0.0f;
}

std::string SoundSystemInterface::GetObjectTypeName(int index)
{
    LList<std::string> types;
    // The list is rebuilt on every call through the virtual ListObjectTypes. With the base alone,
    // index 0 gives the interface type and any other index gives an empty string.
    ListObjectTypes(types);
    return types.ValidIndex(index) ? types.GetData(index) : std::string();
}
