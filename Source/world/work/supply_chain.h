#pragma once

#include <string>
#include <vector>

class Directory;
class SupplyTruck;
class Hearse;
class WorldObject;

// Objects wanted from outside, one count per object type.
class SupplyChainOrder
{
public:
    static constexpr int NumObjectTypes = 106;

    SupplyChainOrder() { Clear(); }
    void Clear();
    int CountTotalItems() const;
    void Read(Directory* directory);
    void Write(Directory* directory) const;

    int m_counts[NumObjectTypes];
};

// Deliveries by truck for orders and shortages, the hearse and the garbage
// truck, and the world's census of objects per type.
class Supplychain
{
public:
    Supplychain() = default;
    ~Supplychain() = default;
    Supplychain(const Supplychain&) = delete;
    Supplychain& operator=(const Supplychain&) = delete;

    static constexpr int NumObjectTypes = SupplyChainOrder::NumObjectTypes;
    static constexpr int NumIngredients = 4;
    static constexpr int TruckCapacity = 8;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Adds to the pending order; the caller pays.
    void OrderObject(int type, int count);
    int CountAvailableObjects(int type) const;
    // The new game's first delivery.
    void DeliverStartingOrder();
    // Trucks at once for objects outside the pending order, each item named when a name is given.
    void ImmediateDelivery(int type, int count, const std::string& name);

    SupplyTruck* SpawnDeliveryTruck();
    Hearse* SpawnHearse();
    bool TruckSpawnOccupied() const;
    void LoadDeliveryTruck(SupplyTruck* truck, SupplyChainOrder& order);
    void SpawnOrderImmediately();
    void CalculateShortages();
    void OrderConsumables();
    void HandleGarbage();
    void HandleHearses();

    // Trucks are filled in this order of types.
    static const std::vector<int>& PriorityOrder();

    SupplyChainOrder m_order;
    // The census, recounted by every Update.
    int m_onSite[NumObjectTypes] = {};
    int m_available[NumObjectTypes] = {};
    int m_inUse[NumObjectTypes] = {};
    int m_required[NumObjectTypes] = {};
    int m_onOrder[NumObjectTypes] = {};
    // Unclaimed ingredients per variety.
    int m_ingredientCounts[NumIngredients] = {};
    float m_timer = 0.0f;
    int m_previousDeliverySlot = -1;
    int m_previousGarbageHour = 0;
    int m_previousConsumablesHour = 0;
    int m_previousHearseHour = 0;
    float m_plateSaleTimer = 0.0f;

private:
    void AutoOrder();
    void SellLicensePlates(float elapsed);
    // Quantity of one delivered object: a pile holds up to a full stack.
    static int DeliveredQuantity(WorldObject* object, int ordered);
};
