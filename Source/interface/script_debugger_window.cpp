#include "interface/script_debugger_window.h"

namespace
{
ScriptSystem* s_shown = nullptr;
}

void ScriptDebuggerWindow::OpenOn(ScriptSystem* scriptSystem)
{
    if (!s_shown)
        s_shown = scriptSystem;
}

void ScriptDebuggerWindow::Detach(ScriptSystem* scriptSystem)
{
    if (s_shown == scriptSystem)
        s_shown = nullptr;
}

ScriptSystem* ScriptDebuggerWindow::GetShown()
{
    return s_shown;
}
