/*
 * Keeps one JoypadInstance per port in a slotted array, and owns the instances and the drivers.
 * Each frame, Advance runs every driver, which can add, remove or refresh instances and generate
 * their events. Every instance then drops its events, so GetEvents must be called after the
 * drivers have filled the events and before Advance clears them.
 */
#include "gucci/joypad_manager.h"

#include "debug/debug_utils.h"
#include "gucci/joypad.h"

JoypadManager* g_joypadManager = nullptr;

JoypadManager::JoypadManager()
{
    AppDebugOut("JoypadManager created\n");
}

JoypadManager::~JoypadManager()
{
    m_drivers.EmptyAndDelete();
    m_joypads.EmptyAndDelete();
}

void JoypadManager::AddJoypad(JoypadInstance* instance)
{
    int port = instance->m_joypadPortId;
    AppReleaseAssert(port >= 0, "index >= 0 (port %d)", port);
    // A used slot means the port is taken. The new instance is neither stored nor deleted.
    if (m_joypads.ValidIndex(port))
    {
        AppDebugOut("JoypadManager refuses to initialise another controller on port %d\n", port);
        return;
    }
    if (!m_joypads.PutDataAtSlot(instance, port))
    {
        AppDebugOut("JoypadManager refuses a controller on port %d, beyond any slot\n", port);
        return;
    }
    AppDebugOut("Joypad %d connected\n", port);
}

JoypadInstance* JoypadManager::GetJoypad(int port) const
{
    if (!m_joypads.ValidIndex(port))
        return nullptr;
    JoypadInstance* instance = m_joypads[port];
    // Each slot must hold the instance whose own port is that slot's index.
    AppReleaseAssert(instance->m_joypadPortId == port, "instance->m_joypadPortId == portId (%d, %d)",
                     instance->m_joypadPortId, port);
    return instance;
}

void JoypadManager::RemoveJoypad(int port)
{
    JoypadInstance* instance = GetJoypad(port);
    if (!instance)
        return;
    // The slot is freed before the delete, so the array never holds a pointer to a deleted
    // instance.
    m_joypads.RemoveData(port);
    delete instance;
}

void JoypadManager::GetEvents(int port, LList<InputEvent*>& out) const
{
    for (int p = 0; p < m_joypads.Size(); ++p)
    {
        // For example, with port 1, slots 0 and 2 are skipped. With -1, every used slot is read,
        // lowest port first.
        if (port != -1 && p != port)
            continue;
        const JoypadInstance* instance = GetJoypad(p);
        // Empty slots give a null instance, and the null check in the loop condition skips them.
        for (int i = 0; instance && i < instance->m_events.Size(); ++i)
            out.PutDataAtEnd(instance->m_events[i]);
    }
}

void JoypadManager::Advance()
{
    for (int i = 0; i < m_drivers.Size(); ++i)
        m_drivers[i]->Advance(this);
    for (int p = 0; p < m_joypads.Size(); ++p)
    {
        if (JoypadInstance* instance = GetJoypad(p))
            instance->Advance();
    }
}
