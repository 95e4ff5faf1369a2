#pragma once

#include "interface/codex/codex_window.h"

// The page that starts a new prison. Until it offers its choices it shows
// its title alone.
class CodexNewWindow : public CodexWindow
{
public:
    void CreateComponents() override;
};
