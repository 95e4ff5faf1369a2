#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/ambience_tracker.h"
#include "math/vector2.h"
#include "tosser/fast_list.h"
#include "world/facilities/utility_network.h"
#include "world/object_id.h"

class Directory;

// One cell of the water network, parallel to the world's cells.
struct WaterSystemCell
{
    enum
    {
        PipeNone,
        PipeLarge,
        PipeSmall
    };

    int32_t m_pipeType = PipeNone;
    // Whether the neighbour in that direction holds a pipe; only piped cells
    // carry links.
    bool m_up = false;
    bool m_right = false;
    bool m_down = false;
    bool m_left = false;
    // What a consumer here asked for in the current update; 0 for none.
    float m_demand = 0.0f;
    // Length: the water the pipe holds; direction: the way it flows.
    Vector2 m_pressure;
    // The strongest push received since the last blend.
    Vector2 m_incoming;
    // Water standing on the floor, 0 to 1.
    float m_water = 0.0f;
    // The floor-water level the cell moves toward in this update.
    float m_target = 0.0f;
    // The strongest leak reported since the last spreading pass.
    float m_leak = 0.0f;

    // Removes the pipe; the floor water and its spreading stay.
    void Clear();
    bool HasPipe() const { return m_pipeType != PipeNone; }
};

// A cell losing water onto its floor; it lives a few updates past its last
// report.
class WaterLeak
{
public:
    static constexpr int Lifetime = 5;

    WaterLeak(int x, int y) : m_x(x), m_y(y) {}
    // Stops the leak's sound.
    ~WaterLeak();
    WaterLeak(const WaterLeak&) = delete;
    WaterLeak& operator=(const WaterLeak&) = delete;

    int m_x;
    int m_y;
    // -1 while no sound plays.
    int m_soundGroup = -1;
    // Updates left.
    int m_life = 0;
};

// A rectangle of cells, bounds inclusive, over which floor water spreads.
struct WaterLeakArea
{
    int m_x1 = 0;
    int m_x2 = 0;
    int m_y1 = 0;
    int m_y2 = 0;

    bool Contains(int x, int y) const { return x >= m_x1 && x <= m_x2 && y >= m_y1 && y <= m_y2; }
};

// The water of the world: pipes and pumps, valves, the consumers' demands,
// and the water standing on the floor.
class WaterSystem : public UtilityNetwork
{
public:
    // The pressure a consumer needs to be served.
    static constexpr float ConsumerDemand = 0.1f;
    // Floor water at or below this is a dry floor.
    static constexpr float DryWater = 0.001f;

    WaterSystem();
    ~WaterSystem() override;

    void Initialise() override;
    void Update(float dt) override;
    void Write(Directory* directory) override;
    void Read(Directory* directory) override;
    void NotifyUtilityCreated(WorldObject* object) override;
    // A pipe valve taken away opens its cell; pumps leave their pipes.
    void NotifyUtilityDestroyed(WorldObject* object) override;

    // Off the map a blank cell, dry and without pipe: whatever is written
    // to it is gone at the next call. A writable cell may gain or lose its
    // pipe, so the next update lists the pipes again; readers take the const
    // one.
    WaterSystemCell* GetCell(int x, int y);
    const WaterSystemCell* GetCell(int x, int y) const;
    void DeterminePipeLinks(int x, int y);
    // A perimeter wall or a dismantled utility took the cell's pipe (and any
    // valve on it).
    void ClearPipes(int x, int y);

    // Places the demand on the cell; true when its pressure meets it (always
    // while the world's water is switched off).
    bool RequireWater(int x, int y, float amount);
    static bool RequiresWater(int objectType);
    // A push of water into (x, y) from its neighbour (fromX, fromY).
    void ProvideWater(int x, int y, int fromX, int fromY, float amount);
    void LeakWater(int x, int y, float amount, bool playSound);
    // Makes sure the cell lies in a leak area.
    void NotifyWaterInCell(int x, int y);
    void ToggleValve(int x, int y, bool open);
    bool IsValveClosed(int x, int y) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const FastList<WaterLeak*>& GetLeaks() const { return m_leaks; }
    const FastList<WaterLeakArea>& GetLeakAreas() const { return m_leakAreas; }
    const FastList<WorldPosition>& GetClosedValves() const { return m_closedValves; }
    AmbienceTracker& GetEmptyPipeSound() { return m_emptyPipeSound; }
    AmbienceTracker& GetFullPipeSound() { return m_fullPipeSound; }

