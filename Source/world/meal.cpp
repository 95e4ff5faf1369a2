#include "world/meal.h"

Meal::Meal()
{
    m_registry.RegisterCategory("Meal");
    m_registry.RegisterData("Quantity", &m_quantity);
}

void Meal::NotifyDropped()
{
    // Turned first, so the drop sounds like a dirty tray.
    m_type = TypeFoodTrayDirty;
    WorldObject::NotifyDropped();
}
