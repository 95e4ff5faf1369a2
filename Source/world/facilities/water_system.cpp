#include "world/facilities/water_system.h"

#include "sound/sound_system.h"
#include "world/world_object.h"

namespace
{

const std::string kEmptyPipeStates[] = {"WaterPipeEmpty"};
const std::string kFullPipeStates[] = {"WaterPipeFull"};

}  // namespace

void WaterSystemCell::Clear()
{
    m_pipeType = PipeNone;
    m_up = m_right = m_down = m_left = false;
    m_demand = 0.0f;
    m_pressure.Zero();
}

WaterLeak::~WaterLeak()
{
    if (m_soundGroup != -1)
        g_soundSystem->StopAllSounds(m_soundGroup, false);
}

WaterSystem::WaterSystem()
{
    m_emptyPipeSound.Initialise("_Utilities", 1, kEmptyPipeStates);
    m_fullPipeSound.Initialise("_Utilities", 1, kFullPipeStates);
}

WaterSystem::~WaterSystem()
{
    m_leaks.EmptyAndDelete();
}

void WaterSystem::Initialise() {}
void WaterSystem::Update(float /*dt*/) {}
void WaterSystem::Write(Directory* /*directory*/) {}
void WaterSystem::Read(Directory* /*directory*/) {}
void WaterSystem::NotifyUtilityCreated(WorldObject* /*object*/) {}
void WaterSystem::NotifyUtilityDestroyed(WorldObject* /*object*/) {}

WaterSystemCell* WaterSystem::GetCell(int x, int y)
{
    if (!InWorld(x, y))
    {
        m_spare = WaterSystemCell();
        return &m_spare;
    }
    return &CellAt(x, y);
}

void WaterSystem::DeterminePipeLinks(int /*x*/, int /*y*/) {}
void WaterSystem::ClearPipes(int /*x*/, int /*y*/) {}
bool WaterSystem::RequireWater(int /*x*/, int /*y*/, float /*amount*/) { return true; }

bool WaterSystem::RequiresWater(int objectType)
{
    return objectType == WorldObject::TypeShowerHead || objectType == WorldObject::TypeToilet ||
           objectType == WorldObject::TypeLaundryMachine || objectType == WorldObject::TypeSprinkler;
}

void WaterSystem::ProvideWater(int /*x*/, int /*y*/, int /*fromX*/, int /*fromY*/, float /*amount*/) {}
void WaterSystem::LeakWater(int /*x*/, int /*y*/, float /*amount*/, bool /*playSound*/) {}
void WaterSystem::NotifyWaterInCell(int /*x*/, int /*y*/) {}
void WaterSystem::ToggleValve(int /*x*/, int /*y*/, bool /*open*/) {}

bool WaterSystem::IsValveClosed(int x, int y) const
{
    return m_closedValves.FindData(WorldPosition(x, y)) != -1;
}
