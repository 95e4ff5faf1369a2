#pragma once

#include "world/entity.h"

// A sniffer dog walking with its handler.
class Dog : public Entity
{
};
