#include "world/security/escape_map.h"

#include <cfloat>

#include "debug/debug_utils.h"
#include "world/world.h"
#include "world/world_access.h"

EscapeMap::EscapeMap() = default;

EscapeMap::~EscapeMap()
{
    delete[] m_cells;
}

void EscapeMap::Initialise()
{
    delete[] m_cells;
    m_width = TheWorld()->m_numCellsX;
    m_height = TheWorld()->m_numCellsY;
    int count = m_width * m_height;
    // Nobody can get out until the sweep has reached a cell.
    m_cells = new EscapeMapCell[count];
    for (int i = 0; i < count; ++i)
        m_cells[i] = {FLT_MAX, 0};
    AppDebugOut("EscapeMap Initialised : %dKb\n", count * static_cast<int>(sizeof(EscapeMapCell)) / 1024);
}

void EscapeMap::Update()
{
}

EscapeMapCell* EscapeMap::GetValue(int x, int y)
{
    static EscapeMapCell s_edge;
    if (!m_cells || x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        // Reset on every answer, so a write into it has no lasting effect.
        s_edge = EscapeMapCell();
        return &s_edge;
    }
    return &m_cells[x + y * m_width];
}

bool EscapeMap::IsSecure(int x, int y)
{
    const EscapeMapCell* cell = GetValue(x, y);
    return cell->m_distance == FLT_MAX || cell->m_doors > 0;
}
