/*
 * Destruction clears LuaCore's trigger pointer when it refers to this one.
 */
#include "campaign_trigger.h"

#include "script/lua_core.h"

CampaignTrigger::~CampaignTrigger()
{
    if (LuaCore::s_trigger == this)
        LuaCore::s_trigger = nullptr;
}
