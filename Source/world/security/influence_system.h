#pragma once

// The counters of one cell, one per influence type.
struct InfluenceCell
{
    enum
    {
        TypeOther,
        TypeFighting,  // fighting prisoners
        TypeRioting,   // rioting prisoners
        TypeGuards,
        NumTypes
    };
    int m_influence[NumTypes] = {};
};

// Who holds sway over each cell.
class InfluenceSystem
{
public:
    InfluenceSystem() = default;
    ~InfluenceSystem() = default;
    InfluenceSystem(const InfluenceSystem&) = delete;
    InfluenceSystem& operator=(const InfluenceSystem&) = delete;

    void Initialise();
    void Update(float elapsed);

    // A zero record off the grid.
    const InfluenceCell& GetCell(int x, int y) const;
    // 0 for a type outside the record.
    int GetInfluence(int x, int y, int type) const;
    // Who wins the cell: above 0 the guards.
    int CalculateResult(int x, int y) const;
};
