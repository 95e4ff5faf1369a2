#pragma once

#include "generated_prison.h"
#include "world/world.h"

// A generated prison's blocks in four quarters, three blocks across and four
// down (the lower quarters hold the map's last three rows of blocks), each
// served by a utility in the street above its first block and a trunk down
// the street at its left.
class PrisonQuarter
{
public:
    using Layout = GeneratedPrison;
    static constexpr int kBlocksAcross = 3;
    static constexpr int kBlocksDown = 4;
    static constexpr int kTrunkInset = 2;
    // A block's upper corridor row, from its top.
    static constexpr int kCorridorRow = Layout::kBlockHeight / 2 - 1;

    PrisonQuarter(int quarterX, int quarterY)
        : m_firstBlockX(Layout::kStreet + quarterX * kBlocksAcross * kBlockPitchX),
          m_firstBlockY(Layout::kStreet + quarterY * kBlocksDown * kBlockPitchY),
          m_trunkX(m_firstBlockX - kTrunkInset)
    {
    }

    // Calls visitBlock(x0, y0) for each of the quarter's blocks on the map,
    // and after each row of them visitCorridor(y, endX) for the row's upper
    // corridor, which runs from the trunk to endX in its last block; the
    // last corridor's row.
    template <class VisitBlock, class VisitCorridor>
    int Walk(const World& world, VisitBlock visitBlock, VisitCorridor visitCorridor) const
    {
        int lastCorridor = m_firstBlockY;
        for (int down = 0; down < kBlocksDown; ++down)
        {
            const int blockY0 = m_firstBlockY + down * kBlockPitchY;
            if (blockY0 + Layout::kBlockHeight + Layout::kStreet > world.m_numCellsY)
                break;
            lastCorridor = blockY0 + kCorridorRow;
            int corridorEnd = m_trunkX;
            for (int across = 0; across < kBlocksAcross; ++across)
            {
                const int blockX0 = m_firstBlockX + across * kBlockPitchX;
                if (blockX0 + Layout::kBlockWidth + Layout::kStreet > world.m_numCellsX)
                    break;
                corridorEnd = blockX0 + Layout::kBlockWidth - 2;
                visitBlock(blockX0, blockY0);
            }
            visitCorridor(lastCorridor, corridorEnd);
        }
        return lastCorridor;
    }

    // The top row of the street above the quarter's first block.
    int StreetTop() const { return m_firstBlockY - Layout::kStreet; }
    int TrunkX() const { return m_trunkX; }

    // Calls visit(quarter) for the map's four quarters.
    template <class Visit>
    static void ForEach(Visit visit)
    {
        for (int quarterX = 0; quarterX < 2; ++quarterX)
        {
            for (int quarterY = 0; quarterY < 2; ++quarterY)
                visit(PrisonQuarter(quarterX, quarterY));
        }
    }

private:
    static constexpr int kBlockPitchX = Layout::kBlockWidth + Layout::kStreet;
    static constexpr int kBlockPitchY = Layout::kBlockHeight + Layout::kStreet;

    int m_firstBlockX;
    int m_firstBlockY;
    int m_trunkX;
};
