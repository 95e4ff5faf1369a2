#include "interface/codex/codex_options_window.h"

void CodexOptionsWindow::CreateComponents()
{
    BuildPage("codex-options.txt", "codex_options");
}
