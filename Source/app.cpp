#include "app.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "app_sound_interface.h"
#include "campaign.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "preferences.h"
#include "profiler/profiler.h"
#include "render/offscreen_buffer.h"
#include "resource/bitmap.h"
#include "script/script_system.h"
#include "time_lapse.h"
#include "tosser/directory.h"
#include "tosser/llist.h"
#include "tosser/shared_entry_memory.h"
#include "world/work/construction_system.h"
#include "world/grid_navigation_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_access.h"

App* g_app = nullptr;

World* TheWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

void SetTheWorld(World* world)
{
    if (g_app)
        g_app->m_world = world;
}

bool IsCampaignRunning()
{
    return g_app && g_app->m_campaign;
}

bool IsCampaignInCutscene()
{
    return g_app && g_app->m_campaign && g_app->m_campaign->InCutscene();
}

std::vector<std::string> CampaignChapterIds()
{
    std::vector<std::string> ids;
    for (int row = 0; row < Campaign::NumChapters; ++row)
        ids.push_back(Campaign::GetChapter(row).m_id);
    return ids;
}

bool CallCampaignScriptFunction(const std::string& name)
{
    if (!g_app || !g_app->m_campaign || !g_app->m_campaign->m_scriptSystem)
        return false;
    g_app->m_campaign->m_scriptSystem->CallFunction(name);
    return true;
}

void ToggleInterfaceCeosLetter()
{
    if (g_app)
        g_app->m_interface.ToggleCeosLetter();
}

int InterfaceSelectionCount()
{
    return g_app ? g_app->m_interface.NumSelected() : 0;
}

bool IsSelectedInInterface(const ObjectId& id)
{
    return g_app && g_app->m_interface.IsSelected(id);
}

void ClearInterfaceSelection()
{
    if (g_app)
        g_app->m_interface.ClearSelection();
}

void AddToInterfaceSelection(const ObjectId& id)
{
    if (g_app)
        g_app->m_interface.AddToSelection(id);
}

Vector2 InterfaceDragAnchor()
{
    return g_app ? g_app->m_interface.m_anchor : Vector2();
}

Vector2 InterfaceMousePosition()
{
    return g_app ? g_app->m_interface.m_mousePos : Vector2();
}

bool InterfaceAllowsAction(int action, const ObjectId& id)
{
    return g_app && g_app->m_interface.IsValidAction(action, id);
}

int InterfaceBuildMode()
{
    return g_app ? g_app->m_interface.m_mode : static_cast<int>(BuildModes::ModeTopLevel);
}

Vector2 InterfaceCameraPosition()
{
    return g_app ? g_app->m_interface.m_camera : Vector2();
}

bool GetInterfaceScreen(InterfaceScreen& screen)
{
    if (!g_app || !g_windowManager || g_windowManager->m_screenW <= 0 || g_windowManager->m_screenH <= 0)
        return false;
    g_app->m_interface.GetViewBounds(screen.m_left, screen.m_right, screen.m_top, screen.m_bottom);
    screen.m_width = static_cast<float>(g_windowManager->m_screenW);
    screen.m_height = static_cast<float>(g_windowManager->m_screenH);
    screen.m_covering.clear();
    if (!g_dialogManager)
        return true;
    for (int i = 0; i < g_dialogManager->m_windows.Size(); ++i)
    {
        const DialogWindow* window = g_dialogManager->m_windows[i];
        if (window->HasShutdown() || window->m_hidden || window->m_name == "RichTextPopup")
            continue;
        screen.m_covering.push_back({window->m_x, window->m_y, window->m_w, window->m_h});
    }
    return true;
}

bool InterfaceLeftReleasedAt(float& x, float& y)
{
    if (!g_inputManager || !g_inputManager->m_lmbUnClicked)
        return false;
    x = static_cast<float>(g_inputManager->m_mouseX);
    y = static_cast<float>(g_inputManager->m_mouseY);
    return true;
}

void SetInterfaceCameraTrack(const ObjectId& id)
{
    if (g_app)
        g_app->m_interface.SetCameraTrack(id);
}

void JumpInterfaceCamera(const Vector2& pos, float zoom)
{
    if (!g_app)
        return;
    g_app->m_interface.m_camera = pos;
    g_app->m_interface.m_zoom = zoom;
    g_app->m_interface.ForceCameraJump();
}

bool IsCampaignInCutsceneCamera()
{
    return g_app && g_app->m_campaign && g_app->m_campaign->InCutsceneCamera();
}

bool IsInterfaceKeyHeld(int keyCode)
{
    return g_app && keyCode >= 0 && keyCode < static_cast<int>(sizeof(g_keys)) && g_keys[keyCode] != 0;
}

