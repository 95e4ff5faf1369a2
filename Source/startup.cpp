/*
 * Brings the game up and runs it. StartUp makes each engine service in an order where later steps
 * use earlier ones: the window's context before the OpenGL version test, the file system, resource
 * and renderer before the fonts, and the App before the dialogs. AppMain then calls RunFrame until
 * QuitRequested is true and closes down the map writer, any recording, Motd, the preferences and
 * sound. State moves through globals: g_preferences carries safe mode from the command line and
 * the version test to the offscreen buffer, and s_terminateRequested carries SIGTERM from its
 * handler to the loop.
 */
#include "startup.h"

#include <GL/glew.h>
#include <signal.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "app.h"
#include "app_sound_interface.h"
#include "campaign.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "gucci/window_manager.h"
#include "motd.h"
#include "preferences.h"
#include "profiler/profiler.h"
#include "render/app_dialog_renderer.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "render/renderer_opengl.h"
#include "resource/bitmap.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "sound/sound_library_3d_software.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "time_lapse.h"
#include "world/world.h"

int g_argc = 0;
char** g_argv = nullptr;

namespace
{
constexpr const char* kCaption = "Halvorn";
// The chapter queued on the player's first run; later runs start on a generated map instead.
constexpr const char* kFirstChapter = "DeathRow";
// Passed to NewMap on every run but the first.
constexpr int kFirstMapSize = 1;
// Ctrl+P takes a screenshot.
constexpr int kScreenshotKey = KEY_A + ('P' - 'A');
// Compared with the number read from the front of GL_VERSION, so "2.1.0 ..." reads as 2.1 and
// passes while "1.5 ..." fails.
constexpr float kMinOpenGLVersion = 2.0f;
// Compared in the same way with GL_SHADING_LANGUAGE_VERSION.
constexpr float kMinShadingVersion = 1.0f;

// One bitmap font: the set name the renderer knows it by and the image it is loaded from.
struct FontFile
{
    const char* m_set;
    const char* m_file;
};
// Loaded in this order by SetupFonts, each into the font set of its name.
constexpr FontFile kFonts[] = {
    {"verdana", "fonts/verdana-bold.bmp"},
    {"verdana-outlined", "fonts/verdana-bold-outlined.bmp"},
    {"handwriting", "fonts/catalogue.bmp"},
};
// One of the sets loaded from kFonts, made the renderer's default once they are all loaded.
constexpr const char* kDefaultFont = "handwriting";
// The glyph cell's own height.
constexpr int kFontCellSize = 0;
constexpr float kFontSpacing = 0.0f;

// Both files load into the one language table, in this order.
constexpr const char* kLanguageFiles[] = {"data/language/english.txt", "data/language/english-fullgame.txt"};

// Set from the signal handler, read between frames.
volatile sig_atomic_t s_terminateRequested = 0;

// Only sets the flag: a signal handler may only touch a volatile sig_atomic_t, and the main loop
// checks it before each frame.
void OnTerminate(int)
{
    s_terminateRequested = 1;
}

// Truncates, so 0.0127 seconds gives 12.
int Milliseconds(double seconds)
{
    return static_cast<int>(seconds * 1000.0);
}

// With no input manager made yet, the window counts as focused and the sound is not muted.
bool WindowHasFocus()
{
    return !g_inputManager || g_inputManager->m_windowHasFocus;
}

// The number at the front of a version string; 0 for none.
float LeadingNumber(const char* text)
{
    // atof reads only the leading number, so "3.3.0 build" gives 3.3, and text with no number in
    // front gives 0.
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}
}  // namespace

bool WantsVersion(int argc, char** argv)
{
    // Only the first argument is looked at, and only its first two characters, so "-version" also
    // matches.
    return argc > 1 && std::strncmp(argv[1], "-v", 2) == 0;
}

bool WantsSafeMode(int argc, char** argv)
{
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
    {
        if (strcasecmp(argv[i], "-safemode") == 0)
            return true;
    }
    return false;
}

bool IsOpenGLVersionSupported(const char* version, const char* shadingVersion)
{
    // Both strings are checked for null before either is read.
    return version && shadingVersion && LeadingNumber(version) >= kMinOpenGLVersion &&
           LeadingNumber(shadingVersion) >= kMinShadingVersion;
}

