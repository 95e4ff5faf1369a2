#pragma once

#include <algorithm>

#include "debug/debug_utils.h"
#include "tosser/directory.h"

// The "Size" of a saved list, within 0 to most: a damaged count would make a
// table of billions, so one outside is clamped and logged as `reader`'s
// error, naming the `items` that are dropped with it.
inline int ReadSavedSize(const Directory& list, int most, const char* reader, const char* items)
{
    const int size = list.GetDataInt("Size");
    if (size >= 0 && size <= most)
        return size;
    AppDebugOut("%s ERROR : \"Size\" %d is not a slot count from 0 to %d; %s beyond are dropped\n", reader, size, most,
                items);
    return std::clamp(size, 0, most);
}
