#pragma once

#include "world/object_id.h"
#include "world/people/entity.h"
#include "world/recent_objects.h"

class DogHandler;

// A sniffer dog walking with its handler: it sniffs out smelly contraband
// on prisoners and in hiding places, barks at dug tunnels under its paws and
// grabs escapers its handler goes after. The grabbed man is its "Carrying".
class Dog : public Entity
{
public:
    // dt between two sniffs, and how long it heads for a suspect after one.
    static constexpr float SniffInterval = 3.0f;
    static constexpr float SniffRadius = 4.0f;
    // Game minutes before a sniffed object may be sniffed again.
    static constexpr float SniffMemory = 30.0f;
    // The chance that a sniff of nothing still raises the alarm.
    static constexpr float FalseAlarmChance = 0.01f;
    // dt it stands barking over a tunnel.
    static constexpr float BarkDuration = 3.0f;
    // A tunnel cell dug more than this smells of earth.
    static constexpr float TunnelDugThreshold = 0.5f;
    // It works (follows suspects, stands barking) only this close to its handler.
    static constexpr float WorkingDistance = 4.0f;
    // It grabs an escaper closer than this.
    static constexpr float GrabReach = 0.5f;
    // Damage a second to the man it shakes.
    static constexpr float ShakeDamage = 2.0f;
    static constexpr float ShakeJitter = 0.5f;

    static constexpr const char* SoundType = "Dog";
    static constexpr const char* DrugBarkEvent = "DrugDetectionBark";
    static constexpr const char* TunnelBarkEvent = "TunnelDetectionBark";
    static constexpr const char* ShakeEvent = "ShakePrisoner";
    static constexpr const char* SniffEvent = "DogSniffing";
    static constexpr const char* AlarmEvent = "Alarm";

    Dog();

    void Update(float dt) override;
    // Lets go of the man it holds and sets its handler on the attacker.
    void AttackedBy(Entity* attacker) override;

    bool SniffedRecently(const ObjectId& id) const;
    // One sniff of what lies within SniffRadius; a find (or a false alarm)
    // makes the object its suspect and calls a search of it.
    void SniffNearbyEntities(float dt);
    // Hurts and shakes the man it holds, until he goes down.
    void ShakeTarget(float dt);
    // Barks at an undiscovered dug tunnel, once each time it steps into the cell.
    void CheckForTunnels();
    // Sets its destination beside its handler, once it has strayed.
    void RouteToHandler();
    // Its handler is after someone, so it runs.
    bool IsChasing() const;

    ObjectId m_handler;  // saved as "Handler"
    ObjectId m_suspect;
    Vector2 m_shakeOffset;
    float m_sniffTimer = SniffInterval;
    float m_barkTimer = 0.0f;
    int m_shakeSound = -1;
    WorldPosition m_lastTunnelCell{0, 0};

private:
    // The living handler, or null.
    DogHandler* Handler() const;
    // One update at its handler's side (never null).
    void UpdateWithHandler(float dt, DogHandler& handler);
    // Follows its handler, sniffing and checking the ground as it goes.
    void Heel(float dt);
    // Walks at its own pace to the point, straight where nothing is in the way.
    void WalkTo(const Vector2& point, float dt);
    // Grabs the escaper its handler is after once it reaches him.
    void Attack(float dt, const ObjectId& target);
    // Drops the man it holds and stops shaking.
    void LetGo();
    int PlaySound(const char* event) const;

    // What it has sniffed, oldest first.
    RecentObjects m_history;
};
