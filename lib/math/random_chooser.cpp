#include "math/random_chooser.h"

#include <cstdint>

#include "debug/debug_utils.h"
#include "math/random.h"

namespace
{
constexpr int kRandomBits = 15;

// A uniform draw in [0, sum) for sums wider than one draw of g_random:
// draws are joined into a wider number, and numbers from the incomplete
// last multiple of sum are drawn again so no element is favoured.
uint64_t DrawBelow(uint64_t sum)
{
    uint64_t span = FastRandom::kRange;
    int draws = 1;
    while (span < sum)
    {
        span <<= kRandomBits;
        ++draws;
    }
    const uint64_t limit = span - span % sum;
    while (true)
    {
        uint64_t value = 0;
        for (int i = 0; i < draws; ++i)
            value = (value << kRandomBits) | g_random.rand();
        if (value < limit)
            return value % sum;
    }
}
}

void RandomChooser::AddElement(int value, int weight)
{
    m_elements.PutDataAtEnd(Element{value, weight});
}

int RandomChooser::Choose() const
{
    // 64 bits: many large weights must not overflow the sum.
    int64_t sum = 0;
    for (int i = 0; i < m_elements.Size(); ++i)
        sum += m_elements[i].weight;
    if (sum == 0)
        return -1;
    if (sum < 0)
    {
        AppDebugOut("RandomChooser ERROR : weights add up to %lld\n", static_cast<long long>(sum));
        return -1;
    }

    // A sum within one draw keeps the single draw per choice that seeded
    // streams were made with.
    const uint64_t r = sum <= static_cast<int64_t>(FastRandom::kRange) ? g_random.rand() % static_cast<uint64_t>(sum)
                                                                         : DrawBelow(static_cast<uint64_t>(sum));
    int64_t total = 0;
    for (int i = 0; i < m_elements.Size(); ++i)
    {
        total += m_elements[i].weight;
        if (total > 0 && r < static_cast<uint64_t>(total))
            return m_elements[i].value;
    }
    return -1;
}
