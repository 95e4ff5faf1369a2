#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "tosser/directory.h"

// Saves the list as ListElements reads it back: its "Size", then each
// element writes itself into its own "[i %d]" child.
template <class List>
void WriteElements(Directory& list, const List& elements)
{
    list.CreateData("Size", elements.Size());
    for (int i = 0; i < elements.Size(); ++i)
        elements[i]->Write(list.AddDirectory(Directory::ElementName(i)));
}

// The elements of a list saved as a "Size" item and "[i %d]" children, from
// index 0 to Size - 1 in index order, skipping the missing ones. Only the
// children there are get walked, so a damaged "Size" of billions costs
// nothing; a missing or non-integer "Size" gives none. Of two children with
// one index the first is kept, as a lookup by name would find it.
inline std::vector<Directory*> ListElements(const Directory& list)
{
    const int size = list.HasData("Size", DirectoryData::TypeInt) ? list.GetDataInt("Size") : 0;
    std::vector<std::pair<int, Directory*>> found;
    for (int slot = 0; slot < list.NumDirectorySlots(); ++slot)
    {
        Directory* child = list.GetDirectoryAt(slot);
        const int index = child ? Directory::ParseElementName(child->GetName()) : -1;
        if (index >= 0 && index < size)
            found.emplace_back(index, child);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Directory*> elements;
    for (size_t i = 0; i < found.size(); ++i)
    {
        if (i == 0 || found[i].first != found[i - 1].first)
            elements.push_back(found[i].second);
    }
    return elements;
}
