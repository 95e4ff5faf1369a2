#pragma once

// Prison labour and its products.
class ProductionSystem
{
public:
    ProductionSystem() = default;
    ~ProductionSystem() = default;
    ProductionSystem(const ProductionSystem&) = delete;
    ProductionSystem& operator=(const ProductionSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
};
