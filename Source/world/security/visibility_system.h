#pragma once

#include <memory>
#include <vector>

#include "math/colour.h"
#include "math/vector2.h"
#include "world/render_queries.h"

class Directory;
class WorldObject;

// One view cone registered for the current tick.
struct VisibilityObserver
{
    Vector2 m_pos;
    // A unit vector.
    Vector2 m_facing;
    // Cells.
    float m_range = 0.0f;
    // The full cone angle in degrees; OmniAngle or more sees all round and
    // is neither drawn nor tested.
    float m_angle = 0.0f;
};

// The fog of war over the inside of buildings. Outdoor cells are always
// seen; indoor cells fade to hidden unless staff stand in their sector or a
// camera's cone covers them. A sweep visits every cell twice a real second
// into a back buffer from the front one, and each finished pass is flipped
// to the front, so queries never see a half-computed pass; each visited
// cell's fog colour is painted into a picture of one pixel a cell that the
// renderer shows cross-faded from pass to pass.
class VisibilitySystem
{
public:
    static constexpr int PassesPerSecond = 2;
    // A longer frame sweeps only this long, so a stall computes a bounded share.
    static constexpr double MaxFrameSeconds = 0.1;
    static constexpr float OmniAngle = 360.0f;
    // Per game minute at speed 1: wall cells on a building's edge fade twice
    // as fast as the rest, and every dark cell in the 3 x 3 block around a
    // cell adds its own share.
    static constexpr float EdgeFadePerMinute = 0.66f;
    static constexpr float InnerFadePerMinute = 0.33f;
    static constexpr float DarkNeighbourFadePerMinute = 0.5f;
    static constexpr float DarkLevel = 0.2f;

    VisibilitySystem() = default;
    ~VisibilitySystem();
    VisibilitySystem(const VisibilitySystem&) = delete;
    VisibilitySystem& operator=(const VisibilitySystem&) = delete;

    // Both buffers fully visible, the sweep from the start, and the picture
    // and textures made.
    void Initialise();
    // (Re)makes the picture, clear, and its textures and cone buffer when
    // there are graphics.
    void SetupVisibilitySystem();
    // Lets the textures and the cone buffer go while the graphics are remade.
    void ShutdownVisibilitySystem();

    // Sweeps for the last frame's real time (GetFrameTime); dt is unused,
    // since the sweep keeps real time whatever the game speed.
    void Update(float dt);
    // Sweeps for the given real seconds, clamped to MaxFrameSeconds.
    void Sweep(double frameSeconds);

    // The published value of a cell. Off the grid a scratch cell that reads
    // 1 on every call, so that a write there is lost rather than shared.
    float* GetCell(int x, int y);
    float* GetCellBackBuffer(int x, int y);
    // 1 off the grid.
    float GetValue(int x, int y) const;
    // Clamps v to 0..1 into the back buffer and paints the cell's pixel.
    void SetVisibility(int x, int y, float v);

    // Without fog of war everything is seen; with it, a position on the grid
    // whose cell is not fully hidden, or inside a view cone when asked.
    bool IsVisible(const Vector2& pos, bool useCones) const;
    bool IsInViewCones(const Vector2& pos) const;
    // Static objects are drawn and picked even in hidden cells.
    static bool IsAlwaysVisible(const WorldObject* object);

    // A view cone for this tick, taken only with fog of war on and the
    // observer indoors.
    void UpdateObserver(const Vector2& pos, const Vector2& facing, float range, float angle);
    // An observer seeing all round.
    void UpdateObserver(const Vector2& pos, float range);
    const std::vector<VisibilityObserver>& GetObservers() const { return m_observers; }

    // The textures of the pass just finished (front) and the one before
    // (back), the fraction to blend from back to front (also the result) and
    // the cone buffer's texture; -1 for textures that do not exist. cones is
    // left as it is in safe mode.
    float GetTextureIds(int& front, int& back, float& fraction, int& cones) const;

    // Every cell below 1, as "x y" { Vis }. Nothing reads it back: a loaded
    // world starts fully visible and fades in.
    void Write(Directory* directory);

    // Steps of Update: everything visible again; the observers' cells
    // visible in the back buffer; the cones drawn; the finished pass shown.
    void RevealAll();
    void ApplyObservers();
    void RenderObservers();
    void Flip();

    // The fog colour of a cell painted with visibility v.
    Colour GetFogColour(int x, int y, float v) const;
    // The picture, one pixel a cell, row y the world's row y.
    Colour GetPixel(int x, int y) const { return m_pixels[IndexOf(x, y)]; }
    // Null without graphics.
    const VisibilityTextures* GetTextures() const { return m_textures.get(); }

    // Cell visits since Initialise and the real seconds swept. 64-bit: two
    // passes a second outgrow a 32-bit count within hours on large maps, and
    // the sweep would stop for good.
    long long m_sweepCounter = 0;
    double m_sweepClock = 0.0;

    // RevealAll has run since the fog was last on; shared by every world of
    // the run, so a fog switched off in one map and on in the next still
    // redraws the whole screen.
    static bool s_revealed;

private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    std::size_t IndexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }
    float FadedValue(int x, int y, float speedFactor, bool fading) const;
    void RevealAround(const WorldObject& object, float range);
    void PaintPixel(int x, int y, float v);

    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_front;
    std::vector<float> m_back;
    float m_offGrid = 1.0f;
    std::vector<VisibilityObserver> m_observers;
    // The light map's daylight, taken once per sweep for the fog colour.
    Colour m_worldColour = Black;
    std::vector<Colour> m_pixels;
    std::unique_ptr<VisibilityTextures, VisibilityTexturesDeleter> m_textures;
};
