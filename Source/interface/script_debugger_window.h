#pragma once

class ScriptSystem;

// The script debugger that opens on a script system when one of its scripts
// fails. There is no dialog manager yet, so no window is drawn: the debugger
// only remembers which script system it is open on.
class ScriptDebuggerWindow
{
public:
    // Opens the debugger on the script system unless it is open already,
    // whichever script system it shows.
    static void OpenOn(ScriptSystem* scriptSystem);
    // Called as a script system is destroyed: a debugger showing it lets go
    // of it and closes.
    static void Detach(ScriptSystem* scriptSystem);
    // The script system the open debugger shows; null while none is open.
    static ScriptSystem* GetShown();
};
