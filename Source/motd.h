#pragma once

#include <string>

// The message of the day and the version report. No request is made yet, so
// the game sends nothing over the network: Download never has a message and
// the version is never reported.
class Motd
{
public:
    // True once a message has arrived.
    static bool Download();
    // The message, empty while none has arrived.
    static std::string Get();
    static void CompareLastKnownVersion();
    static void ReferencePatchDataForLinker();
};