void OpenWindow(WindowManager& manager)
{
    manager.OpenGameWindow(g_preferences.m_screenW, g_preferences.m_screenH, g_preferences.m_screenWindowed,
                           g_preferences.m_safeMode, kCaption);
}

void InitialiseWindow()
{
    // The manager is created before a window is opened on it.
    g_windowManager = WindowManager::Create();
    OpenWindow(*g_windowManager);
}

void TestOpenGLVersion()
{
    // glGetString needs a current context, so this must run after InitialiseWindow.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* shading = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (IsOpenGLVersionSupported(version, shading))
        return;
    AppDebugOut("OpenGL version not supported, your graphics card may be unsupported or your graphics drivers may "
                "be out of date.\n");
    // Safe mode set here also keeps StartUp from creating the offscreen buffer.
    g_preferences.m_safeMode = true;
}

// Needs g_resource and g_renderer, which StartUp makes before calling this.
void SetupFonts()
{
    double start = GetHighResTime();
    for (const FontFile& font : kFonts)
        g_resource->GetFontSet(font.m_set)->LoadBitmapFont(font.m_file, kFontCellSize, kFontSpacing);
    g_renderer->SetDefaultFont(kDefaultFont);
    AppDebugOut("Fonts loaded in %dms\n", Milliseconds(GetHighResTime() - start));
}

void SetupLanguage()
{
    // Each file is loaded in turn into this one table.
    g_languageTable = new LanguageTable;
    for (const char* file : kLanguageFiles)
        g_languageTable->Load(file, false);
}

SoundSettings PreferredSoundSettings()
{
    SoundSettings settings;
    settings.m_mixFrequency = g_preferences.m_soundMixFrequency;
    settings.m_volume = g_preferences.m_soundVolume;
    settings.m_swapStereo = g_preferences.m_soundSwapStereo;
    settings.m_enableDsp = g_preferences.m_soundEnableDsp;
    return settings;
}

// The settings are given before Initialise, and the focus source is set before the mixer starts,
// so the mixer can ask for focus from its start.
void InitialiseSound()
{
    auto* game = new AppSoundInterface;
    g_soundSystem = new SoundSystem;
    g_soundSystem->SetSettings(PreferredSoundSettings());
    // The mix falls silent while the player is in another window.
    SoundLibrary3dSoftware::SetFocusSource(&WindowHasFocus);
    g_soundSystem->Initialise(game);
}

void InitialiseSaveFolder()
{
    // The folder name is appended to the save folder's path with no separator added.
    std::string folder = GetAppSaveFolder() + "saves";
    // Failure is only logged; start-up goes on, and only saving maps is lost.
    if (!CreateDirectory(folder))
        AppDebugOut("Startup ERROR : cannot create the folder '%s'; maps cannot be saved\n", folder.c_str());
}

// Runs after the App exists, since it reopens the HUD through g_app.
void InitialiseDialogs()
{
    g_dialogManager = new DialogManager;
    AppDialogRenderer::Install(*g_dialogManager);
    g_app->m_interface.ReopenHud();
}

