#pragma once

#include <string>

#include "interface/interface.h"
#include "map_writer.h"
#include "render/world_renderer.h"
#include "version.h"

class Campaign;
class OffscreenBuffer;
class TextReader;
class TimeLapse;
class World;

// The application object: owns the current world, its renderer and
// interface, the campaign and the offscreen buffer frames are drawn into,
// and steps and draws them once per frame. Every simulation system reaches
// the world through g_app->m_world, which names a new world before its
// Initialise or Read runs.
class App
{
public:
    // The longest frame the simulation is ever advanced by, in seconds.
    static constexpr float MaxFrameTime = 0.1f;
    static constexpr const char* kVersion = kGameVersion;
    static constexpr const char* kPlatform = kGamePlatform;
    static constexpr const char* kFlavour = kGameFlavour;
    static constexpr const char* kCampaignProfile = "Campaign";
    static constexpr const char* kCurrentCampaignMap = "currentmap";
    static constexpr const char* kCampaignFile = "campaign.txt";
    static constexpr const char* kAutosaveName = "autosave.prison";

    // Becomes g_app.
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // "alpha-13 linux vanilla".
    static std::string GetFullVersionId();

    // Closes the current map and makes an empty world for a size code of
    // 1 to 3 (100 x 80, 150 x 120, 200 x 160 cells); the caller generates or
    // fills it.
    void NewMap(int size);
    // Deletes the current world, if any, and resets what was built from it.
    void CloseMap();

    // Replaces the current world by the one saved in the file. A file that
    // is missing, damaged or holds no world is refused with a log line, and
    // the current world stays: the answer says which happened.
    bool LoadMap(const std::string& path);
    bool LoadMap(TextReader* reader, const std::string& path);
    // Writes the current world as a map file, then its picture beside it. The
    // map is written beside the target and renamed over it, so a failed save
    // leaves the old file whole; the picture is only a picture, and a map
    // saved without one still counts as saved. Returns once the file is
    // written.
    bool SaveMap(const std::string& path);
    // The same, returning once the world is gathered: the map writer writes
    // the file and tells whenWritten, on a later frame or when the writer is
    // finished. False when there is no world.
    bool SaveMapInBackground(const std::string& path, MapWriter::WhenWritten whenWritten = {});
    // The path of a map of that name in the save folder's "saves" folder,
    // which is made when missing.
    static std::string GetMapPath(const std::string& mapName);
    // The picture beside a map: the extension of the path's last part
    // replaced by "png". Empty when there is none to replace (a folder's
    // dot never counts), or when the result would be the map itself.
    static std::string GenerateThumbnailFilename(const std::string& path);

    // Makes a campaign of the profile the running one ("Campaign" for an
    // empty name), closing the running campaign and map, unless that
    // profile already runs.
    void RunCampaign(const std::string& profile);
    // Deletes the running campaign; the map in play stays open.
    void CloseCampaign();
    // Deletes the files of the profile's folder ("Campaign" for an empty
    // name), keeping the folder and any file without a "." in its name.
    void DeleteCampaignProgress(const std::string& profile);
    // Loads a map of the running campaign: the player's copy from the
    // profile's folder, or the chapter's shipped map when there is none or a
    // restart is asked for. True when the map loaded.
    bool RunCampaignMap(const std::string& map, bool restart);
    // Saves the current world as a map of the running campaign's profile,
    // with its picture. True when it was saved.
    bool SaveCampaignMap(const std::string& map);
    // Saves the map in play as "currentmap" and the campaign's own file.
    void SaveCampaignProgress();
    // Loads the most recent ordinary map over any campaign; true when a
    // world is present afterwards.
    bool ContinueGame();

    // One frame: the frame time from the clock, then UpdateFrame.
    void Update();
    // One frame of the given real duration, clamped to 0 to MaxFrameTime:
    // the campaign, then the world by the game speed, then construction,
    // sectors and routes, which run even while the game is paused, then the
    // autosave and the engine services.
    void UpdateFrame(float frameTime);
    // Starts the autosave's write when its interval has run out since the
    // map was made, loaded or last autosaved; never during a campaign. The
    // recent map names the autosave once it is written.
    void AutoSaveIfDue(double now);
    // Seconds between autosaves, 0 when they are off.
    static double AutoSaveInterval();

    // Draws one frame into the current render target, in layers: the world,
    // the interface, overlays, windows and texts.
    void Render();
    // The world alone into the current render target, for pictures of it.
    void RenderTimeLapse();
    // After each frame: the time-lapse recorder's capture step.
    void HandleTimeLapse();
    // The recording sign in the top right corner, a pause sign while the
    // game stands, with the recording's length as its tooltip.
    void RenderTimeLapseInfo();

    // The buffer frames are drawn into, unless the preferences ask for none
    // or the card has none to give; a failure switches the preference off.
    void CreateOffscreenBuffer();
    void ShutdownOffscreenBuffers();
    void SetupOffscreenBuffers();
    // Around a change of display mode: every graphics asset is let go, then
    // made again for the new context.
    void ClearAssets();
    void RemakeAssets();
    void ResetSpriteBank();

    // The running campaign, owned here; null while none runs.
    Campaign* m_campaign = nullptr;
    World* m_world = nullptr;
    WorldRenderer m_worldRenderer;
    Interface m_interface;
    // Owned; null when frames go straight to the window.
    OffscreenBuffer* m_offscreenBuffer = nullptr;
    // Owned; made by the main menu on first use.
    TimeLapse* m_timeLapse = nullptr;
    // Writes saved maps off the main thread; quitting finishes its write.
    MapWriter m_mapWriter;
    // The main loop ends after the frame in which this is set.
    bool m_requestQuit = false;
    // Whether the last frame drew the dialog windows. They are hidden while
    // a map is being set up or a scene holds the player, and input made
    // while they were hidden reaches none of them.
    bool m_windowsShown = true;

    // Clock reading of the previous Update; the first frame counts as long.
    double m_lastUpdateTime = -1.0;
    // Clock reading when the map was made or loaded, or last autosaved.
    double m_autosaveTime = 0.0;
    // The loaded map's file name without folder and extension.
    std::string m_mapName;
    // Every frame and autosave reads this clock; tests set their own.
    double (*m_clock)();

private:
    // The running campaign profile's folder, ending in "/".
    std::string CampaignFolder() const;
    // The warning for a campaign map operation with no campaign or a map
    // name that is not plain; true when the operation may go on.
    bool CheckCampaignMap(const std::string& map, const char* noCampaignWarning) const;

    // The world projection of the interface's view.
    void SetWorldProjection();
    // The texts and overlays over the world, in window pixels.
    void RenderScreenLayer(int width, int height);
};

extern App* g_app;
