#pragma once

#include <vector>

#include "data_registry.h"
#include "math/colour.h"

class Directory;

// Which gang holds a cell, and how strongly (0 to 1).
struct GangSystemCell
{
    int m_gang = -1;  // GangSystem::NoGang
    float m_strength = 0.0f;
};

// Gang territory: the gangs' hold on the cells, pushed by their members
// (GangInfluencer) and fading over game time.
class GangSystem
{
public:
    static constexpr int NoGang = -1;
    static constexpr int StaffGang = 0;
    static constexpr int PrisonerGang = 1;
    // A cell counts as held from this strength.
    static constexpr float ControlStrength = 0.33f;
    // Strength lost per game hour.
    static constexpr float DecayPerHour = 0.025f;
    // Cell visits of the decay per game minute, per cell of the map's width:
    // the whole map once every height / 10 game minutes.
    static constexpr int DecayVisitsPerMinute = 10;

    GangSystem();
    ~GangSystem() = default;
    GangSystem(const GangSystem&) = delete;
    GangSystem& operator=(const GangSystem&) = delete;

    void Initialise();
    // The decay, paced by the game clock.
    void Update(float elapsed);

    // Off the grid one shared cell that holds no gang, whatever was written
    // into it.
    GangSystemCell* GetCell(int x, int y);
    // The gang that holds the cell, or NoGang.
    int GetGangControl(int x, int y) const;
    // The cell-property tool: full strength for the gang, or no gang at all.
    void SetGangControl(int x, int y, int gang);
    void ClearGangControl(int x, int y);
    // Whether a member of the gang would walk into another prisoner gang's ground.
    bool TooDangerous(int x, int y, int gang) const;
    static Colour GetGangColour(int gang);

    // The territory overlay: held cells tinted by their gang, outlined where
    // the holder changes.
    void RenderDebug() const;

    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
    // One child per held cell, named by its index.
    void Write(Directory* directory);

    // Cell visits of the decay so far; 64-bit, as it counts with the game clock.
    long long m_decayCounter = 0;

private:
    bool ValidCell(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int m_width = 0;
    int m_height = 0;
    std::vector<GangSystemCell> m_cells;
    // One registry for every cell: each is copied through m_registryCell.
    DataRegistry m_cellRegistry;
    GangSystemCell m_registryCell;
};
