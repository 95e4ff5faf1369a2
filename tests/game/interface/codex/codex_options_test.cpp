/*
 * Drives the codex options page and its graphics, sound and gameplay sub-pages over a running
 * game, opening each by pushing screen ids onto the codex stack. The fixture installs a recording
 * renderer, default preferences, three listed screen resolutions, a suggested screen size and a
 * sound-library factory that counts restarts. Tear-down restores the plain factory, the renderer
 * and the preferences. Each test sets page fields or menus and presses Apply or a confirmation
 * button. It then checks the preferences, the screen modes the fake screen opened, sound restarts,
 * the mixer's settings and the confirmation's countdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "interface/codex/codex_main_window.h"
#include "interface/codex/codex_options_gameplay_window.h"
#include "interface/codex/codex_options_graphics_window.h"
#include "interface/codex/codex_options_sound_window.h"
#include "interface/codex/codex_options_window.h"
#include "interface/graphics_confirm_window.h"
#include "preferences.h"
#include "render/app_dialog_renderer.h"
#include "render/recording_renderer.h"
#include "sound/sound_library_3d.h"

// The options page and the graphics, sound and gameplay pages over a
// running game: moving between them, and what "Apply" changes.
namespace
{

// Counts the sound output's restarts through the factory that makes it.
int s_librariesMade = 0;
// Counts each creation, then makes the libraries as the recording factory does, so s_librariesMade
// equals the number of restarts. It is zeroed in SetUp and before each sound case.
void CountLibraries(int mixFrequency)
{
    ++s_librariesMade;
    CreateRecordingLibraries(mixFrequency);
}

class OptionsTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // The confirmation wraps its message by the renderer's measure.
        m_renderer.m_glyphWidth = 0.5f;
        g_renderer = &m_renderer;
        g_preferences.SetDefaults();
        // These three sizes and the automatic entry give the resolution menu its four options. A
        // page's m_resolution is the listed id plus one, and 0 means automatic.
        m_screen.ListResolution(1280, 720);
        m_screen.ListResolution(1024, 768);
        m_screen.ListResolution(800, 600);
        // The suggested size is used when the preferences hold no size. For example, the "never
        // set" graphics case opens 1600x900.
        m_screen.m_suggestedWidth = 1600;
        m_screen.m_suggestedHeight = 900;
        s_librariesMade = 0;
        SoundSystem::SetLibraryFactory(&CountLibraries);
    }
    void TearDown() override
    {
        // The recording factory is put back in place of the counting one, whose counter belongs to
        // this file alone.
        SoundSystem::SetLibraryFactory(&CreateRecordingLibraries);
        BookFixture::TearDown();
        // g_renderer pointed at this fixture's member, so it is cleared once the base tear-down
        // has run.
        g_renderer = nullptr;
        g_preferences.SetDefaults();
    }

    // Builds the stack the way a player reaches a page: main, then options, then the sub-page on
    // top. The frame that follows lets the book show the top page before the test reads Book().
    void OpenPage(int screen)
    {
        CodexWindow::PushCodexScreen(CodexScreenMain);
        CodexWindow::PushCodexScreen(CodexScreenOptions);
        if (screen != CodexScreenOptions)
            CodexWindow::PushCodexScreen(screen);
        GameFrame();
    }
    template <class Page>
    Page& OpenedPage(int screen)
    {
        OpenPage(screen);
        auto* page = dynamic_cast<Page*>(Book());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Index 0 is the page on top, so a sub-page reads {sub-page, options, main}.
    std::vector<int> Stack() const
    {
        std::vector<int> ids;
        for (int i = 0; i < CodexWindow::s_stack.Size(); ++i)
            ids.push_back(CodexWindow::s_stack[i]);
        return ids;
    }
    // A left click on the named component of any open window.
    void ClickNamed(const std::string& windowName, const std::string& component)
    {
        DialogWindow* window = m_dialogs->FindOpenWindow(windowName);
        ASSERT_NE(window, nullptr) << windowName;
        const DialogComponent* target = window->GetComponent(component);
        ASSERT_NE(target, nullptr) << component;
        ClickIn(*window, *target);
    }
    // Presses Apply on whichever page the book window currently shows.
    void Apply() { ClickNamed(CodexWindow::WindowName, "Apply"); }
    RecordingRenderer m_renderer;

    GraphicsConfirmWindow* Confirmation() const
    {
        return dynamic_cast<GraphicsConfirmWindow*>(m_dialogs->FindOpenWindow("GraphicsConfirm"));
    }
};

TEST_F(OptionsTest, APressOnARowOfTheSubMenuReplacesTheOptionPageAndEscapeLeadsBack)
{
    OpenPage(CodexScreenOptions);
    EXPECT_EQ(RowKeys(),
              (std::vector<std::string>{"GraphicsOptions", "AudioOptions", "GameOptions", "TimeLapseOptions"}));
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_options"));
    // Page-turn sounds are counted from here on, after the page has opened.
    const int turnsBefore = Played("_Campaign", "CodexTurnPage");

    ClickRow("AudioOptions");
    ASSERT_NE(dynamic_cast<CodexOptionsSoundWindow*>(Book()), nullptr);
    // The press switches; the click that follows it lands on the new page
    // and turns nothing more.
    ClickRow("GraphicsOptions");
    EXPECT_NE(dynamic_cast<CodexOptionsGraphicsWindow*>(Book()), nullptr);
    // The second sub-page replaces the first on the stack instead of piling onto it, so two
    // Escapes lead back to main.
    EXPECT_EQ(Stack(), (std::vector<int>{CodexScreenGraphics, CodexScreenOptions, CodexScreenMain}));
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage") - turnsBefore, 3);

    TapEscape();
    EXPECT_NE(dynamic_cast<CodexOptionsWindow*>(Book()), nullptr);
    TapEscape();
    EXPECT_NE(dynamic_cast<CodexMainWindow*>(Book()), nullptr);
}

// A page's submenu handler is fed raw events aimed at its third row, which the submenu lists as
// GameOptions. The wheel, drag, release and click events, and a press with key 2, must leave the
// stack unchanged. Only a press with key 0 switches to the gameplay page.
TEST_F(OptionsTest, OnlyALeftPressOnARowSwitches)
{
    auto& page = OpenedPage<CodexOptionsSoundWindow>(CodexScreenSound);
    const DialogComponent* row = nullptr;
    for (int i = 0; i < page.m_components.Size() && !row; ++i)
    {
        const auto* item = dynamic_cast<const SelectionListItem*>(page.m_components[i]);
        if (item && item->GetIndex() == 2)
            row = item;
    }
    ASSERT_NE(row, nullptr);
    struct Case
    {
        const char* what;
        int type;
        int key;
    };
    const Case cases[] = {
        {"wheel", DialogInputEvent::TypeMouseWheel, -1},
        {"drag", DialogInputEvent::TypeMouseDrag, 0},
        {"release", DialogInputEvent::TypeMouseUp, 0},
        {"click", DialogInputEvent::TypeMouseClick, 0},
        {"right press", DialogInputEvent::TypeMouseDown, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DialogInputEvent event;
        event.m_type = c.type;
        event.m_key = c.key;
        event.m_componentId = row->m_id;
        // The event stores a non-const component pointer, so the found row's constness is cast
        // away.
        event.m_component = const_cast<DialogComponent*>(row);
        page.SubMenuInputEvent(&event);
        EXPECT_EQ(Stack(), (std::vector<int>{CodexScreenSound, CodexScreenOptions, CodexScreenMain}));
    }
    DialogInputEvent press;
    press.m_type = DialogInputEvent::TypeMouseDown;
    press.m_key = 0;
    press.m_componentId = row->m_id;
    press.m_component = const_cast<DialogComponent*>(row);
    page.SubMenuInputEvent(&press);
    EXPECT_EQ(Stack(), (std::vector<int>{CodexScreenGameplay, CodexScreenOptions, CodexScreenMain}));
}

// Each case sets the stored screen mode and picks a menu size and a filtering option. It may make
// the fake screen refuse 1024x768, and it then accepts, waits, or has nothing to confirm. It lists
// the modes the screen must have opened and the size and supersampling the preferences keep. In
// "unchanged", the same size with filtering 0 opens nothing and leaves the preferences clean. In
// "refused" the size fails, so the old 1280x720 is reopened even though Accept is pressed.
TEST_F(OptionsTest, GraphicsApplyRecreatesTheWindowAndTheConfirmationKeepsOrRevertsIt)
{
    enum Then
    {
        Nothing,
        Accept,
        Wait,
    };
    struct Case
    {
        const char* what;
        int prefW, prefH;
        bool prefWindowed;
        const char* size;  // the option chosen; null keeps what the page shows
        int filtering;
        bool refuse1024;
        Then then;
        std::vector<std::string> opened;
        int keptW, keptH;
        bool keptSuper;
    };
    const Case cases[] = {
        {"never set, supersampled", 0, 0, false, nullptr, 2, false, Accept, {"1600x900 full"}, 1600, 900, true},
        {"unchanged", 1280, 720, true, nullptr, 0, false, Nothing, {}, 1280, 720, false},
        {"accepted", 1280, 720, true, "1024X768", 0, false, Accept, {"1024x768 windowed"}, 1024, 768, false},
        {"left to run out",
         1280,
         720,
         true,
         "1024X768",
         1,
         false,
         Wait,
         {"1024x768 windowed", "1280x720 windowed"},
         1280,
         720,
         false},
        {"refused", 1280, 720, true, "1024X768", 0, true, Accept, {"1024x768 windowed", "1280x720 windowed"}, 1280,
         720, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_preferences.m_screenW = c.prefW;
        g_preferences.m_screenH = c.prefH;
        g_preferences.m_screenWindowed = c.prefWindowed;
        g_preferences.m_screenMultiSampled = false;
        g_preferences.m_screenSuperSampled = false;
        g_preferences.m_dirty = false;
        m_screen.m_refused.clear();
        if (c.refuse1024)
            m_screen.m_refused.push_back({1024, 768});
        m_screen.m_opened.clear();

        auto& page = OpenedPage<CodexOptionsGraphicsWindow>(CodexScreenGraphics);
        // Stored preferences with no size show the automatic entry (0). Any other stored size
        // shows its listed id shifted one past that entry.
        EXPECT_EQ(page.m_resolution, c.prefW == 0 ? 0 : m_screen.GetResolutionId(c.prefW, c.prefH) + 1);
        EXPECT_EQ(page.m_windowed, c.prefWindowed);
        if (c.size)
        {
            auto* resolution = dynamic_cast<DropDownMenu*>(page.GetComponent("Resolution"));
            // The size is chosen by its option text, written with a capital X.
            ASSERT_TRUE(resolution->SelectOption2(MakeLString(c.size)));
        }
        dynamic_cast<DropDownMenu*>(page.GetComponent("Filtering"))->SelectOption(c.filtering);
        Apply();

        if (c.then == Nothing)
        {
            EXPECT_EQ(Confirmation(), nullptr);
            EXPECT_TRUE(CodexWindow::IsCodexRunning());
            EXPECT_FALSE(g_preferences.m_dirty);
            CodexWindow::CloseCodex();
        }
        else
        {
            GraphicsConfirmWindow* confirm = Confirmation();
            ASSERT_NE(confirm, nullptr);
            // While the confirmation is up, the book is closed and the world runs at normal speed.
            EXPECT_FALSE(CodexWindow::IsCodexRunning());
            EXPECT_EQ(m_world->m_gameSpeed, 1.0f);
            EXPECT_TRUE(g_preferences.m_dirty);
            if (c.then == Accept)
            {
                ClickNamed("GraphicsConfirm", "Accept");
            }
            else
            {
                std::vector<int> counted;
                // Each frame advances the fake clock one second until the confirmation goes, with
                // at most 20 frames. Each step records the seconds left and checks that the
                // rebuilt message contains that number. The countdown must read 15 down to 1,
                // after which the old mode is reopened.
                for (int i = 0; i < 20 && Confirmation(); ++i)
                {
                    counted.push_back(confirm->SecondsLeft());
                    confirm->BuildMessage();
                    LString text;
                    // The lines are joined with spaces, so a number is found even when wrapping by
                    // the 0.5 glyph width splits the message.
                    for (int line = 0; line < confirm->m_message.NumLines(); ++line)
                        text += confirm->m_message[line] + U" ";
                    EXPECT_NE(text.find(ToLString(" %d ", counted.back())), LString::npos) << counted.back();
                    m_clock.m_now += 1.0;
                    GameFrame();
                }
                EXPECT_EQ(counted, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
            }
            // After Accept or the countdown, one more frame must pass before the confirmation
            // window is gone.
            GameFrame();
            EXPECT_EQ(Confirmation(), nullptr);
        }
        EXPECT_EQ(m_screen.m_opened, c.opened);
        EXPECT_EQ(g_preferences.m_screenW, c.keptW);
        EXPECT_EQ(g_preferences.m_screenH, c.keptH);
        // The windowed flag is never changed by these cases, so it must stay as stored.
        EXPECT_EQ(g_preferences.m_screenWindowed, c.prefWindowed);
        EXPECT_EQ(g_preferences.m_screenSuperSampled, c.keptSuper);
        EXPECT_FALSE(g_preferences.m_screenMultiSampled);
    }
}

// 1366x768 is not among the three listed sizes, so the page shows the automatic entry. Its menu
// still has four options: the automatic entry plus the three listed sizes.
TEST_F(OptionsTest, ASizeNotListedShowsTheAutomaticResolution)
{
    g_preferences.m_screenW = 1366;
    g_preferences.m_screenH = 768;
    auto& page = OpenedPage<CodexOptionsGraphicsWindow>(CodexScreenGraphics);
    EXPECT_EQ(page.m_resolution, 0);
    auto* menu = dynamic_cast<DropDownMenu*>(page.GetComponent("Resolution"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetSelectionName(), m_language.LookupPhrase("codex_options_resolutionauto"));
    EXPECT_EQ(menu->GetNumOptions(), 4);
}

TEST_F(OptionsTest, ToggleWindowedSwitchesTheModeAtTheSameSizeUntilReverted)
{
    g_preferences.m_screenW = 1024;
    g_preferences.m_screenH = 768;
    g_preferences.m_screenWindowed = false;
    // ToggleWindowed flips the mode at the stored 1024x768 and opens the confirmation. Revert must
    // reopen the full-screen mode and restore the flag.
    CodexOptionsGraphicsWindow::ToggleWindowed();
    EXPECT_TRUE(g_preferences.m_screenWindowed);
    ASSERT_NE(Confirmation(), nullptr);
    ClickNamed("GraphicsConfirm", "Revert");
    EXPECT_EQ(m_screen.m_opened, (std::vector<std::string>{"1024x768 windowed", "1024x768 full"}));
    EXPECT_FALSE(g_preferences.m_screenWindowed);
}

TEST_F(OptionsTest, ResettingTheDialogsAndTheLanguageMakesFreshOnesAndLeavesTheOldAlone)
{
    // Both reset calls replace a global with a fresh object. The test deletes each fresh one and
    // puts the fixture's own back, so that tear-down works on the objects it made.
    CodexOptionsGraphicsWindow::ResetLanguage();
    LanguageTable* fresh = g_languageTable;
    ASSERT_NE(fresh, &m_language);
    EXPECT_EQ(fresh->LookupPhrase("codex_options"), m_language.LookupPhrase("codex_options"));
    delete fresh;
    g_languageTable = &m_language;

    const int windowsBefore = m_dialogs->NumWindows();
    CodexOptionsGraphicsWindow::ResetDialogs();
    DialogManager* dialogs = g_dialogManager;
    ASSERT_NE(dialogs, m_dialogs.get());
    EXPECT_NE(dynamic_cast<AppDialogRenderer*>(dialogs->GetRenderer()), nullptr);
    // The in-game windows open again in the new manager.
    EXPECT_GT(dialogs->NumWindows(), 0);
    // The old manager keeps exactly the windows it had, and the new one opens its own.
    EXPECT_EQ(m_dialogs->NumWindows(), windowsBefore);
    delete dialogs;
    g_dialogManager = m_dialogs.get();
}

TEST_F(OptionsTest, SoundApplyRestartsOnlyForTheMixAndSetsTheVolumeOnTheMixer)
{
    struct Case
    {
        const char* what;
        int storedHz;
        int option;  // -1 keeps what the page shows
        int volume;
        int restarts;
        int keptHz;
        int mixerRate;
    };
    // A stored 48000 is not a listed rate. It shows as 22 kHz (option 1), is saved as 22050 and
    // restarts once, because the rate changed. A change of volume alone at 22050 restarts nothing.
    // Option 2 means 44100, which restarts once.
    const Case cases[] = {
        {"an unlisted rate shows and becomes 22 kHz", 48000, -1, 255, 1, 22050, 22050},
        {"the volume alone", 22050, -1, 100, 0, 22050, 22050},
        {"rate and volume", 22050, 2, 60, 1, 44100, 44100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_preferences.m_soundMixFrequency = c.storedHz;
        g_preferences.m_soundVolume = 255;
        g_preferences.m_dirty = false;
        // Each case starts from a library restarted on default settings, and that restart is
        // zeroed out of the count just below.
        g_soundSystem->SetSettings(SoundSettings());
        g_soundSystem->RestartSoundLibrary();
        s_librariesMade = 0;

        auto& page = OpenedPage<CodexOptionsSoundWindow>(CodexScreenSound);
        // Both stored rates show as 22 kHz.
        EXPECT_EQ(page.m_frequencyOption, 1);
        if (c.option != -1)
            page.m_frequencyOption = c.option;
        page.m_volume = c.volume;
        Apply();

        EXPECT_EQ(s_librariesMade, c.restarts);
        EXPECT_EQ(g_preferences.m_soundMixFrequency, c.keptHz);
        EXPECT_EQ(g_preferences.m_soundVolume, c.volume);
        EXPECT_TRUE(g_preferences.m_dirty);
        // The restart runs on the new settings, and the volume follows it.
        ASSERT_NE(g_soundLibrary3d, nullptr);
        EXPECT_EQ(g_soundLibrary3d->GetSampleRate(), c.mixerRate);
        EXPECT_EQ(g_soundLibrary3d->GetMasterVolume(), c.volume);
        // The book is closed and a frame is run, so that the next case opens a fresh page.
        CodexWindow::CloseCodex();
        GameFrame();
    }
}

// Apply runs with no sound library. The chosen volume must still reach the preferences and mark
// them dirty, and no library may be made.
TEST_F(OptionsTest, AVolumeChosenWithoutASoundLibraryIsStillKept)
{
    auto& page = OpenedPage<CodexOptionsSoundWindow>(CodexScreenSound);
    SoundLibrary3d* library = g_soundLibrary3d;
    g_soundLibrary3d = nullptr;
    page.m_volume = 40;
    Apply();
    g_soundLibrary3d = library;
    EXPECT_EQ(g_preferences.m_soundVolume, 40);
    EXPECT_TRUE(g_preferences.m_dirty);
    EXPECT_EQ(s_librariesMade, 0);
}

TEST_F(OptionsTest, GameplayApplyWritesAndFlagsEvenUnchangedAndLeavingDiscards)
{
    g_preferences.m_autoSaveTimer = 10;
    g_preferences.m_renderRooms = true;
    auto& page = OpenedPage<CodexOptionsGameplayWindow>(CodexScreenGameplay);
    EXPECT_EQ(page.m_autosaveInterval, 10);
    EXPECT_TRUE(page.m_renderRooms);
    page.m_autosaveInterval = 3;
    // Pressing the page's own row rebuilds it from the preferences.
    ClickRow("GameOptions");
    auto* rebuilt = dynamic_cast<CodexOptionsGameplayWindow*>(Book());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->m_autosaveInterval, 10);
    EXPECT_EQ(g_preferences.m_autoSaveTimer, 10);

    g_preferences.m_dirty = false;
    // Apply marks the preferences dirty even when nothing has changed; the second Apply then
    // writes the new values.
    Apply();
    EXPECT_TRUE(g_preferences.m_dirty);
    rebuilt->m_autosaveInterval = 25;
    rebuilt->m_renderRooms = false;
    Apply();
    EXPECT_EQ(g_preferences.m_autoSaveTimer, 25);
    EXPECT_FALSE(g_preferences.m_renderRooms);
}

}  // namespace
