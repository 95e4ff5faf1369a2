/*
 * Holds the name tables behind the record enums, and reads and writes prisoner records,
 * convictions and family through each class's data registry. Each registry is bound to the
 * object's own fields in its constructor. Colours stay out of the registries and go as hex strings
 * under their own keys. The owned conviction and family lists go as sub-directories, one per
 * element. Reading a list appends fresh elements made with new, which the Biography destructor
 * deletes.
 */
#include "world/people/biography.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "tosser/directory.h"
#include "tosser/directory_list.h"
#include "tosser/prefetch.h"
#include "world/material_library.h"

const char* const Biography::s_criminalTraitNames[] = {
    "Violent", "Fraud",       "RisksLife", "Destructive", "Theft",  "Narcotics", "Lethal",
    "Sexual",  "Controlling", "Vehicular", "Clever",      "Petty",  "Young",
};
// Each assert ties a name table to its count, so an enum value added without a name fails to
// compile.
static_assert(std::size(Biography::s_criminalTraitNames) == Biography::NumCriminalTraits);

const char* const Biography::s_crimeRiskNames[] = {"None", "Low", "Medium", "High"};
static_assert(std::size(Biography::s_crimeRiskNames) == Biography::NumCrimeRisks);

const char* const FamilyMember::s_familyTypeNames[] = {
    "Wife", "ExWife", "Girlfriend", "Son", "Daughter", "Mother", "Father", "Brother", "Sister", "Lawyer",
};
static_assert(std::size(FamilyMember::s_familyTypeNames) == FamilyMember::NumTypes);

namespace
{

void WriteColour(Directory* directory, const char* key, const Colour& colour)
{
    std::string hex;
    // Colours are saved as hex strings rather than through the registry.
    colour.GetHexValue(hex);
    directory->CreateData(key, hex);
}

// A missing item is logged by the directory and refused by the parser, so
// the colour keeps its default.
void ReadColour(Directory* directory, const char* key, Colour& colour)
{
    colour.LoadFromHex(directory->GetDataString(key));
}

// A list goes as a "Size" item and one "[i %d]" directory per element.
template <class T>
void WriteList(Directory* parent, const char* name, const FastList<T*>& list)
{
    WriteElements(*parent->AddDirectory(name), list);
}

// Appends the elements 0 to Size - 1 that are present, in index order. The
// elements are found among the children there are, so a damaged "Size" of
// billions costs nothing; a missing one reads as -1 and gives none.
template <class T>
void ReadList(Directory* parent, const char* name, FastList<T*>& list)
{
    Directory* directory = parent->GetDirectory(name);
    if (!directory)
        return;
    // The valid index range comes from Size, so children numbered at or past it are dropped.
    int size = directory->GetDataInt("Size");
    std::vector<std::pair<int, Directory*>> elements;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        Directory* child = directory->GetDirectoryAt(slot);
        // A child whose name is no element name parses to a negative index and is skipped.
        int index = child ? Directory::ParseElementName(child->GetName()) : -1;
        if (index >= 0 && index < size)
            elements.emplace_back(index, child);
    }
    // Of two elements with one index the first is read, as a lookup by name would.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Example: Size 3 with children [i 2], [i 0], [i 0] and [i 5]. [i 5] is out of range, sorting
    // gives 0, 0, 2, and the second 0 is skipped. Two elements are appended, item 0 and then item
    // 2, and the missing index 1 leaves no gap.
    for (size_t i = 0; i < elements.size(); ++i)
    {
        if (i > 0 && elements[i].first == elements[i - 1].first)
            continue;
        T* element = new T;
        element->Read(elements[i].second);
        list.PutData(element);
    }
}

}  // namespace

// ---- Conviction ----------------------------------------------------------------

Conviction::Conviction()
{
    // These key strings are what saves carry for each field.
    m_registry.RegisterData("Crime", &m_crime);
    m_registry.RegisterData("Sentence", &m_sentence);
    m_registry.RegisterData("Plea", &m_plea);
    m_registry.RegisterData("Guilty", &m_guilty);
    m_registry.RegisterData("Served", &m_served);
}

void Conviction::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
}

void Conviction::Read(Directory* directory)
{
    m_registry.Read(directory);
}

// ---- FamilyMember ----------------------------------------------------------------

