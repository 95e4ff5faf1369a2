#pragma once

#include <string>

#include "interface/interface.h"
#include "render/world_renderer.h"

class Campaign;
class TextReader;
class World;

// The application object: owns the current world and steps it once per
// frame. Every simulation system reaches the world through g_app->m_world,
// which names a new world before its Initialise or Read runs.
class App
{
public:
    // The longest frame the simulation is ever advanced by, in seconds.
    static constexpr float MaxFrameTime = 0.1f;

    // Becomes g_app.
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Closes the current map and makes an empty world for a size code of
    // 1 to 3 (100 x 80, 150 x 120, 200 x 160 cells); the caller generates or
    // fills it.
    void NewMap(int size);
    // Deletes the current world, if any.
    void CloseMap();

    // Replaces the current world by the one saved in the file. A file that
    // is missing, damaged or holds no world is refused with a log line, and
    // the current world stays: the answer says which happened.
    bool LoadMap(const std::string& path);
    bool LoadMap(TextReader* reader, const std::string& path);
    // Writes the current world as a map file. It is written beside the
    // target and renamed over it, so a failed save leaves the old file whole.
    bool SaveMap(const std::string& path);
    // The path of a map of that name in the save folder's "saves" folder,
    // which is made when missing.
    static std::string GetMapPath(const std::string& mapName);

    // One frame: the frame time from the clock, then UpdateFrame.
    void Update();
    // One frame of the given real duration, clamped to 0 to MaxFrameTime:
    // the campaign, then the world by the game speed, then construction,
    // sectors and routes, which run even while the game is paused.
    void UpdateFrame(float frameTime);
    // Draws one frame after its update. Nothing is drawn yet; the world's
    // changed-cell marks are cleared as after a drawing, so that the systems
    // watching them (sectors) see each change once.
    void Render();

    // The running campaign, owned here; null while none runs.
    Campaign* m_campaign = nullptr;
    World* m_world = nullptr;
    WorldRenderer m_worldRenderer;
    Interface m_interface;

    // Clock reading of the previous Update; the first frame counts as long.
    double m_lastUpdateTime = -1.0;
    // The loaded map's file name without folder and extension.
    std::string m_mapName;
};

extern App* g_app;
