#pragma once

class Directory;

// Deliveries by supply truck and the world's per-type object counts.
class Supplychain
{
public:
    Supplychain() = default;
    ~Supplychain() = default;
    Supplychain(const Supplychain&) = delete;
    Supplychain& operator=(const Supplychain&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    static constexpr int NumObjectTypes = 106;
    static constexpr int NumIngredients = 4;

    // Queues an order of count objects of a type for a later delivery.
    void OrderObject(int type, int count);
    // The new game's first delivery.
    void DeliverStartingOrder();

    // The world's objects per type, recounted by every Update.
    int m_objectCounts[NumObjectTypes] = {};
    // Ingredients present per variety.
    int m_ingredientCounts[NumIngredients] = {};
};
