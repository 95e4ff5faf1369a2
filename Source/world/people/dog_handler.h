#pragma once

#include "world/people/guard.h"

// A guard who walks a dog patrol with a sniffer dog.
class DogHandler : public Guard
{
public:
    DogHandler();
};
