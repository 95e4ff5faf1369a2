#include "motd.h"

bool Motd::Download()
{
    return false;
}

std::string Motd::Get()
{
    return std::string();
}

void Motd::CompareLastKnownVersion() {}

void Motd::ReferencePatchDataForLinker() {}