    // Drawing, defined with the renderer.
    void DetermineSmallPipeSprite(int x, int y, int& sprite, float& angle, bool withPlanned);
    void DetermineLargePipeSprite(int x, int y, int& sprite, float& angle, bool withPlanned);
    void RenderPipesDebug();
    void RenderPipePressuresDebug();
    void RenderDemandDebug();
    void RenderLeaksDebug();
    void RenderLeakAreasDebug();

private:
    bool InWorld(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    WaterSystemCell& CellAt(int x, int y) { return m_cells[x + static_cast<size_t>(y) * m_width]; }
    // GetCell for the system's own work on pressures and demands, which
    // leaves the pipes as they are.
    WaterSystemCell* FlowCell(int x, int y);

    // Lists every pipe cell row by row in m_rowPipes and column by column in
    // m_columnPipes, when pipes may have changed since the last listing.
    void ListPipesByColumn();
    // The phases of an update, in order.
    void PushWater();
    // Unheard, the pipes push in the grid's stored order with the outcome of
    // the column order: of equal pushes into a cell the one the column order
    // makes first wins, and leaks are reported afterwards in its order.
    void PushWaterByRow();
    void BlendPressures(float dt);
    void SpreadTargets();
    void SettleFloorWater(float dt);
    void ServeConsumers();
    void ServeConsumer(WorldObject* consumer);
    // The pipe's push along its links through provide(x, y, amount); its
    // pressure, 0 behind a closed valve.
    template <class Provide>
    float PushPipe(int x, int y, bool anyClosed, Provide provide);
    // ProvideWater in the row pass: a leak is held for PushWaterByRow.
    void ProvideInRowOrder(int x, int y, int fromX, int fromY, float amount);
    void RunPump(WorldObject* pump);
    void ExpireLeaks();
    void UpdatePipeSounds();

    void SpreadTarget(int x, int y);
    // The wettest of the 3 x 3 block, diagonals weakened.
    float WettestAround(int x, int y);
    // Moves the cell's floor water toward its target; true while it is wet.
    bool SettleCell(int x, int y, float dt, bool decay);
    // Remembers the pipe as the nearest full or empty one to the camera.
    void NoteNearestPipe(int x, int y, float pressure);
    void ReadCell(const Directory* entry, int x, int y);
    void OpenValve(int x, int y);

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<WaterSystemCell[]> m_cells;
    // The pipes as the push visits them, as stored, and what sorting them
    // takes; kept until a pipe may have changed.
    std::vector<WorldPosition> m_columnPipes;
    std::vector<WorldPosition> m_rowPipes;
    std::vector<int> m_columnStarts;
    bool m_pipesChanged = true;
    // Per cell, the turn in the column order of the push it holds (-1 for
    // what it held before the push), and the leaks the row pass holds back
    // with the column position of the pipe that made each.
    std::vector<int8_t> m_pushTurns;
    struct HeldLeak
    {
        int m_order;
        int m_x;
        int m_y;
        float m_amount;
    };
    std::vector<HeldLeak> m_heldLeaks;
    // The cells given a demand since the last update, which clears them.
    std::vector<WorldPosition> m_demanded;
    WaterSystemCell m_spare;
    FastList<WaterLeak*> m_leaks;
    FastList<WorldPosition> m_closedValves;
    FastList<WaterLeakArea> m_leakAreas;
    AmbienceTracker m_emptyPipeSound;
    AmbienceTracker m_fullPipeSound;
    // Where the pushing pass found the pipes nearest the camera; x is -1
    // for none.
    Vector2 m_camera;
    WorldPosition m_nearestEmpty;
    WorldPosition m_nearestFull;
    float m_nearestEmptyDistance = 0.0f;
    float m_nearestFullDistance = 0.0f;
};
