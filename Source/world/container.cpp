/*
 * Registers the box's contents type and opened flag, naming the contents with the object type
 * names.
 */
#include "world/container.h"

Container::Container()
{
    m_registry.RegisterCategory("Container");
    m_registry.RegisterData("Contents", &m_contents);
    m_registry.RegisterData("Opened", &m_opened);
    m_registry.ProvideEnum("Contents", NumObjects, s_objectNames);
}
