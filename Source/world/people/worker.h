#pragma once

#include "world/people/entity.h"

// Workmen, cooks, gardeners and janitors.
class Worker : public Entity
{
};
