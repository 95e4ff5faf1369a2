#pragma once

#include "interface/codex/codex_window.h"

// The page that leads to the option pages. Until they exist it shows its
// title alone.
class CodexOptionsWindow : public CodexWindow
{
public:
    void CreateComponents() override;
};
