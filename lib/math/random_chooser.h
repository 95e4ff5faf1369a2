#pragma once

#include "tosser/llist.h"

// Picks one of a set of values with chances in proportion to their weights,
// drawing from g_random.
class RandomChooser
{
public:
    void AddElement(int value, int weight);
    // -1 when there is nothing to choose from (no elements, or no weight).
    int Choose() const;

private:
    struct Element
    {
        int value;
        int weight;
    };

    LList<Element> m_elements;
};
