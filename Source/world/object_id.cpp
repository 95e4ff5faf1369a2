#include "world/object_id.h"

#include <climits>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "tosser/directory_data.h"

int ObjectId::s_nextUniqueId = 0;

void ObjectId::CreateId(int index)
{
    m_index = index;
    m_uniqueId = s_nextUniqueId;
    // A run never draws two billion ids, but a corrupt save can set the
    // counter there; wrapping to 0 beats overflowing into -1, which is no id.
    if (s_nextUniqueId == INT_MAX)
    {
        AppDebugOut("ObjectId WARNING : unique id counter ran out, restarting from 0\n");
        s_nextUniqueId = 0;
    }
    else
    {
        ++s_nextUniqueId;
    }
}

void ObjectId::RegisterData(DataRegistry& registry, const std::string& name)
{
    registry.RegisterData(name + ".i", &m_index);
    registry.RegisterData(name + ".u", &m_uniqueId);
}

void ObjectId::RegisterStaticData(DataRegistry& registry, const std::string& name)
{
    // Registered without a default: the counter's value when the registry was
    // made means nothing, and every save must carry the counter.
    registry.RegisterData(name, DirectoryData::TypeInt, &s_nextUniqueId, false);
}

void ObjectId::ReserveUniqueId(int uniqueId)
{
    if (uniqueId < 0 || uniqueId < s_nextUniqueId)
        return;
    s_nextUniqueId = uniqueId == INT_MAX ? 0 : uniqueId + 1;
}

void ObjectId::ValidateCounter()
{
    if (s_nextUniqueId >= 0)
        return;
    AppDebugOut("ObjectId ERROR : unique id counter read as %d, reset to 0\n", s_nextUniqueId);
    s_nextUniqueId = 0;
}
