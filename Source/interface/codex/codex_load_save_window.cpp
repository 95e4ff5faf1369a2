#include "interface/codex/codex_load_save_window.h"

void CodexLoadSaveWindow::CreateComponents()
{
    BuildPage("codex-campaign.txt", m_load ? "codex_load" : "codex_save");
}
