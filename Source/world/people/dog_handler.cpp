#include "world/people/dog_handler.h"

#include "world/material_library.h"

DogHandler::DogHandler()
{
    m_equipment = MaterialLibrary::EquipmentDogLeash;
}
