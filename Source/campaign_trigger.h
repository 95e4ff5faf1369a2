#pragma once

#include <string>

#include "tosser/llist.h"

// Waits for objectives to be completed, then calls the chapter's script
// function of its own name.
class CampaignTrigger
{
public:
    explicit CampaignTrigger(const std::string& name) : m_name(name) {}
    // A script still filling it in through the Trigger table forgets it.
    ~CampaignTrigger();
    CampaignTrigger(const CampaignTrigger&) = delete;
    CampaignTrigger& operator=(const CampaignTrigger&) = delete;

    // No check that such an objective exists; a name may come twice.
    void AddCondition_ObjectiveComplete(const std::string& objective) { m_conditions.PutDataAtEnd(objective); }

    // Names of the objectives that must be completed, in the order added.
    LList<std::string> m_conditions;
    std::string m_name;
    // Seconds of the campaign's clock at which it fires; -1 while not armed.
    float m_fireTime = -1.0f;
    // On firing, delete the condition objectives rather than keep them.
    bool m_deleteObjectives = true;
};
