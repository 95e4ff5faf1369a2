#pragma once

#include <string>

#include "data_registry.h"
#include "math/colour.h"
#include "tosser/fast_list.h"

class Directory;

// One crime on a prisoner's record.
class Conviction
{
public:
    Conviction();
    Conviction(const Conviction&) = delete;
    Conviction& operator=(const Conviction&) = delete;

    // Only the values that differ from the defaults.
    void Write(Directory* directory) const;
    void Read(Directory* directory);

    std::string m_crime;  // the crime template's name
    int m_sentence = 0;   // sentence years
    bool m_plea = false;  // he pleaded guilty
    bool m_guilty = false;
    // An earlier sentence, already served; false for the crimes he serves now.
    bool m_served = false;

private:
    DataRegistry m_registry;
};

// A prisoner's relative or his lawyer; also the whole identity of a visitor.
class FamilyMember
{
public:
    enum
    {
        TypeWife,
        TypeExWife,
        TypeGirlfriend,
        TypeSon,
        TypeDaughter,
        TypeMother,
        TypeFather,
        TypeBrother,
        TypeSister,
        TypeLawyer,
        NumTypes
    };
    static const char* const s_familyTypeNames[NumTypes];

    FamilyMember();
    FamilyMember(const FamilyMember&) = delete;
    // Copies the values; each side keeps its registry bound to its own fields.
    FamilyMember& operator=(const FamilyMember& other);

    void Write(Directory* directory) const;
    // A null directory does nothing.
    void Read(Directory* directory);

    // Empty for a number that is no type.
    static std::string GetTypeName(int type);
    static bool Male(int type);
    // Children do not lead a visit.
    static bool CanBePartyLeader(int type);

    int m_type = -1;
    int m_headType = 0;  // sprite number
    int m_bodyType = 0;  // sprite number
    float m_bodyScale = 1.0f;
    float m_age = 0.0f;
    Colour m_skinColour = Black;
    Colour m_clothingColour = Black;

private:
    DataRegistry m_registry;
};

// A prisoner's record: who he is, what he looks like, what he did and who
// waits for him outside. Sentence, parole and time served count sentence
// years, which his own update advances.
class Biography
{
public:
    enum
    {
        TraitViolent = 1 << 0,
        TraitFraud = 1 << 1,
        TraitRisksLife = 1 << 2,
        TraitDestructive = 1 << 3,
        TraitTheft = 1 << 4,
        TraitNarcotics = 1 << 5,
        TraitLethal = 1 << 6,
        TraitSexual = 1 << 7,
        TraitControlling = 1 << 8,
        TraitVehicular = 1 << 9,
        TraitClever = 1 << 10,
        TraitPetty = 1 << 11,
        TraitYoung = 1 << 12,
    };
    static constexpr int NumCriminalTraits = 13;
    // Trait number i is bit 1 << i of a trait mask.
    static const char* const s_criminalTraitNames[NumCriminalTraits];

    // The risk of a crime is the number of the prisoner category whose
    // prisoners are convicted of it.
    enum
    {
        RiskNone,
        RiskLow,
        RiskMedium,
        RiskHigh,
        NumCrimeRisks
    };
    static const char* const s_crimeRiskNames[NumCrimeRisks];

    // A named character's id, or none.
    static constexpr int NoNamedCharacter = -1;

    Biography();
    ~Biography();
    Biography(const Biography&) = delete;
    Biography& operator=(const Biography&) = delete;

    bool HasTrait(int mask) const { return (m_traits & mask) != 0; }

    void Write(Directory* directory) const;
    // Steps 1 and 0 of loading ahead what Write reads, the record itself
    // already asked for: each step reads only what the one before brought in.
    void PrefetchForWrite(int step) const;
    // Appends the saved convictions and family to the lists; reads once,
    // into a fresh record. A null directory leaves the record untouched.
    void Read(Directory* directory);

    std::string m_forename;
    std::string m_surname;
    float m_age = 0.0f;  // 0 until the record is generated
    int m_headType = 0;  // sprite number
    int m_bodyType = 0;  // body variant 0 to 3, the prisoner's sub-type
    float m_bodyScale = 1.0f;
    Colour m_skinColour = NoColour;
    int m_traits = 0;
    int m_sentence = 0;  // of the current convictions, summed
    int m_parole = 0;    // years after which parole is possible, summed
    float m_served = 0.0f;
    int m_nitg = NoNamedCharacter;
    // A transferred named character wearing his own clothes.
    bool m_civilianClothes = false;
    // Current convictions first, then served ones; owned.
    FastList<Conviction*> m_convictions;
    // In the order generated; owned.
    FastList<FamilyMember*> m_family;

private:
    DataRegistry m_registry;
};
