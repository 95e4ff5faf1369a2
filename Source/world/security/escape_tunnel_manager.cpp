#include "world/security/escape_tunnel_manager.h"

const EscapeTunnelCell* EscapeTunnelManager::GetCell(int /*x*/, int /*y*/) const
{
    static const EscapeTunnelCell s_untouched;
    return &s_untouched;
}

void EscapeTunnelManager::RemoveTunnels(int /*x*/, int /*y*/)
{
}

void EscapeTunnelManager::Initialise()
{
}

void EscapeTunnelManager::Update(float /*elapsed*/)
{
}

void EscapeTunnelManager::Write(Directory* /*directory*/)
{
}

void EscapeTunnelManager::Read(Directory* /*directory*/)
{
}

void EscapeTunnelManager::DiscoverTunnels(int /*x*/, int /*y*/)
{
    // There are no tunnels to discover yet.
}
