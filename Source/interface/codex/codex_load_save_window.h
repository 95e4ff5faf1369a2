#pragma once

#include "interface/codex/codex_window.h"

// The pages that load and save prisons, in the save folder or among the
// campaign's maps. Until they list the maps they show their title alone.
class CodexLoadSaveWindow : public CodexWindow
{
public:
    explicit CodexLoadSaveWindow(int screen)
        : m_load(screen == CodexScreenLoad || screen == CodexScreenDeveloperLoad)
    {
    }

    void CreateComponents() override;

private:
    // Loads rather than saves.
    bool m_load;
};