namespace
{
// A map of size code s is 50 (s + 1) cells wide and 0.8 times that tall;
// larger maps pass their game time more slowly.
constexpr int kMapWidthPerSize = 50;
constexpr float kMapHeightPerWidth = 0.8f;
constexpr int kSmallestMapSize = 1;
constexpr int kLargestMapSize = 3;
constexpr float kTimeWarpFactors[kLargestMapSize] = {1.0f, 0.75f, 0.5f};

constexpr char kSavesFolder[] = "saves/";
constexpr char kMapExtension[] = "prison";

// Within 0 to MaxFrameTime; a clock that jumped backwards gives 0, and so
// does a time that is no number at all.
float ClampFrameTime(float seconds)
{
    if (!(seconds > 0.0f))
        return 0.0f;
    return seconds > App::MaxFrameTime ? App::MaxFrameTime : seconds;
}

int Milliseconds(double seconds)
{
    return static_cast<int>(seconds * 1000.0);
}

// The file name without folder and extension.
std::string MapNameOf(const std::string& path)
{
    std::string name = RemoveExtension(path);
    return name.substr(GetDirectoryPart(name).size());
}
}  // namespace

App::App() : m_clock(GetHighResTime)
{
    g_app = this;
}

App::~App()
{
    delete m_timeLapse;
    delete m_campaign;
    delete m_world;
    if (m_offscreenBuffer)
        m_offscreenBuffer->Destroy();
    delete m_offscreenBuffer;
    if (g_app == this)
        g_app = nullptr;
}

std::string App::GetFullVersionId()
{
    return std::string(kVersion) + " " + kPlatform + " " + kFlavour;
}

void App::NewMap(int size)
{
    CloseMap();
    g_preferences.m_recentMap.clear();
    AppDebugOut("================\n");
    AppDebugOut("==  NEW MAP  ===\n");
    AppDebugOut("================\n");

    if (size < kSmallestMapSize || size > kLargestMapSize)
    {
        AppDebugOut("App WARNING : there is no map size %d; making a map of size %d\n", size, kSmallestMapSize);
        size = kSmallestMapSize;
    }
    int width = kMapWidthPerSize * (size + 1);
    int height = static_cast<int>(width * kMapHeightPerWidth);
    m_world = new World;
    m_world->Initialise(width, height);
    m_world->m_timeWarpFactor = kTimeWarpFactors[size - 1];
    m_autosaveTime = m_clock();
}

void App::CloseMap()
{
    if (m_world)
    {
        AppDebugOut("CLOSING MAP...\n");
        delete m_world;
        m_world = nullptr;
    }
    // What was built from the old map goes even when there was none, so a
    // campaign starting from an empty screen begins clean too.
    m_worldRenderer.Reset();
    if (AppSoundInterface* sound = AppSoundInterface::Get())
        sound->NotifyMapChange();
}

bool App::LoadMap(const std::string& path)
{
    // A map still being written is read whole, as saved.
    m_mapWriter.Finish();
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(path) : nullptr);
    return LoadMap(reader.get(), path);
}

bool App::LoadMap(TextReader* reader, const std::string& path)
{
    AppDebugOut("================\n");
    AppDebugOut("== LOAD MAP  ==\n");
    AppDebugOut("================\n");
    double startTime = GetHighResTime();
    AppDebugOut("Loading map from '%s'...\n", path.c_str());
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("ERROR : Failed to load map file '%s'\n", path.c_str());
        return false;
    }

    // The running map is given up only once the new one has been built:
    // a damaged file must not cost the player his prison.
    Directory root;
    if (!root.ReadPlaintext(reader))
    {
        AppDebugOut("ERROR : Failed to load map file '%s' : the file is damaged; the current map stays\n",
                    path.c_str());
        return false;
    }
    double readTime = GetHighResTime() - startTime;

    double parseStart = GetHighResTime();
    World* previous = m_world;
    auto* world = new World;
    // The new world's systems reach it through us while it is read.
    m_world = world;
    if (!world->Read(&root))
    {
        delete world;
        m_world = previous;
        AppDebugOut("ERROR : Failed to load map file '%s' : it holds no map; the current map stays\n", path.c_str());
        return false;
    }
    // Gangs are never carried over from a saved map.
    world->m_enabledGangs = false;
    double parseTime = GetHighResTime() - parseStart;

    m_world = previous;
    CloseMap();
    m_world = world;
    m_mapName = MapNameOf(path);
    m_autosaveTime = m_clock();
    AppDebugOut("Load completed in %dms (%dms to read file, %dms to parse data)\n",
                Milliseconds(readTime + parseTime), Milliseconds(readTime), Milliseconds(parseTime));
    return true;
}

