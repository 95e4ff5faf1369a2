#pragma once

// How the sound system refers to a world object (its slot index and unique
// id) or, with negative parts, to a room or a pseudo-object of the game.
// (-1, -1) is no object.
class SoundObjectId
{
public:
    SoundObjectId() = default;
    SoundObjectId(int index, int uniqueId) : m_index(index), m_uniqueId(uniqueId) {}

    bool IsValid() const { return m_index != -1 && m_uniqueId != -1; }
    bool operator==(const SoundObjectId& other) const
    {
        return m_index == other.m_index && m_uniqueId == other.m_uniqueId;
    }

    int m_index = -1;
    int m_uniqueId = -1;
};
