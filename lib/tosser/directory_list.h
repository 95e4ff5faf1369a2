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
// that ids read back name the same slots. Before an element is written,
// ahead(element, step) is called for it with each step from lookAhead - 1
// down to 0, one used element apart: the writer can start loading what it
// will read without waiting for it.
template <class Slots, class WriteOne, class Ahead>
void WriteUsedSlots(Directory& list, const Slots& slots, WriteOne write, int lookAhead, Ahead ahead)
{
    list.CreateData("Size", slots.Size());
    std::vector<int> used;
    for (int i = 0; i < slots.Size(); ++i)
    {
        if (slots.ValidIndex(i))
            used.push_back(i);
    }
    if (used.empty())
        return;
    const int count = static_cast<int>(used.size());
    Directory* child = list.AddDirectoryRun(count);
    for (int k = 0; k < count; ++k)
    {
        for (int step = 0; step < lookAhead && k + 1 + step < count; ++step)
            ahead(slots[used[k + 1 + step]], step);
        child->SetName(Directory::ElementName(used[k]));
        write(slots[used[k]], child++);
    }
}

template <class Slots, class WriteOne>
void WriteUsedSlots(Directory& list, const Slots& slots, WriteOne write)
{
    WriteUsedSlots(list, slots, write, 0, [](const auto&, int) {});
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
