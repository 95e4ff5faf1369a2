#pragma once

#include "world/people/entity.h"

// The person steered with the keyboard.
class Avatar : public Entity
{
};
