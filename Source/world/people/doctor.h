#pragma once

#include "world/people/entity.h"

// Doctors, who keep to the medical ward, and paramedics, who come with an
// ambulance call-out: both find the wounded nearby, hold the most urgent one
// and heal him a little at a time, and both obey the player's move orders.
// Nothing of theirs is saved: a loaded doctor starts without order or patient.
class Doctor : public Entity
{
public:
    // dt between searches for the wounded while idle.
    static constexpr float SearchInterval = 2.0f;
    // dt between two doses of treatment, and the damage each one heals.
    static constexpr float HealInterval = 0.2f;
    static constexpr float HealPerDose = 0.02f;
    // Damage at or below which nobody is treated.
    static constexpr float MinTreatedDamage = 0.1f;
    // How far around him he looks for the wounded.
    static constexpr float SearchRadius = 5.0f;
    // A prisoner counts for a quarter: staff come first.
    static constexpr float PrisonerPriority = 0.25f;
    static constexpr const char* HealEvent = "Heal";
    static constexpr const char* MoveOrderEvent = "MoveOrderIssued";

    Doctor();
    // Silences the healing sound.
    ~Doctor() override;

    void Update(float dt) override;
    // The player's move order: the patient is let go at once.
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;

    // Walks to the ordered spot; the order is dropped on arrival, when no
    // route reaches it or when he is stuck.
    void FollowPlayerOrders(float dt);
    // One update of treatment of the patient (never null): closing in,
    // holding him and healing a dose at a time.
    void HealEntity(Entity* patient, float dt);
    // Chooses the most urgent of the wounded nearby; false when there is none.
    bool SearchForWounded();
    // A patient is held; the needle shows only then.
    bool IsActive() const { return m_patient.IsValid(); }
    bool HasOrder() const { return m_orderPos.x != 0.0f || m_orderPos.y != 0.0f; }
    // His patient exists and lies within reach of the spot: a route there may
    // end on the patient's cell whatever stands in it.
    bool PatientLiesAt(const Vector2& spot) const;

    float m_timer = 0.0f;  // the search, dose and long-chase countdown
    Vector2 m_orderPos;    // (0, 0) when no order was given
    int m_healSound = -1;  // the playing healing sound
    ObjectId m_patient;

private:
    void UpdatePatient(float dt);
    void UpdateIdle(float dt);
    // The treatment ends: the patient is let go, set down only when he is whole.
    void EndTreatment(bool putDown);
    // The healing sound plays while the patient is held, and only then.
    void UpdateHealSound(const Entity* patient);
    void StopHealSound();
};
