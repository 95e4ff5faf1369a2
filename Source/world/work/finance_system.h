#pragma once

#include <deque>
#include <string>
#include <vector>

#include "math/colour.h"

class Directory;

// One day's recurring income and costs, per category.
struct FinanceReport
{
    enum
    {
        CategoryFederalGrant,
        CategoryPrisonerGrant,
        CategoryWorkmenWages,
        CategoryGuardWages,
        CategoryAdministratorWages,
        CategoryStaffWages,
        CategoryFood,
        CategoryElectricity,
        CategoryWorkshops,
        CategoryLoanInterest,
        NumCategories
    };

    FinanceReport() { Reset(); }
    void Reset();
    // Also the label of the category's daily booking; "" for any other index.
    static const char* GetCategoryName(int category);

    int m_amounts[NumCategories];
    int m_balance = 0;
    int m_income;
    // A positive number.
    int m_expenditure;
};

struct FinanceTransaction
{
    int m_amount;
    std::string m_label;
    // Real seconds.
    double m_time;
};

// One line of the recent-transactions list as the top bar draws it.
struct FinanceTransactionLine
{
    std::string m_text;
    Colour m_colour;
    float m_x;
    float m_y;
    float m_size;
};

// The prison's money: every cost and grant, and the daily report booked at midnight.
class FinanceSystem
{
public:
    FinanceSystem() = default;
    ~FinanceSystem() = default;
    FinanceSystem(const FinanceSystem&) = delete;
    FinanceSystem& operator=(const FinanceSystem&) = delete;

    static constexpr int StartingBalance = 10000;
    static constexpr int FederalGrant = 1500;
    static constexpr int NumMealCosts = 4;
    static const int s_mealCost[NumMealCosts];

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Costs are negative amounts.
    bool CanAfford(int amount) const { return amount == 0 || static_cast<long long>(m_balance) + amount >= 0; }
    // Whether a new daily upkeep of this amount keeps today's report out of the red.
    bool CanAffortUpkeep(int amount) const;
    void IncurCost(int amount, const std::string& label);

    // The daily amount of an entity type; the category is left alone for a type without upkeep.
    static int GetUpkeep(int entityType, int& category);
    int DetermineMealCost(int count, int variety) const;
    static std::string PriceToString(int amount);

    // The recent transactions as lines to draw under the balance at (x, y),
    // newest first; faded ones are left out, so a paused game draws no ghosts.
    std::vector<FinanceTransactionLine> LayOutRecentTransactions(float x, float y, float height) const;
    // Draws those lines; defined with the top bar, so the simulation stays
    // free of drawing. The width is not used.
    void RenderRecentTransactions(int x, int y, int width, int height) const;

    void UpdateTodaysReport();
    void CommitTodaysReport();

    // Kept whole: an integer never drifts through saves the way a float would.
    int m_balance = StartingBalance;
    FinanceReport m_today;
    // Newest first; not saved.
    std::vector<FinanceReport> m_history;
    // Newest first.
    std::deque<FinanceTransaction> m_recent;
    int m_lastDay = 0;
    int m_lastPopulation = 0;
    // Real seconds; tests set their own clock.
    double (*m_clock)() = nullptr;

private:
    double Now() const;
    void SetFoodCost();
};
