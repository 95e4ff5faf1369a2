#pragma once

#include "world/people/biography.h"
#include "world/people/entity.h"
#include "world/people/status_effect.h"
#include "world/security/gang_influencer.h"

// An inmate with a security category, a cell, and a misconduct state.
class Prisoner : public Entity
{
public:
    enum
    {
        CategoryNone,
        CategoryMinSec,
        CategoryNormal,
        CategoryMaxSec,
        NumCategories
    };

    enum
    {
        MisbehaviorNone,
        MisbehaviorMisbehaving,
        MisbehaviorEscaping,
        MisbehaviorDestroying,
        MisbehaviorSpoiling,
        MisbehaviorFighting,
        MisbehaviorRioting,
        MisbehaviorHostageTaking,
        NumMisbehaviors
    };

    static constexpr float DefaultBoilingPoint = 999.0f;

    static const char* const s_prisonerCategoryNames[NumCategories];
    static const char* const s_misconductNames[NumMisbehaviors];

    Prisoner();

    void Initialise() override;
    void Read(Directory* directory) override;
    void Write(Directory* directory) override;
    // Fills his biography for his category; his body follows it.
    void GenerateBio();

    bool IsMisbehaving() const;
    // A lockdown began: he should make for his cell. Nothing takes him
    // there yet, so he carries on.
    void NotifyBeginBangup() {}
    bool IsSleeping() const;
    bool IsLockedDown() const;
    // Offers a loose item; true when he takes up the offer.
    bool NotifyContraband(const ObjectId& item);

    ObjectId m_cell;  // his own cell room
    ObjectId m_targetObject;
    int m_misbehavior = MisbehaviorNone;
    int m_category = CategoryNone;
    bool m_naked = false;
    float m_boilingPoint = DefaultBoilingPoint;
    // Saved in his "Bio" directory.
    Biography m_bio;
    GangInfluencer m_gang;  // of the prisoners' gang
    // Saved in his "StatusEffects" directory, whatever the save's version.
    StatusEffectManager m_statusEffects;
};
