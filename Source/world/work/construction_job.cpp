/*
 * Holds one build order and saves it. The constructors bind every field except the cell lists into
 * m_registry under its save name. Write saves the registry and then each accepted cell as a
 * numbered subdirectory, and Read restores both. Copies register their own fields and then copy
 * values, so each registry stays bound to its own object. PlanningJob binds only its type and
 * material, into a registry the caller passes in.
 */
#include "world/work/construction_job.h"

#include "tosser/directory.h"
#include "world/build_modes.h"

ConstructionJob::ConstructionJob()
{
    Register();
}

// The registry takes the values it is bound to as the defaults it leaves
// out of saves, so the order's own values come after it.
ConstructionJob::ConstructionJob(int type, int material, int x, int y, int w, int h, const Vector2& orientation)
    : ConstructionJob()
{
    m_type = type;
    m_material = material;
    m_posX = x;
    m_posY = y;
    m_sizeX = w;
    m_sizeY = h;
    m_orientation = orientation;
}

ConstructionJob::ConstructionJob(const ConstructionJob& other)
{
    // Binds this object's own members; the other's registry is not copied, so no binding points
    // into other.
    Register();
    CopyValues(other);
}

ConstructionJob& ConstructionJob::operator=(const ConstructionJob& other)
{
    // The registry is left as it is, already bound to this object's members.
    if (this != &other)
        CopyValues(other);
    return *this;
}

void ConstructionJob::Register()
{
    m_registry.RegisterData("Type", &m_type);
    // Pairs the Type field with BuildModes::ModeNames, NumModes entries long.
    m_registry.ProvideEnum("Type", BuildModes::NumModes, BuildModes::ModeNames);
    m_registry.RegisterData("Material", &m_material);
    m_registry.RegisterData("PosX", &m_posX);
    m_registry.RegisterData("PosY", &m_posY);
    m_registry.RegisterData("SizeX", &m_sizeX);
    m_registry.RegisterData("SizeY", &m_sizeY);
    m_registry.RegisterData("OrX", &m_orientation.x);
    m_registry.RegisterData("OrY", &m_orientation.y);
    m_registry.RegisterData("Status", &m_status);
    m_registry.RegisterData("Cost", &m_cost);
    m_registry.RegisterData("Hidden", &m_hidden);
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Speed", &m_speed);
    m_registry.RegisterData("Counter", &m_counter);
    m_registry.RegisterData("Counter2", &m_counter2);
    m_registry.RegisterData("Counter3", &m_counter3);
}

void ConstructionJob::CopyValues(const ConstructionJob& other)
{
    m_type = other.m_type;
    m_material = other.m_material;
    m_posX = other.m_posX;
    m_posY = other.m_posY;
    m_sizeX = other.m_sizeX;
    m_sizeY = other.m_sizeY;
    m_orientation = other.m_orientation;
    m_status = other.m_status;
    m_cost = other.m_cost;
    m_hidden = other.m_hidden;
    m_timer = other.m_timer;
    m_speed = other.m_speed;
    m_counter = other.m_counter;
    m_counter2 = other.m_counter2;
    m_counter3 = other.m_counter3;
    m_cells = other.m_cells;
    m_blockedCells = other.m_blockedCells;
}

bool ConstructionJob::IsSameJob(const ConstructionJob& other) const
{
    // Compares only what defines the order, not its status, cost, progress or cell lists.
    return m_type == other.m_type && m_material == other.m_material && m_posX == other.m_posX &&
           m_posY == other.m_posY && m_sizeX == other.m_sizeX && m_sizeY == other.m_sizeY &&
           m_orientation == other.m_orientation;
}

bool ConstructionJob::Covers(int x, int y) const
{
    // Wide enough that a rectangle from a damaged save cannot overflow.
    long long right = static_cast<long long>(m_posX) + m_sizeX;
    long long bottom = static_cast<long long>(m_posY) + m_sizeY;
    // With m_posX 2 and m_sizeX 3, x from 2 to 4 is covered.
    return x >= m_posX && x < right && y >= m_posY && y < bottom;
}

void ConstructionJob::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
    // Only m_cells is saved; m_blockedCells is not.
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        Directory* cell = directory->AddDirectory(Directory::ElementName(i));
        cell->CreateData("x", m_cells[i].x);
        cell->CreateData("y", m_cells[i].y);
    }
}

void ConstructionJob::Read(Directory* directory)
{
    m_registry.Read(directory);
    // Every subdirectory slot is read as a cell and appended, so cells already in m_cells stay.
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        if (Directory* cell = directory->GetDirectoryAt(slot))
            m_cells.PutDataAtEnd(WorldPosition(cell->GetDataInt("x"), cell->GetDataInt("y")));
    }
}

void PlanningJob::Bind(DataRegistry& registry)
{
    registry.RegisterData("Type", &m_type);
    registry.RegisterData("Mat", &m_material);
}

void PlanningJob::Write(Directory* directory) const
{
    WriteChangedValues(*this, directory);
}

void PlanningJob::Read(Directory* directory)
{
    // Read into a default-built object, so fields absent from the directory take PlanningJob's
    // defaults instead of keeping this object's values.
    PlanningJob values;
    DataRegistry registry;
    values.Bind(registry);
    registry.Read(directory);
    m_type = values.m_type;
    m_material = values.m_material;
}
