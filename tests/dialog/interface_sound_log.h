/*
 * Records the name of each interface sound requested while an instance lives, through the listener
 * installed on construction, and counts requests by name.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/interface_sound.h"

// Takes down the interface sounds asked for while it lives.
class InterfaceSoundLog
{
public:
    InterfaceSoundLog()
    {
        SetInterfaceSoundListener([this](const char* eventName) { m_events.emplace_back(eventName); });
    }
    // Clears the listener so no later sound reaches a lambda capturing this destroyed object.
    ~InterfaceSoundLog() { SetInterfaceSoundListener(nullptr); }
    InterfaceSoundLog(const InterfaceSoundLog&) = delete;
    InterfaceSoundLog& operator=(const InterfaceSoundLog&) = delete;

    long Count(const std::string& eventName) const { return std::count(m_events.begin(), m_events.end(), eventName); }

    std::vector<std::string> m_events;
};
