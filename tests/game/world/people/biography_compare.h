/*
 * Field-by-field equality checks shared by the generator and record tests, used to show that a
 * biography read back matches the one written. ExpectSameBiography compares the prisoner's own
 * fields, then walks convictions and family in order. It hands each relative to ExpectSameMember
 * with a label naming its index, so a failure points at the entry.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "world/people/biography.h"

// Field by field: floats to the precision of the plain-text form.
inline void ExpectSameMember(const FamilyMember& a, const FamilyMember& b, const std::string& what)
{
    EXPECT_EQ(a.m_type, b.m_type) << what;
    EXPECT_EQ(a.m_headType, b.m_headType) << what;
    EXPECT_EQ(a.m_bodyType, b.m_bodyType) << what;
    EXPECT_FLOAT_EQ(a.m_bodyScale, b.m_bodyScale) << what;
    EXPECT_FLOAT_EQ(a.m_age, b.m_age) << what;
    EXPECT_EQ(a.m_skinColour, b.m_skinColour) << what;
    EXPECT_EQ(a.m_clothingColour, b.m_clothingColour) << what;
}

// Every message carries the caller's label, and family entries extend it, for example "prisoner 4
// member 1".
inline void ExpectSameBiography(const Biography& a, const Biography& b, const std::string& what)
{
    EXPECT_EQ(a.m_forename, b.m_forename) << what;
    EXPECT_EQ(a.m_surname, b.m_surname) << what;
    EXPECT_FLOAT_EQ(a.m_age, b.m_age) << what;
    EXPECT_EQ(a.m_headType, b.m_headType) << what;
    EXPECT_EQ(a.m_bodyType, b.m_bodyType) << what;
    EXPECT_FLOAT_EQ(a.m_bodyScale, b.m_bodyScale) << what;
    EXPECT_EQ(a.m_skinColour, b.m_skinColour) << what;
    EXPECT_EQ(a.m_traits, b.m_traits) << what;
    EXPECT_EQ(a.m_sentence, b.m_sentence) << what;
    EXPECT_EQ(a.m_parole, b.m_parole) << what;
    EXPECT_FLOAT_EQ(a.m_served, b.m_served) << what;
    EXPECT_EQ(a.m_nitg, b.m_nitg) << what;
    EXPECT_EQ(a.m_civilianClothes, b.m_civilianClothes) << what;
    // ASSERT rather than EXPECT, because with unequal lengths the loop below would index past the
    // shorter list.
    ASSERT_EQ(a.m_convictions.Size(), b.m_convictions.Size()) << what;
    for (int i = 0; i < a.m_convictions.Size(); ++i)
    {
        // The lists hold pointers, and entries are compared by value, position for position, so
        // their order matters.
        const Conviction& x = *a.m_convictions[i];
        const Conviction& y = *b.m_convictions[i];
        EXPECT_EQ(x.m_crime, y.m_crime) << what << " conviction " << i;
        EXPECT_EQ(x.m_sentence, y.m_sentence) << what << " conviction " << i;
        EXPECT_EQ(x.m_plea, y.m_plea) << what << " conviction " << i;
        EXPECT_EQ(x.m_guilty, y.m_guilty) << what << " conviction " << i;
        EXPECT_EQ(x.m_served, y.m_served) << what << " conviction " << i;
    }
    ASSERT_EQ(a.m_family.Size(), b.m_family.Size()) << what;
    for (int i = 0; i < a.m_family.Size(); ++i)
        ExpectSameMember(*a.m_family[i], *b.m_family[i], what + " member " + std::to_string(i));
}
