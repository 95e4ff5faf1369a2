#pragma once

#include "world/entity.h"

// Doctors and paramedics.
class Doctor : public Entity
{
};
