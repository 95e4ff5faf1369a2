#pragma once

#include "world/entity.h"

// Workmen, cooks, gardeners and janitors.
class Worker : public Entity
{
};
