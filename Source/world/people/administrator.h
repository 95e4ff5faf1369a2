#pragma once

#include "world/people/entity.h"

// Office staff: warden, chief, foreman, psychologist, accountant, lawyer.
class Administrator : public Entity
{
};
