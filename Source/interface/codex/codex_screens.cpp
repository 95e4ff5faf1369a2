// Which window each page of the book is.
#include "debug/debug_utils.h"
#include "interface/codex/codex_campaign_window.h"
#include "interface/codex/codex_load_save_window.h"
#include "interface/codex/codex_main_window.h"
#include "interface/codex/codex_names_in_the_game_window.h"
#include "interface/codex/codex_new_window.h"
#include "interface/codex/codex_options_gameplay_window.h"
#include "interface/codex/codex_options_graphics_window.h"
#include "interface/codex/codex_options_sound_window.h"
#include "interface/codex/codex_options_window.h"
#include "interface/codex/codex_polaroids_window.h"
#include "interface/codex/codex_time_lapse_window.h"
#include "interface/codex/codex_unlocks_window.h"
#include "interface/codex/codex_window.h"

// Makes a fresh window for a screen id. ChangeCodexScreen sets its m_screenId, registers it and
// takes it on. A null return makes ChangeCodexScreen close the open book instead of turning the
// page.
CodexWindow* CodexWindow::CreateScreen(int screen)
{
    switch (screen)
    {
        case CodexScreenMain:
            return new CodexMainWindow;
        case CodexScreenCampaign:
            return new CodexCampaignWindow;
        case CodexScreenCutscenes:
            return new CodexCutscenesWindow;
        case CodexScreenQualifications:
        // One class serves all three unlock pages; it picks its rows and its layout from the id
        // passed in.
        case CodexScreenContacts:
        case CodexScreenMaterials:
            return new CodexUnlocksWindow(screen);
        case CodexScreenPolaroids:
            return new CodexPolaroidsWindow;
        case CodexScreenLoad:
        // Likewise, one class serves the four load and save pages, told apart by the id.
        case CodexScreenSave:
        case CodexScreenDeveloperLoad:
        case CodexScreenDeveloperSave:
            return new CodexLoadSaveWindow(screen);
        case CodexScreenNew:
            return new CodexNewWindow;
        case CodexScreenOptions:
            return new CodexOptionsWindow;
        case CodexScreenGraphics:
            return new CodexOptionsGraphicsWindow;
        case CodexScreenSound:
            return new CodexOptionsSoundWindow;
        case CodexScreenGameplay:
            return new CodexOptionsGameplayWindow;
        case CodexScreenNamesInTheGame:
            return new CodexNamesInTheGameWindow;
        case CodexScreenTimeLapse:
            return new CodexTimeLapseWindow;
        case CodexScreenWorkshop:
            // The workshop gives no window, so turning to it closes the book.
            return nullptr;
        // Ids outside 0 to NumCodexScreens, such as the -1 used to close the book, return null
        // without a message.
        default:
            // The pages the main menu cannot reach are not in the book yet.
            if (screen >= 0 && screen < NumCodexScreens)
                AppDebugOut("CodexWindow : page %d is not in the book yet\n", screen);
            return nullptr;
    }
}
