#include "world/work/finance_system.h"

#include <algorithm>
#include <climits>

void FinanceSystem::IncurCost(int amount, const std::string& /*label*/)
{
    // Prices come from data files: a wild one pins the balance at the end
    // of its range rather than wrapping it round.
    long long balance = static_cast<long long>(m_balance) + amount;
    m_balance = static_cast<int>(std::clamp<long long>(balance, INT_MIN, INT_MAX));
}

void FinanceSystem::Initialise()
{
}

void FinanceSystem::Update(float /*elapsed*/)
{
}

void FinanceSystem::Write(Directory* /*directory*/)
{
}

void FinanceSystem::Read(Directory* /*directory*/)
{
}
