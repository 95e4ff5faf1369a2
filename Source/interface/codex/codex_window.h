#pragma once

// The main menu. It cannot be opened yet, so it is never running.
class CodexWindow
{
public:
    static bool IsCodexRunning() { return false; }
};
