/*
 * Keeps the prison's money: a clamped integer balance, a report of the day's income and costs
 * rebuilt from the world's live people, and a short list of recent payments laid out as fading
 * lines on screen. Update drives it each frame: it rebuilds the report when the count of prisoners
 * and staff changes, prices food every frame, and at a new day commits the report, booking each
 * category through IncurCost. IncurCost is the one path that changes the balance; it also merges
 * repeated payments of one label and plays a payment sound. Only the balance and the last booked
 * day are saved.
 */
#include "world/work/finance_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "world/people/entity.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Real seconds a transaction stays in the list, the window in which payments
// of one label merge, and how far back a merged line is dated so that it
// stands in its place at once instead of sliding in again.
constexpr double kTransactionLife = 10.0;
constexpr double kMergeWindow = 3.0;
constexpr double kMergedLineAge = 0.2;
// Lines per second: a line slides fully into place after 1 / 5 = 0.2 s, which is why a merged line
// dated 0.2 s back already stands still.
constexpr float kLineSlideSpeed = 5.0f;
constexpr float kTextSizePerHeight = 0.75f;
// The world's time index divided by this gives the day number.
constexpr int kMinutesPerDay = 1440;
// A negative balance pays a twenty-fourth of 5% a day.
constexpr int kInterestPercent = 5;
constexpr int kInterestDivisor = 24;

// A daily amount per person of a type and the report category it falls under; positive amounts are
// income.
struct Upkeep
{
    int m_type;
    int m_amount;
    int m_category;
};

// Searched in order by GetUpkeep; a type not listed costs nothing a day.
const Upkeep s_upkeep[] = {
    {WorldObject::TypeEntityPrisoner, 100, FinanceReport::CategoryPrisonerGrant},
    {WorldObject::TypeEntityWorkman, -100, FinanceReport::CategoryWorkmenWages},
    {WorldObject::TypeEntityGuard, -100, FinanceReport::CategoryGuardWages},
    {WorldObject::TypeEntityCook, -100, FinanceReport::CategoryStaffWages},
    {WorldObject::TypeEntityJanitor, -100, FinanceReport::CategoryStaffWages},
    {WorldObject::TypeEntityGardener, -100, FinanceReport::CategoryStaffWages},
    {WorldObject::TypeEntityDoctor, -100, FinanceReport::CategoryStaffWages},
    {WorldObject::TypeEntityWarden, -200, FinanceReport::CategoryAdministratorWages},
    {WorldObject::TypeEntityChief, -200, FinanceReport::CategoryAdministratorWages},
    {WorldObject::TypeEntityAccountant, -200, FinanceReport::CategoryAdministratorWages},
    {WorldObject::TypeEntityPsychologist, -200, FinanceReport::CategoryAdministratorWages},
    {WorldObject::TypeEntityLawyer, -200, FinanceReport::CategoryAdministratorWages},
    {WorldObject::TypeEntityForeman, -200, FinanceReport::CategoryAdministratorWages},
};

// Indexed by report category; the static_assert keeps this list and the category count in step.
const char* const s_categoryNames[] = {
    "Federal Grant", "Prisoner Grant", "Workmen wages", "Guard wages", "Administrator wages",
    "Staff wages",   "Food",           "Electricity",   "Workshops",   "Loan Interest",
};
static_assert(std::size(s_categoryNames) == FinanceReport::NumCategories);

// The sound picked by the amount: -99 gives the small one, -100 the medium, -1000 the large.
const char* PaymentSound(int amount)
{
    if (amount > 0)
        return "ReceivePayment";
    if (amount > -100)
        return "MakePaymentSmall";
    if (amount > -1000)
        return "MakePaymentMedium";
    return "MakePaymentLarge";
}

int PrisonersPresent(const World& world)
{
    return world.m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner];
}
}  // namespace

// The price of one meal per prisoner at each food variety.
const int FinanceSystem::s_mealCost[NumMealCosts] = {1, 2, 6, 10};

void FinanceReport::Reset()
{
    std::fill(std::begin(m_amounts), std::end(m_amounts), 0);
    m_income = 0;
    m_expenditure = 0;
}

const char* FinanceReport::GetCategoryName(int category)
{
    // An out-of-range category gets an empty name.
    return category >= 0 && category < NumCategories ? s_categoryNames[category] : "";
}

