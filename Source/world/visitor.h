#pragma once

#include "world/entity.h"

// A relative or lawyer visiting a prisoner.
class Visitor : public Entity
{
};
