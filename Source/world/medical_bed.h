#pragma once

#include "world/world_object.h"

// A bed of the medical ward, where patients heal.
class MedicalBed : public WorldObject
{
public:
    void Update(float dt) override;
};
