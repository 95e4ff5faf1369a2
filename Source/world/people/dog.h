#pragma once

#include "world/people/entity.h"

// A sniffer dog walking with its handler.
class Dog : public Entity
{
};
