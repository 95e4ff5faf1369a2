#include "world/people/worker.h"

#include "math/random.h"

Worker::Worker() : m_timer(g_random.frand())
{
    m_registry.RegisterCategory("Worker");
    m_registry.RegisterData("Timer", &m_timer);
    m_room.RegisterData(m_registry, "Room");
}
