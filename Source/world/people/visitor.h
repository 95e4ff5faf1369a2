#pragma once

#include "world/people/entity.h"

// A relative or lawyer visiting a prisoner.
class Visitor : public Entity
{
};
