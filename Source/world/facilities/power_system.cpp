#include "world/facilities/power_system.h"

#include "debug/slice_clock.h"
#include "math/colour.h"
#include "tosser/llist.h"

PowerSystem::PowerSystem() : m_clock(&SliceClock::Real()) {}

PowerSystem::~PowerSystem() = default;

void PowerSystem::Initialise() {}

void PowerSystem::Update(float /*elapsed*/) {}

void PowerSystem::Write(Directory* /*directory*/) {}

void PowerSystem::Read(Directory* /*directory*/) {}

void PowerSystem::NotifyUtilityCreated(WorldObject* /*object*/) {}

void PowerSystem::NotifyUtilityDestroyed(WorldObject* /*object*/) {}

PowerSystemCell& PowerSystem::GetCell(int /*x*/, int /*y*/)
{
    m_scratch = PowerSystemCell();
    return m_scratch;
}

void PowerSystem::ClearCables(int /*x*/, int /*y*/) {}

void PowerSystem::RegisterSource(const ObjectId& /*id*/) {}

void PowerSystem::UnregisterSource(const ObjectId& /*id*/) {}

int PowerSystem::GetSourceIndex(const ObjectId& /*id*/) const
{
    return -1;
}

ObjectId PowerSystem::GetSource(int /*index*/) const
{
    return ObjectId();
}

ObjectId PowerSystem::GetSource(int /*x*/, int /*y*/) const
{
    return ObjectId();
}

Colour PowerSystem::GetSourceColour(int /*index*/)
{
    return Colour(128, 128, 128, 255);
}

PowerBroadcast* PowerSystem::GetPowerRoute(const ObjectId& /*id*/) const
{
    return nullptr;
}

bool PowerSystem::RequestPower(const ObjectId& /*id*/, float /*amount*/)
{
    return true;
}

bool PowerSystem::PowerAvailable(const ObjectId& /*id*/, float /*amount*/)
{
    return true;
}

bool PowerSystem::IsConnected(const ObjectId& /*id*/)
{
    return true;
}

bool PowerSystem::IsConnected(int /*x*/, int /*y*/)
{
    return true;
}

void PowerSystem::ListCapacitors(PowerSource* /*station*/, LList<ObjectId>& /*list*/) {}

void PowerSystem::TriggerBroadcast() {}

void PowerSystem::UpdateBroadcast() {}