double FinanceSystem::Now() const
{
    // The injected clock when one is set, otherwise real time.
    return m_clock ? m_clock() : GetHighResTime();
}

void FinanceSystem::IncurCost(int amount, const std::string& label)
{
    if (amount == 0)
        return;
    // Prices come from data files: a wild one pins the balance at the end
    // of its range rather than wrapping it round.
    long long balance = static_cast<long long>(m_balance) + amount;
    m_balance = static_cast<int>(std::clamp<long long>(balance, INT_MIN, INT_MAX));

    double now = Now();
    // Only the newest line can absorb a payment: "Food" -50 then "Food" -30 two seconds later
    // gives one line of -80, but a wage payment in between starts a new line.
    if (!m_recent.empty() && m_recent.front().m_label == label && now - m_recent.front().m_time < kMergeWindow)
    {
        FinanceTransaction& merged = m_recent.front();
        merged.m_amount = static_cast<int>(std::clamp<long long>(static_cast<long long>(merged.m_amount) + amount, INT_MIN, INT_MAX));
        merged.m_time = now - kMergedLineAge;
    }
    else
        m_recent.push_front({amount, label, now});

    if (g_soundSystem && !IsCampaignInCutscene())
        g_soundSystem->TriggerEvent("_Finance", PaymentSound(amount));
}

bool FinanceSystem::CanAffortUpkeep(int amount) const
{
    // An accountant keeps the books balanced whatever the day costs.
    const World* world = TheWorld();
    // Checks the report already booked today plus the new amount: a day totalling 300 cannot
    // afford -400, as 300 - 400 = -100.
    if (world && world->m_researchSystem->IsResearchedAndActivated(ResearchSystem::ItemFinance))
        return true;
    long long total = amount;
    for (int value : m_today.m_amounts)
        total += value;
    return total >= 0;
}

int FinanceSystem::GetUpkeep(int entityType, int& category)
{
    for (const Upkeep& upkeep : s_upkeep)
    {
        if (upkeep.m_type == entityType)
        {
            category = upkeep.m_category;
            return upkeep.m_amount;
        }
    }
    // Leaves category untouched when the type is not listed.
    return 0;
}

int FinanceSystem::DetermineMealCost(int count, int variety) const
{
    // Count times the meal price: 10 meals at variety 2 cost 60; a variety out of range costs 0.
    return variety >= 0 && variety < NumMealCosts ? count * s_mealCost[variety] : 0;
}

std::string FinanceSystem::PriceToString(int amount)
{
    char text[32];
    long long magnitude = std::llabs(static_cast<long long>(amount));
    // Up to 999 prints whole, with a minus sign when negative; larger amounts get thousands
    // separators, as 45005 gives "$45,005" and 1234567 gives "$1,234,567".
    if (amount <= 999)
        std::snprintf(text, sizeof(text), "%s$%lld", amount < 0 ? "-" : "", magnitude);
    else if (amount <= 999999)
        std::snprintf(text, sizeof(text), "$%lld,%03lld", magnitude / 1000, magnitude % 1000);
    else
        std::snprintf(text, sizeof(text), "$%lld,%03lld,%03lld", magnitude / 1000000, magnitude % 1000000 / 1000,
                      magnitude % 1000);
    return text;
}

std::vector<FinanceTransactionLine> FinanceSystem::LayOutRecentTransactions(float x, float y, float height) const
{
    std::vector<FinanceTransactionLine> lines;
    float size = height * kTextSizePerHeight;
    float lineY = y;
    double now = Now();
    // The newest payment comes first; each line's y moves down by its slide fraction of a line, so
    // a line of age 0 takes no room yet and pushes the older ones down as it slides in.
    for (const FinanceTransaction& transaction : m_recent)
    {
        float age = static_cast<float>(now - transaction.m_time);
        // Expired lines may still be in the list until Update trims them.
        if (age >= kTransactionLife)
            continue;
        char text[32];
        std::snprintf(text, sizeof(text), "$%d  ", transaction.m_amount);
        // Fades linearly over the life: at age 5 s the alpha is 0.5 x 255 = 127.
        int alpha = static_cast<int>(std::clamp((kTransactionLife - age) / kTransactionLife, 0.0, 1.0) * 255.0);
        Colour colour = transaction.m_amount > 0 ? Colour(50, 255, 50, alpha) : Colour(255, 50, 50, alpha);
        lineY += std::clamp(age * kLineSlideSpeed, 0.0f, 1.0f) * size;
        lines.push_back({text + transaction.m_label, colour, x, lineY, size});
    }
    return lines;
}