FamilyMember::FamilyMember()
{
    m_registry.RegisterData("Type", &m_type);
    m_registry.RegisterData("Age", &m_age);
    m_registry.RegisterData("BodyType", &m_bodyType);
    m_registry.RegisterData("HeadType", &m_headType);
    m_registry.RegisterData("BodyScale", &m_bodyScale);
    // The type and both sprite fields are tied to their name tables.
    m_registry.ProvideEnum("Type", NumTypes, s_familyTypeNames);
    m_registry.ProvideEnum("BodyType", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
    m_registry.ProvideEnum("HeadType", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
}

FamilyMember& FamilyMember::operator=(const FamilyMember& other)
{
    m_type = other.m_type;
    m_headType = other.m_headType;
    m_bodyType = other.m_bodyType;
    m_bodyScale = other.m_bodyScale;
    m_age = other.m_age;
    m_skinColour = other.m_skinColour;
    m_clothingColour = other.m_clothingColour;
    return *this;
}

void FamilyMember::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
    // The colours go into the same directory, after the registry's items.
    WriteColour(directory, "SkinColour", m_skinColour);
    WriteColour(directory, "ClothingColour", m_clothingColour);
}

void FamilyMember::Read(Directory* directory)
{
    if (!directory)
        return;
    m_registry.Read(directory);
    ReadColour(directory, "SkinColour", m_skinColour);
    ReadColour(directory, "ClothingColour", m_clothingColour);
}

std::string FamilyMember::GetTypeName(int type)
{
    // The type is bounds-checked before it indexes the table.
    return type >= 0 && type < NumTypes ? s_familyTypeNames[type] : "";
}

bool FamilyMember::Male(int type)
{
    // Lawyer counts as male along with son, father and brother; every other value, including the
    // default -1, gives false.
    return type == TypeSon || type == TypeFather || type == TypeBrother || type == TypeLawyer;
}

bool FamilyMember::CanBePartyLeader(int type)
{
    return type != TypeSon && type != TypeDaughter;
}

// ---- Biography ----------------------------------------------------------------

Biography::Biography()
{
    // The key "Forname" is the one saves use for the forename; renaming it would leave saved
    // forenames unread.
    m_registry.RegisterData("Forname", &m_forename);
    m_registry.RegisterData("Surname", &m_surname);
    m_registry.RegisterData("Age", &m_age);
    m_registry.RegisterData("BodyType", &m_bodyType);
    m_registry.RegisterData("BodyScale", &m_bodyScale);
    m_registry.RegisterData("HeadType", &m_headType);
    m_registry.RegisterData("Traits", &m_traits);
    m_registry.RegisterData("Sentence", &m_sentence);
    m_registry.RegisterData("Served", &m_served);
    m_registry.RegisterData("Parole", &m_parole);
    m_registry.RegisterData("Nitg", &m_nitg);
    m_registry.RegisterData("CivilianClothes", &m_civilianClothes);
    // Traits use the bitmask form with the trait table. Of the sprite fields only HeadType gets
    // the sprite table here, so BodyType stays a plain number.
    m_registry.ProvideBitmask("Traits", NumCriminalTraits, s_criminalTraitNames);
    m_registry.ProvideEnum("HeadType", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
}

Biography::~Biography()
{
    // Both lists own their elements, so the elements are deleted here.
    m_convictions.EmptyAndDelete();
    m_family.EmptyAndDelete();
}

void Biography::Write(Directory* directory) const
{
    m_registry.Write(directory, true);
    WriteColour(directory, "SkinColour", m_skinColour);
    WriteList(directory, "Convictions", m_convictions);
    WriteList(directory, "Family", m_family);
}

void Biography::PrefetchForWrite(int step) const
{
    // Step 1 brings in the registry's items and the two pointer arrays. The size checks avoid
    // taking the first element's address of an empty list.
    if (step == 1)
    {
        m_registry.PrefetchItems();
        if (m_convictions.Size() > 0)
            PrefetchBytes(&m_convictions[0], m_convictions.Size() * sizeof(Conviction*));
        if (m_family.Size() > 0)
            PrefetchBytes(&m_family[0], m_family.Size() * sizeof(FamilyMember*));
    }
    else if (step == 0)
    {
        m_registry.PrefetchFields();
        // Step 0 follows the pointers to each conviction and family member, reading the arrays
        // step 1 brought in.
        for (int i = 0; i < m_convictions.Size(); ++i)
            PrefetchBytes(m_convictions[i], sizeof(Conviction));
        for (int i = 0; i < m_family.Size(); ++i)
            PrefetchBytes(m_family[i], sizeof(FamilyMember));
    }
}

void Biography::Read(Directory* directory)
{
    if (!directory)
        return;
    // Nothing is cleared first, so a record that already holds convictions or family gets the
    // saved ones appended after them.
    m_registry.Read(directory);
    ReadColour(directory, "SkinColour", m_skinColour);
    ReadList(directory, "Convictions", m_convictions);
    ReadList(directory, "Family", m_family);
}
