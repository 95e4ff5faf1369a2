#pragma once

#include "world/people/entity.h"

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

    bool IsMisbehaving() const;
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
};
