#pragma once

#include <string>

class Directory;

// The money balance.
class FinanceSystem
{
public:
    FinanceSystem() = default;
    ~FinanceSystem() = default;
    FinanceSystem(const FinanceSystem&) = delete;
    FinanceSystem& operator=(const FinanceSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Costs are negative amounts.
    bool CanAfford(int amount) const { return amount == 0 || static_cast<long long>(m_balance) + amount >= 0; }
    void IncurCost(int amount, const std::string& label);

    int m_balance = 0;
};
