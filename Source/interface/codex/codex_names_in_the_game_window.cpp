#include "interface/codex/codex_names_in_the_game_window.h"

void CodexNamesInTheGameWindow::CreateComponents()
{
    BuildPage("codex-nitgs.txt", "codex_nitgs");
}
