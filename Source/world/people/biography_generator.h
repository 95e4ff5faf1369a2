#pragma once

#include <string>
#include <vector>

#include "math/colour.h"
#include "tosser/fast_list.h"
#include "world/colour_picture.h"
#include "world/object_id.h"
#include "world/people/biography.h"
#include "world/people/name_in_the_game.h"

class DataRegistry;
class Directory;
class World;

// One crime that can be on a record, as the biographies file gives it.
struct CrimeTemplate
{
    void RegisterData(DataRegistry& registry);

    std::string m_name;
    int m_minSentence = 0;  // sentence years, inclusive
    int m_maxSentence = 0;  // exclusive
    // The prisoner category whose prisoners are convicted of it at intake.
    int m_risk = Biography::RiskMedium;
    int m_traits = 0;  // criminal traits that go with the crime
};

// Makes the lives of new prisoners: name, age, looks, convictions, traits,
// sentence, parole, time served and family, from the names, crimes and
// trait chances of the biographies file and the colours of the skin and
// clothes pictures. Every draw comes from g_random, in a fixed order.
class BiographyGenerator
{
public:
    static constexpr const char* kBiographiesFile = "data/biographies.txt";
    static constexpr const char* kSkinPicture = "data/skin.png";
    static constexpr const char* kClothesPicture = "data/clothes.png";
    static constexpr const char* kNamesInTheGameFile = "data/names_in_the_game.txt";

    BiographyGenerator() = default;
    ~BiographyGenerator() = default;
    BiographyGenerator(const BiographyGenerator&) = delete;
    BiographyGenerator& operator=(const BiographyGenerator&) = delete;

    void Initialise();
    void ReadBios();
    void ReadNames(Directory* block);
    void ReadTrait(Directory* block);
    // The named characters: those with a body of their own first, each run
    // in name order.
    void ReadNITGs();
    // Before the first with a greater first name, or an equal first name and
    // a greater last name.
    static void InsertNITG(const NameInTheGame& character, FastList<NameInTheGame>* list);
    // The first character with the id; null for ids below 1 or none.
    NameInTheGame* FindNITG(int id);

    // The category is the prisoner category number; 0 stands for none.
    void Generate(Biography& bio, int category);
    void GenerateBody(Biography& bio, int category);
    void GenerateConvictions(Biography& bio, int category);
    void GenerateFamily(Biography& bio, int category);
    // Appends one relative of the type (or the lawyer) to the family.
    void GenerateFamilyMember(Biography& bio, int type);
    Colour GenerateSkinColour();
    Colour GenerateClothingColour(bool male, int age);

    // Some prisoner of the current world is that named character.
    bool IsNITGUsed(int id) const;
    // Makes the biography the character's; every identity handed to a
    // prisoner goes through here, so that who is taken is asked anew.
    void GiveIdentity(const NameInTheGame& character, Biography& bio);

    FastList<std::string> m_forenames;
    FastList<std::string> m_surnames;
    FastList<CrimeTemplate> m_crimes;
    // The characters with a face first; m_numFaces of them.
    FastList<NameInTheGame> m_namesInTheGame;
    // Percent chance of each trait by prisoner category; None is never set.
    int m_traitChances[Biography::NumCriminalTraits][Biography::NumCrimeRisks] = {};
    int m_numFaces = 0;

private:
    // Read on first use and kept: required content, so a missing picture is fatal.
    const ColourPicture& Picture(ColourPicture& picture, const char* name);
    void AddCurrentConviction(Biography& bio, const CrimeTemplate& crime, bool plea);
    // The crimes whose traits are all among the mask's.
    std::vector<const CrimeTemplate*> CrimesWithinTraits(int traits) const;
    // The ids of the named characters the current world's prisoners are.
    std::vector<int> UsedNITGs() const;
    // Every prisoner of the world carrying a named character, found by
    // looking at every object.
    static std::vector<ObjectId> FindCarriers(const World& world);

    ColourPicture m_skinPicture;
    ColourPicture m_clothesPicture;
    // A clothes picture too small to sample is reported once.
    bool m_clothesRefused = false;
    // The prisoners of this generator's world last seen carrying a named
    // character. While known, every carrier is among them (a character is
    // only handed out by Generate or GiveIdentity, which forget them), so
    // asking who is taken costs the carriers, not the whole world: a big
    // prison's intake would otherwise cost the square of its size.
    mutable std::vector<ObjectId> m_carriers;
    mutable bool m_carriersKnown = false;
};

// Greys a skin colour with age, from 40 on.
Colour ApplyAgeToSkinColour(const Colour& colour, float age);
// Clamped linear interpolation from (x0, y0) to (x1, y1).
float GenerateProbability(float x0, float y0, float x1, float y1, float x);