void InstallTerminationHandler()
{
    // Zeroed first, so no flags are set and a handler interrupts nothing on return.
    struct sigaction action = {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void StartUp()
{
    // Redirected first, so every later line of start-up goes to the file in the save folder.
    AppDebugOutRedirect(GetAppSaveFolder() + "debug.txt");
    AppDebugOut("%s compiled %s, %s\n", App::GetFullVersionId().c_str(), __TIME__, __DATE__);
    // The command-line flag is set before the preferences are loaded.
    if (WantsSafeMode(g_argc, g_argv))
        g_preferences.m_safeMode = true;
    g_preferences.Load();

    InitialiseWindow();
    TestOpenGLVersion();
    g_inputManager = InputManager::Create();
    g_fileSystem = new FileSystem;
    g_fileSystem->ParseArchive("main.dat");
    g_fileSystem->ParseArchive("sounds.dat");
    g_resource = new Resource;
    g_renderer = Renderer::Create();
    g_renderer->EnableSmoothLines();
    // Initialised here; SetupFonts, run next, measures its load time with it.
    InitialiseHighResTime();

    SetupFonts();
    SetupLanguage();
    InitialiseSound();
    InitialiseSaveFolder();
    Motd::Initialise();
    Motd::Download();
    Motd::CompareLastKnownVersion();
    Motd::ReferencePatchDataForLinker();

    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    RendererOpenGL::CheckOpenGLErrors("Startup");

    // g_app is used from here on.
    new App;
    g_app->m_worldRenderer.SetupSpriteBanks();
    // In safe mode no buffer exists, so RunFrame draws straight to the window.
    if (!g_preferences.m_safeMode)
        g_app->CreateOffscreenBuffer();

    // The first run opens the campaign and queues its first chapter; the cleared flag is written
    // by the save at the end of StartUp.
    if (g_preferences.m_firstTime)
    {
        g_app->RunCampaign("");
        g_app->m_campaign->Queue_SetChapter(kFirstChapter);
        g_preferences.m_firstTime = false;
    }
    else
    {
        // Every later run starts on a new generated map.
        g_app->NewMap(kFirstMapSize);
        g_app->m_world->GenerateNewWorld();
    }
    InitialiseDialogs();
    // Saves the preferences, including a first-time flag cleared above.
    g_preferences.Save();
}

bool QuitRequested()
{
    // Checked before each frame, so a SIGTERM that arrives during start-up ends the program before
    // the first frame.
    return g_app->m_requestQuit || s_terminateRequested || (g_inputManager && g_inputManager->m_quitRequested);
}

void RunFrame()
{
    // Update comes before Render, so each frame draws the state of the same frame.
    g_app->Update();

    OffscreenBuffer* buffer = g_app->m_offscreenBuffer;
    if (buffer)
        buffer->PushRender();
    g_app->Render();
    if (buffer)
    {
        buffer->PopRender();
        // The buffer is stretched over the whole window at its current size, tinted White.
        buffer->Blit(0.0f, 0.0f, static_cast<float>(g_windowManager->m_screenW),
                     static_cast<float>(g_windowManager->m_screenH), White);
    }

    // Takes a picture only in the frame the key goes down while Control is held, so holding both
    // saves one picture.
    if (g_keyDeltas[kScreenshotKey] && g_keys[KEY_CONTROL])
    {
        if (buffer)
        {
            Bitmap picture;
            // A failed copy saves no picture.
            if (buffer->CopyToBmp(picture))
                g_renderer->SaveScreenshot(&picture);
        }
        else
        {
            // Without a buffer the renderer is given null.
            g_renderer->SaveScreenshot(nullptr);
        }
    }

    // The sound system advances once per frame, after drawing.
    g_soundSystem->Advance();
    {
        // The scope ends just after Flip, so the profile times only the flip.
        ProfileObject profile("Flip");
        g_windowManager->Flip();
    }
    RendererOpenGL::CheckOpenGLErrors("MainLoop");
    TickFrameTime();
    if (g_preferences.m_dirty)
    {
        // Dirty preferences are saved at most once per frame, however often they change.
        g_preferences.Save();
        g_preferences.m_dirty = false;
    }
    // Runs after the flip, so a time-lapse frame is captured after the player's frame is shown.
    g_app->HandleTimeLapse();
}

void AppMain()
{
    // Installed before StartUp, so a SIGTERM during start-up is already caught.
    InstallTerminationHandler();
    StartUp();
    while (!QuitRequested())
        RunFrame();
    // A map still being written is finished before the program ends.
    g_app->m_mapWriter.Finish();
    // A recording is stopped and its queued frames written, so the video
    // plays to its end.
    if (g_app->m_timeLapse)
        g_app->m_timeLapse->Finish();
    // A request held by a slow server must not keep the program alive or
    // write the preferences after their last save.
    Motd::Shutdown();
    // Saved once more after the loop, so changes made in the last frame are kept.
    g_preferences.Save();
    // The mixing thread ends before the program's statics are torn down
    // under it.
    delete g_soundSystem;
    // Cleared after deletion so nothing later reaches the deleted system.
    g_soundSystem = nullptr;
}
