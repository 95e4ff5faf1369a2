#pragma once

#include <string>

class DataRegistry;
class Entity;

// A guard's or prisoner's share in his gang's territory: every few seconds
// that he stands nearly still, his gang's hold on the indoor cells around
// him grows, and other gangs' hold there weakens.
class GangInfluencer
{
public:
    static constexpr float PushInterval = 2.0f;
    // An owner at this speed or faster is on the move and pushes nothing.
    static constexpr float StillSpeed = 1.0f;
    static constexpr int GuardRadius = 5;
    static constexpr int MemberRadius = 3;

    explicit GangInfluencer(Entity* owner);

    // prefix + ".id" (the gang) and prefix + ".timer".
    void RegisterData(DataRegistry& registry, const std::string& prefix);
    void Update(float dt);
    void PushGangInfluence();

    Entity* m_owner;
    float m_timer;
    int m_gang;  // GangSystem::NoGang until the owner sets it
};
