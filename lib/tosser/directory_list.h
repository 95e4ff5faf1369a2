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
    if (elements.Size() == 0)
        return;
    Directory* children = list.AddDirectoryRun(elements.Size());
    for (int i = 0; i < elements.Size(); ++i)
    {
        children[i].SetName(Directory::ElementName(i));
        elements[i]->Write(&children[i]);
    }
}

// Saves the used slots of an array (ValidIndex) after its "Size", each
// through write(element, directory) into a child named after its slot, so
// that ids read back name the same slots.
template <class Slots, class WriteOne>
void WriteUsedSlots(Directory& list, const Slots& slots, WriteOne write)
{
    list.CreateData("Size", slots.Size());
    int used = 0;
    for (int i = 0; i < slots.Size(); ++i)
        used += slots.ValidIndex(i) ? 1 : 0;
    if (used == 0)
        return;
    Directory* child = list.AddDirectoryRun(used);
    for (int i = 0; i < slots.Size(); ++i)
    {
        if (!slots.ValidIndex(i))
            continue;
        child->SetName(Directory::ElementName(i));
        write(slots[i], child++);
    }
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
