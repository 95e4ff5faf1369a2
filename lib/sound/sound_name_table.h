#pragma once

#include <cstddef>
#include <string>

// The sound's enumerations reach files and the editor by name, through fixed
// tables of names indexed by the enumeration.

// The name at the index, null outside the table.
template <size_t N>
const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? names[index] : nullptr;
}

// The index of the name, compared exactly (case included), or -1.
template <size_t N>
int IndexOfName(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return -1;
}