void FinanceSystem::UpdateTodaysReport()
{
    // Rebuilt from scratch, so food is 0 here until SetFoodCost runs.
    m_today.Reset();
    m_today.m_amounts[FinanceReport::CategoryFederalGrant] = FederalGrant;
    const World* world = TheWorld();
    for (int i = 0; world && i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const WorldObject* object = world->m_objects[i];
        // Dead people earn and cost nothing; objects that are not people fall through and get 0
        // from GetUpkeep.
        if (WorldObject::IsEntity(object->m_type) && object->m_damage >= Entity::DeadDamage)
            continue;
        int category = -1;
        int amount = GetUpkeep(object->m_type, category);
        if (amount != 0)
            m_today.m_amounts[category] += amount;
    }
    if (m_balance < 0)
    {
        // Truncated twice toward zero: a balance of -10000 gives -500, then -500 / 24 = -20 a day.
        long long interest = static_cast<long long>(m_balance) * kInterestPercent / 100;
        m_today.m_amounts[FinanceReport::CategoryLoanInterest] = static_cast<int>(interest / kInterestDivisor);
    }
    for (int amount : m_today.m_amounts)
    {
        if (amount > 0)
            m_today.m_income += amount;
        else
            m_today.m_expenditure -= amount;
    }
    m_today.m_balance = m_balance;
}

void FinanceSystem::CommitTodaysReport()
{
    // History runs newest day first.
    m_history.insert(m_history.begin(), m_today);
    for (int category = 0; category < FinanceReport::NumCategories; ++category)
        IncurCost(m_today.m_amounts[category], FinanceReport::GetCategoryName(category));
}

void FinanceSystem::SetFoodCost()
{
    // Dereferenced unchecked; Update only calls it once it has a world.
    const World* world = TheWorld();
    int food = 0;
    if (world->m_foodVariation >= 0 && world->m_foodVariation < NumMealCosts)
        food = PrisonersPresent(*world) * world->m_foodQuantity * s_mealCost[world->m_foodVariation];
    int& amount = m_today.m_amounts[FinanceReport::CategoryFood];
    // Adds the old, negative food entry and the new cost, so the total swaps the old charge for
    // the new: -40 before and 60 now adds 20.
    m_today.m_expenditure += amount + food;
    amount = -food;
}

void FinanceSystem::Initialise()
{
}

void FinanceSystem::Update(float /*elapsed*/)
{
    const World* world = TheWorld();
    if (!world)
        return;
    // Upkeep depends on who is present, so the report is rebuilt only when the head count changes;
    // food is repriced every frame.
    int population = PrisonersPresent(*world) + world->m_numStaff;
    if (population != m_lastPopulation)
    {
        UpdateTodaysReport();
        m_lastPopulation = population;
    }
    SetFoodCost();

    // A step across several midnights books once.
    int day = static_cast<int>(world->m_timeIndex / kMinutesPerDay);
    if (day > m_lastDay)
    {
        UpdateTodaysReport();
        SetFoodCost();
        CommitTodaysReport();
        m_lastDay = day;
    }

    double now = Now();
    // Trims from the oldest end while it has expired.
    while (!m_recent.empty() && now - m_recent.back().m_time >= kTransactionLife)
        m_recent.pop_back();
}

void FinanceSystem::Write(Directory* directory)
{
    // The day's report, history and recent payments are not saved; Update rebuilds the report.
    directory->CreateData("Balance", m_balance);
    directory->CreateData("LastDay", m_lastDay);
}

void FinanceSystem::Read(Directory* directory)
{
    // Without the section the state stays as it is.
    if (!directory)
    {
        AppDebugOut("FinanceSystem::Read ERROR : Finance directory not found\n");
        return;
    }
    // Older saves hold the balance as a float: the nearest whole amount.
    double balance = std::round(directory->GetDataNumber("Balance"));
    m_balance = static_cast<int>(std::clamp<double>(balance, INT_MIN, INT_MAX));
    // Restores the last booked day, so a loaded game does not book the saved day again.
    m_lastDay = directory->GetDataInt("LastDay");
}
