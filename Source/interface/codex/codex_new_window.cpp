#include "interface/codex/codex_new_window.h"

void CodexNewWindow::CreateComponents()
{
    BuildPage("codex-new.txt", "codex_new");
}
