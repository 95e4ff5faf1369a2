#pragma once

#include "interface/codex/codex_window.h"

// The page of the named characters who may turn up among the prisoners.
// Until it lists them it shows its title alone.
class CodexNamesInTheGameWindow : public CodexWindow
{
public:
    void CreateComponents() override;
};
