#pragma once

#include "tosser/darray.h"
#include "tosser/llist.h"

class InputEvent;
class JoypadDriver;
class JoypadInstance;

// Holds the connected controllers by port and hands their button events to
// the dialog windows. g_joypadManager stays null while no driver exists.
class JoypadManager
{
public:
    JoypadManager();
    ~JoypadManager();
    JoypadManager(const JoypadManager&) = delete;
    JoypadManager& operator=(const JoypadManager&) = delete;

    // Takes the instance unless its port is taken: then it is logged and
    // stays the caller's. A negative port is fatal.
    void AddJoypad(JoypadInstance* instance);
    JoypadInstance* GetJoypad(int port) const;
    void RemoveJoypad(int port);

    // Appends the pending events of the port, or of every port for -1, in
    // port order. The instances keep owning them.
    void GetEvents(int port, LList<InputEvent*>& out) const;
    // The drivers' frame, then every instance drops its events.
    void Advance();

    LList<JoypadDriver*> m_drivers;
    DArray<JoypadInstance*> m_joypads;
};

extern JoypadManager* g_joypadManager;
