#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/colour.h"
#include "world/render_queries.h"

class WorldCell;

// What the light map knows of one cell.
struct LightMapCell
{
    // Sky light 0..255 leaking in from the outdoors.
    std::uint8_t m_sky = 0;
    // Light 0..255 from lamps, spread and weakened from cell to cell.
    std::uint8_t m_light = 0;
    // Walls, closed doors and objects that block sight stop the light.
    bool m_blocked = false;
    // Fixed smooth noise, about -1 to 1, that varies slowly across the map:
    // ground shading reads it so that neighbours look alike.
    float m_noise = 0.0f;
    // Light lamps gave the cell since it was last computed, 0..1.
    float m_input = 0.0f;
};

// The light falling on every cell: daylight coloured by the time of day, sky
// light leaking indoors and the light of lamps, stopped by walls and closed
// doors. A sweep recomputes every cell four times a second into a back
// buffer from the front one, so light spreads one cell a sweep and no cell
// is read half-computed; each computed cell's colour is painted into a
// picture of one pixel a cell that the renderer takes after each sweep.
class LightMap
{
public:
    // Cells per unit of the noise's lattice.
    static constexpr float NoiseScale = 0.4f;
    static constexpr int SweepsPerSecond = 4;
    // A longer frame sweeps only this long, so a stall computes a bounded share.
    static constexpr double MaxFrameSeconds = 0.1;
    static constexpr std::uint8_t OutdoorSky = 220;
    // Staff carry a torch in cells darker than this.
    static constexpr float TorchBrightness = 0.25f;

    LightMap() = default;
    ~LightMap() = default;
    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;

    // Sizes the cells and the picture to the world and sets the noise.
    void Initialise();
    // Sweeps for the last frame's real time.
    void Update();
    // Sweeps for the given real seconds, clamped to MaxFrameSeconds; with
    // the "Lighting" option off paints the unlit picture once instead.
    void Sweep(double frameSeconds);

    // A lamp at (x, y) shines with the given strength until the cell is next
    // computed.
    void ProvideLight(int x, int y, float amount);
    bool IsLightBlocked(const WorldCell& cell) const;

    // Shows the finished sweep and uploads its picture.
    void Flip();
    // Paints the whole picture from the back buffer and shows it: with the
    // "Lighting" option off, the flat unlit colours.
    void ClearLighting();

    // The colour of a cell as painted; blocked is set to its blocked flag.
    Colour GetCellColour(const LightMapCell& cell, int x, int y, bool& blocked, bool withNoise) const;
    Colour GetCellColour(int x, int y, bool& blocked, bool withNoise) const;
    // 0 (dark) to 1 (full light), from the last finished sweep.
    float GetCellBrightness(int x, int y) const;
    bool NeedsTorch(int x, int y) const { return GetCellBrightness(x, y) < TorchBrightness; }
    // The slowdown of walking in the dark: 1 in light, never below 0.5.
    static float GetMovespeedFactor(float brightness);
    // The daylight of the world's time of day.
    Colour GetWorldColour() const;

    // Off the map (or before Initialise) a shared dark, blocked cell.
    const LightMapCell& GetValue(int x, int y) const;
    const LightMapCell& GetValueBackBuffer(int x, int y) const;

    // (Re)makes the picture, black, and its texture when there are graphics.
    void SetupLightMap();
    // Lets the texture go while the graphics are remade.
    void ShutdownLightMap();
    // The cell the sweep is at, marked in red; drawn by the renderer
    // (render/light_map_overlay.cpp).
    void RenderDebug() const;

    // The picture, one pixel a cell, row y the world's row y.
    Colour GetPixel(int x, int y) const { return m_pixels[IndexOf(x, y)]; }
    // Null without graphics.
    const LightMapTexture* GetTexture() const { return m_texture.get(); }

private:
    bool Contains(int x, int y) const;
    std::size_t IndexOf(int x, int y) const;
    void ComputeCell(int x, int y);
    bool IsIndoors(int x, int y) const;
    // Darkens bare ground by its noise, and more along buried cables and
    // pipes and where ground materials meet.
    void ShadeGround(Colour& colour, int x, int y, float noise, bool withNoise) const;
    void PaintPixel(int x, int y);

    int m_width = 0;
    int m_height = 0;
    std::vector<LightMapCell> m_front;
    std::vector<LightMapCell> m_back;
    // Cells computed in the current sweep, and the lit seconds it has run:
    // both start again with each sweep, so they never grow past one map.
    long long m_sweepPosition = 0;
    double m_sweepTime = 0.0;
    Colour m_worldColour = Black;
    // Lighting was off and the unlit picture is up: it is painted once.
    bool m_unlitPainted = false;
    std::vector<Colour> m_pixels;
    std::unique_ptr<LightMapTexture, LightMapTextureDeleter> m_texture;
};
