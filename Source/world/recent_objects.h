#pragma once

#include "tosser/fast_list.h"
#include "world/object_id.h"

// Objects met lately, each with the game minute it was met, oldest first:
// the prisoners a detector has scanned, what a dog has sniffed.
class RecentObjects
{
public:
    void Add(const ObjectId& id, float time) { m_entries.PutData({id, time}); }

    bool Contains(const ObjectId& id) const
    {
        for (int i = 0; i < m_entries.Size(); ++i)
        {
            if (m_entries[i].m_id == id)
                return true;
        }
        return false;
    }

    // Forgets the oldest once more than the memory's minutes have passed.
    // One an update is enough: they are met one at a time.
    void ForgetOldest(float now, float memory)
    {
        if (m_entries.Size() > 0 && now - m_entries[0].m_time > memory)
            m_entries.RemoveData(0);
    }

private:
    struct Entry
    {
        ObjectId m_id;
        float m_time = 0.0f;
    };
    FastList<Entry> m_entries;
};
