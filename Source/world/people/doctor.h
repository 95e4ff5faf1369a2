#pragma once

#include "world/people/entity.h"

// Doctors and paramedics.
class Doctor : public Entity
{
};
