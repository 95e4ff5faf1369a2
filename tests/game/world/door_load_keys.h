#pragma once

#include <cstring>
#include <string>

// A map's text without the keys a door sets afresh whenever it is loaded:
// its look-up timers, drawn at random, and the opening its first look asks
// for while only guards open doors. A map saved, loaded and saved again
// compares equal to the first save in every other key.
inline std::string WithoutDoorLoadKeys(std::string text)
{
    for (const char* key : {"Changing ", "CellIdTimer ", "SectorTimer "})
    {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        {
            size_t value = text.find_first_not_of(' ', at + std::strlen(key));
            size_t end = text.find_first_of(" \n", value);
            end = text.find_first_not_of(' ', end);
            text.erase(at, (end == std::string::npos ? text.size() : end) - at);
        }
    }
    return text;
}
