/*
 * Keeps a running balance that IncurCost adds each amount to, ignoring the label; Write and Read
 * store and restore nothing, and the other hooks do nothing.
 */
#include "world/finance_system.h"

void FinanceSystem::IncurCost(int amount, const std::string& /*label*/)
{
    m_balance += amount;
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
