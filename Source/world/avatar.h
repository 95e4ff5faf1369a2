#pragma once

#include "world/entity.h"

// The person steered with the keyboard.
class Avatar : public Entity
{
};