bool App::SaveMap(const std::string& path)
{
    return SaveMapInBackground(path) && m_mapWriter.Finish();
}

bool App::SaveMapInBackground(const std::string& path, MapWriter::WhenWritten whenWritten)
{
    if (!m_world)
    {
        AppDebugOut("App ERROR : there is no map to save to '%s'\n", path.c_str());
        return false;
    }
    double startTime = GetHighResTime();
    AppDebugOut("Saving map to '%s'...", path.c_str());

    // Only gathering the world holds the frame; the writer makes the text
    // and the file.
    auto root = std::make_unique<Directory>();
    // The pool sizes itself to what this save takes, for the next one.
    EntryBlockPool::Shared().BeginGather();
    m_world->Write(root.get());
    EntryBlockPool::Shared().EndGather();
    double gatherSeconds = GetHighResTime() - startTime;

    // The picture is read back here, on the drawing thread; the writer
    // encodes and writes it.
    MapWriter::Picture picture;
    picture.path = GenerateThumbnailFilename(path);
    if (picture.path.empty())
        AppDebugOut("App WARNING : the map '%s' has no extension to put a picture beside it; no picture saved\n",
                    path.c_str());
    else
        picture.bitmap = m_worldRenderer.SaveScreenshotToBitmap();
    m_mapWriter.Start(std::move(root), FindCaseInsensitive(path), gatherSeconds, std::move(picture),
                      std::move(whenWritten));
    return true;
}

std::string App::GenerateThumbnailFilename(const std::string& path)
{
    size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return std::string();
    std::string thumbnail = path.substr(0, dot) + ".png";
    return strcasecmp(thumbnail.c_str(), path.c_str()) == 0 ? std::string() : thumbnail;
}

std::string App::GetMapPath(const std::string& mapName)
{
    std::string folder = GetAppSaveFolder() + kSavesFolder;
    if (!CreateDirectory(folder))
        AppDebugOut("App ERROR : cannot create the folder '%s'\n", folder.c_str());
    return folder + EnsureExtension(mapName, kMapExtension);
}

void App::Update()
{
    double now = m_clock();
    double frameTime = now - m_lastUpdateTime;
    m_lastUpdateTime = now;
    UpdateFrame(static_cast<float>(frameTime));
}

void App::UpdateFrame(float frameTime)
{
    ProfileObject profile("Update");
    float dt = ClampFrameTime(frameTime);
    // The campaign runs first: its commands may load the map.
    if (m_campaign)
        m_campaign->Update(dt);
    if (m_world)
    {
        // A world that is over, or a speed that is no forward speed, holds
        // the game still; an ended game is shown in grey.
        if (m_world->m_gameOver)
            m_worldRenderer.m_blackAndWhite = true;
        if (!m_world->m_gameOver && m_world->m_gameSpeed > 0.0f)
            m_world->Update(ClampFrameTime(m_world->m_gameSpeed * dt));
        else
            m_world->m_gameSpeed = 0.0f;

        // Building work, sectors and routes go on while the game is paused.
        m_world->m_constructionSystem->Update(dt);
        m_world->m_sectorSystem->Update(dt);
        m_world->m_navigationSystem->Update();
        AutoSaveIfDue(m_clock());
    }
    m_mapWriter.Poll();

    if (g_profiler)
        g_profiler->Advance();
    if (g_dialogManager)
    {
        g_dialogManager->m_takesInput = m_windowsShown;
        g_dialogManager->Update();
    }
    if (g_inputManager)
        g_inputManager->Advance();
    if (AppSoundInterface* sound = AppSoundInterface::Get())
        sound->Update();
}

double App::AutoSaveInterval()
{
    constexpr double kSecondsPerMinute = 60.0;
    return g_preferences.m_autoSaveTimer > 0 ? g_preferences.m_autoSaveTimer * kSecondsPerMinute : 0.0;
}

void App::AutoSaveIfDue(double now)
{
    double interval = AutoSaveInterval();
    if (!m_world || m_campaign || interval <= 0.0 || !(now > m_autosaveTime + interval))
        return;
    // The next attempt is a whole interval away even when this one fails: a
    // full disk must not cost a save attempt every frame.
    SaveMapInBackground(GetMapPath(kAutosaveName), [](bool saved) {
        if (saved)
        {
            g_preferences.m_recentMap = kAutosaveName;
            g_preferences.m_dirty = true;
        }
        else
        {
            AppDebugOut("App ERROR : the autosave failed; trying again in %d minutes\n",
                        g_preferences.m_autoSaveTimer);
        }
    });
    m_autosaveTime = m_clock();
}

void App::HandleTimeLapse()
{
    if (m_timeLapse && m_timeLapse->IsRecording())
        m_timeLapse->HandleTimeLapseVideo();
}
