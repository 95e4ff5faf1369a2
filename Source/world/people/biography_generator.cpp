/*
 * Builds the biography of each new prisoner from data files read once at start-up. Initialise
 * reads the biographies file into name lists, crime templates and a per-category trait chance
 * table. It also reads the named-characters file into one list sorted by name. Generate then fills
 * a Biography in a fixed order: identity, age, body, convictions and family. Convictions come
 * before family because family odds depend on the years served. Every random draw comes from
 * g_random in sequence, so adding, removing or reordering a draw changes every later result. Named
 * characters already carried by prisoners are tracked through a cached list of carriers that
 * GiveIdentity and Generate invalidate.
 */
#include "world/people/biography_generator.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "math/random.h"
#include "tosser/directory.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_access.h"

// m_traitChances is sized by NumCrimeRisks but indexed by prisoner category, so the two counts
// must match or the table lookups in GenerateConvictions would run out of range.
static_assert(static_cast<int>(Biography::NumCrimeRisks) == static_cast<int>(Prisoner::NumCategories),
              "a crime's risk is a prisoner category");

namespace
{

// Sprite numbers of the "Objects" sprite bank (MaterialLibrary::s_spriteNames).
constexpr int kSpriteHeadFirst = 152;  // "Head1"; "HeadLast" is never drawn for a prisoner
constexpr int kNumHeads = 29;
constexpr int kSpriteFaceOldManFirst = 67;
constexpr int kNumFacesOldMan = 5;
constexpr int kSpriteFaceDaughterFirst = 65;
constexpr int kSpriteFaceOldWomanFirst = 72;
constexpr int kNumFacesOldWoman = 3;
constexpr int kSpriteFaceSonFirst = 75;
constexpr int kSpriteFaceWifeFirst = 77;
constexpr int kNumFacesWife = 3;
constexpr int kSpriteFemaleBodyFirst = 80;
constexpr int kNumFemaleBodies = 3;
constexpr int kSpriteLawyer = 208;
constexpr int kSpritePrisonerFirst = 266;  // "Prisoner" .. "Prisoner4"
// Marks a family member or named character with no head sprite; Generate's face scan stops at the
// first character with this value.
constexpr int kNoHead = -1;

constexpr int kPercent = 100;
constexpr float kAdultAge = 18.0f;
constexpr float kOldAge = 50.0f;
constexpr float kOlderAgeChance = 0.15f;
constexpr int kOlderAgeFirst = 45;
constexpr int kOlderAgeSpan = 20;
constexpr int kYoungerAgeSpan = 27;
// A draw below a hundred up to the first makes a whole named character, up to
// the second at least a named character's name.
constexpr int kWholeCharacterDraw = 3;
constexpr int kCharacterNameDraw = 30;

// Sentence years beyond this serve no game and would overflow the sums.
constexpr int kMaxSentenceYears = 1000;

constexpr float kPleaChance = 0.5f;
constexpr float kGuiltyWithoutPleaChance = 0.9f;

constexpr int kPartnerChance = 70;
constexpr int kWifeChance = 50;
constexpr float kChildrenMinAge = 20.0f;
constexpr float kChildChanceFall = 15.0f;
constexpr float kSonChance = 0.5f;

constexpr float kChildScale = 0.7f;
constexpr float kChildScaleSpread = 0.1f;
constexpr float kAdultScaleSpread = 0.2f;
constexpr float kPartnerAgeSpread = 0.2f;
constexpr int kMotherAgeGap = 17;
constexpr int kMotherAgeGapSpan = 15;
constexpr int kFatherAgeGap = 19;
constexpr int kFatherAgeGapSpan = 17;
constexpr int kLawyerAgeFirst = 25;
constexpr int kLawyerAgeSpan = 20;
// A child is born when the prisoner is 17 to 36, and is 3 to 30 years old.
constexpr int kChildBirthLatest = 36;
constexpr int kChildBirthEarliest = 17;
constexpr int kChildMinAge = 3;
constexpr int kChildMaxAge = 30;
constexpr float kGrownUpChildAge = 19.0f;
// Clothes are chosen by age from here on.
constexpr int kMiddleAge = 40;

int Draw(int range)
{
    // The range must be positive: zero divides by zero and a negative range turns into a huge
    // unsigned modulus. The result lies in [0, range).
    return static_cast<int>(g_random.rand() % static_cast<uint64_t>(range));
}

// A chance in percent: fractional chances compare in floating point.
bool Chance(float percent)
{
    // Draw(100) yields 0..99, so Chance(70) is true for 70 of the 100 values, Chance(0) is never
    // true and Chance(100) is always true.
    return static_cast<float>(Draw(kPercent)) < percent;
}

// A uniform draw in [0, 1) of at most the chance.
bool DrawAtMost(float chance)
{
    // Uses <= rather than <, so a chance of 0.5 succeeds on draws from 0 up to and including 0.5.
    return g_random.frand(1.0f) <= chance;
}

int ClampSentence(int years, const std::string& crime, const char* key)
{
    // A value read as -3 becomes 0 and 5000 becomes 1000, and either one logs a warning naming the
    // crime and the key.
    int clamped = std::clamp(years, 0, kMaxSentenceYears);
    if (clamped != years)
        AppDebugOut("BiographyGenerator WARNING : crime '%s' has %s %d, using %d\n", crime.c_str(), key, years,
                    clamped);
    return clamped;
}

// Minimum plus a draw below the maximum, at least one year.
int DrawSentence(const CrimeTemplate& crime)
{
    // The minimum is inclusive and the maximum exclusive: min 2, max 5 gives span 3 and a sentence
    // of 2, 3 or 4.
    int span = crime.m_maxSentence - crime.m_minSentence;
    // When max is not above min the sentence is just min, and a 0/0 crime still gives one year
    // through the max below.
    int sentence = crime.m_minSentence + (span > 0 ? Draw(span) : 0);
    return std::max(sentence, 1);
}

// Each known category draws a fresh scale around its own base and ignores the incoming one. Any
// other category keeps the scale it was given.
float ScaleForCategory(float scale, int category)
{
    switch (category)
    {
        case Prisoner::CategoryMinSec:
            return g_random.ApplyVariance(0.8f, 0.2f);
        case Prisoner::CategoryNormal:
            return g_random.ApplyVariance(0.95f, 0.15f);
        case Prisoner::CategoryMaxSec:
            return g_random.ApplyVariance(1.2f, 0.2f);
        default:
            return scale;
    }
}

// The repeat loop continues while a draw falls under this chance. With 0.3 the odds are 30% for at
// least one extra conviction and 9% for two or more; unknown categories never repeat.
float RepeatChance(int category)
{
    switch (category)
    {
        case Prisoner::CategoryMinSec:
        case Prisoner::CategoryNormal:
            return 0.3f;
        case Prisoner::CategoryMaxSec:
            return 0.6f;
        default:
            return 0.0f;
    }
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Binds each field to its key in the file. The enum and bitmask lists let the registry turn Risk
// and Trait text into numbers.
void CrimeTemplate::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("MinSentence", &m_minSentence);
    registry.RegisterData("MaxSentence", &m_maxSentence);
    registry.RegisterData("Risk", &m_risk);
    registry.RegisterData("Trait", &m_traits);
    registry.ProvideEnum("Risk", Biography::NumCrimeRisks, Biography::s_crimeRiskNames);
    registry.ProvideBitmask("Trait", Biography::NumCriminalTraits, Biography::s_criminalTraitNames);
}

// ---- Reading ----------------------------------------------------------------

void BiographyGenerator::Initialise()
{
    // Must run before any Generate, which draws from the lists these fill; with no files every
    // list stays empty and Generate falls back on each step.
    ReadBios();
    ReadNITGs();
}

void BiographyGenerator::ReadBios()
{
    AppDebugOut("BiographyGenerator reading bios...\n");
    // The reader is null when there is no file system, and the unique_ptr frees it when the
    // function ends.
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(kBiographiesFile) : nullptr);
    // If the file could not be opened, root stays empty and the loop below adds nothing. A partial
    // parse still yields whatever blocks were read.
    Directory root;
    if (!reader || !reader->IsOpen())
        AppDebugOut("BiographyGenerator ERROR : cannot read '%s': new prisoners get no names, crimes or sentences, "
                    "and are released as they arrive\n",
                    kBiographiesFile);
    else if (!root.ReadPlaintext(reader.get()))
        AppDebugOut("BiographyGenerator ERROR : '%s' is damaged; using what could be read\n", kBiographiesFile);

    for (int slot = 0; slot < root.NumDirectorySlots(); ++slot)
    {
        Directory* block = root.GetDirectoryAt(slot);
        if (!block)
            continue;
        const std::string& kind = block->GetName();
        if (kind == "Names")
        {
            ReadNames(block);
        }
        else if (kind == "Crime")
        {
            // Each Crime block starts from default values, so a missing key keeps its default, for
            // example a medium risk.
            CrimeTemplate crime;
            DataRegistry registry;
            crime.RegisterData(registry);
            registry.Read(block);
            // Clamping after the read keeps later sentence sums within bounds whatever the file
            // says.
            crime.m_minSentence = ClampSentence(crime.m_minSentence, crime.m_name, "MinSentence");
            crime.m_maxSentence = ClampSentence(crime.m_maxSentence, crime.m_name, "MaxSentence");
            m_crimes.PutData(crime);
        }
        else if (kind == "CriminalTrait")
        {
            ReadTrait(block);
        }
    }
    AppDebugOut("BiographyGenerator read %d fornames, %d surnames, %d crimes\n", m_forenames.Size(),
                m_surnames.Size(), m_crimes.Size());

    // A prisoner with no crime has no sentence, and walks out on arrival.
    for (int category = Prisoner::CategoryMinSec; category < Prisoner::NumCategories; ++category)
    {
        bool any = false;
        for (int i = 0; i < m_crimes.Size() && !any; ++i)
            any = m_crimes[i].m_risk == category;
        if (!any)
            AppDebugOut("BiographyGenerator WARNING : '%s' has no crime for %s prisoners: they arrive with no "
                        "sentence\n",
                        kBiographiesFile, Prisoner::s_prisonerCategoryNames[category]);
    }
}

void BiographyGenerator::ReadNames(Directory* block)
{
    for (int slot = 0; slot < block->NumDataSlots(); ++slot)
    {
        DirectoryData* item = block->GetDataAt(slot);
        if (!item)
            continue;
        // The item keeps the text it was read from: a name that looks like
        // a number is still that name.
        if (strcasecmp(item->GetName().c_str(), "Forename") == 0)
            m_forenames.PutData(item->GetString());
        else if (strcasecmp(item->GetName().c_str(), "Surname") == 0)
            m_surnames.PutData(item->GetString());
    }
}

void BiographyGenerator::ReadTrait(Directory* block)
{
    const std::string& name = block->GetDataString("Name");
    int trait = 0;
    // Trait names must match exactly, including case. An unknown name is logged and its whole
    // block is skipped.
    while (trait < Biography::NumCriminalTraits && name != Biography::s_criminalTraitNames[trait])
        ++trait;
    if (trait == Biography::NumCriminalTraits)
    {
        AppDebugOut("BiographyGenerator error reading unknown Criminal Trait '%s'\n", name.c_str());
        return;
    }
    const struct
    {
        const char* key;
        int category;
    } chances[] = {
        {"ChanceLow", Prisoner::CategoryMinSec},
        {"ChanceMedium", Prisoner::CategoryNormal},
        {"ChanceHigh", Prisoner::CategoryMaxSec},
    };
    // A missing key leaves the earlier value, which starts at zero or comes from an earlier block
    // for the same trait. A value of 37.9 is clamped to 0..100 and truncated to 37.
    for (const auto& chance : chances)
    {
        if (block->HasData(chance.key))
            m_traitChances[trait][chance.category] =
                static_cast<int>(std::clamp(block->GetDataNumber(chance.key), 0.0, static_cast<double>(kPercent)));
    }
}

void BiographyGenerator::ReadNITGs()
{
    AppDebugOut("BiographyGenerator reading Names in the Game...\n");
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(kNamesInTheGameFile) : nullptr);
    Directory root;
    if (!reader || !reader->IsOpen())
        AppDebugOut("BiographyGenerator ERROR : cannot read '%s': no named characters\n", kNamesInTheGameFile);
    else if (!root.ReadPlaintext(reader.get()))
        AppDebugOut("BiographyGenerator ERROR : '%s' is damaged; using what could be read\n", kNamesInTheGameFile);

    // Each group is kept sorted separately and the two are then joined, so characters with a body
    // come first and keep their name order.
    FastList<NameInTheGame> withBody;
    FastList<NameInTheGame> withoutBody;
    for (int slot = 0; slot < root.NumDirectorySlots(); ++slot)
    {
        Directory* block = root.GetDirectoryAt(slot);
        if (!block || block->GetName() != "prisoner")
            continue;
        NameInTheGame character;
        DataRegistry registry;
        character.RegisterData(registry);
        registry.Read(block);
        // The file counts bodies from 1. A body the game has no sprites for
        // would draw nothing: such a character gets a generated body instead.
        bool given = block->HasData("BodyType");
        int fileBody = character.m_bodyType;
        character.m_bodyType = NameInTheGame::NoBody;
        if (given && fileBody >= 1 && fileBody <= NameInTheGame::NumBodyTypes)
            character.m_bodyType = fileBody - 1;
        else if (given)
            AppDebugOut("BiographyGenerator WARNING : named character %d has BodyType %d, outside 1 to %d; "
                        "he gets a generated body\n",
                        character.m_id, fileBody, NameInTheGame::NumBodyTypes);
        // The sprite and combined name are set before insertion, so the stored copy holds them.
        // HasBody then picks the group.
        character.FindSprite();
        character.CreateCombinedName();
        InsertNITG(character, character.HasBody() ? &withBody : &withoutBody);
    }
    for (int i = 0; i < withBody.Size(); ++i)
        m_namesInTheGame.PutData(withBody[i]);
    for (int i = 0; i < withoutBody.Size(); ++i)
        m_namesInTheGame.PutData(withoutBody[i]);
    // m_numFaces marks where the characters without a body begin, and Generate's name-only draw
    // starts at that index.
    m_numFaces = withBody.Size();
    AppDebugOut("BiographyGenerator read %d Names in the Game (including %d Faces in the game)\n",
                m_namesInTheGame.Size(), m_numFaces);
}

void BiographyGenerator::InsertNITG(const NameInTheGame& character, FastList<NameInTheGame>* list)
{
    // Insertion sort. Equal names go after the ones already present because the loop only breaks
    // on a strictly greater name. Example: inserting Adam Zed into [Adam Smith, Bob Jones] passes
    // Adam Smith and stops before Bob, landing at index 1.
    int at = 0;
    while (at < list->Size())
    {
        const NameInTheGame& other = (*list)[at];
        int first = other.m_firstName.compare(character.m_firstName);
        if (first > 0 || (first == 0 && other.m_lastName.compare(character.m_lastName) > 0))
            break;
        ++at;
    }
    list->PutDataAtIndex(character, at);
}

NameInTheGame* BiographyGenerator::FindNITG(int id)
{
    // Ids below 1 mean no character, so they return null without scanning. Otherwise the list is
    // searched in order.
    if (id < 1)
        return nullptr;
    for (int i = 0; i < m_namesInTheGame.Size(); ++i)
    {
        if (m_namesInTheGame[i].m_id == id)
            return &m_namesInTheGame[i];
    }
    return nullptr;
}

// ---- Generating ----------------------------------------------------------------

void BiographyGenerator::Generate(Biography& bio, int category)
{
    // One draw from 0 to 99 chooses the tier. 0..3 gives a whole named character when a face is
    // free, 4..30 gives a character's name only, and anything higher gives a name from the lists.
    // A draw of 0..3 with no free face falls through to the name-only tier.
    int draw = Draw(kPercent);
    std::vector<int> used;
    // The taken ids are only gathered when a named character might be handed out, since gathering
    // them walks the carriers or the whole world.
    if (draw <= kCharacterNameDraw && m_namesInTheGame.Size() > 0)
        used = UsedNITGs();
    std::vector<const NameInTheGame*> faces;
    // The scan stops at the first character without a head, so it relies on characters with faces
    // coming first in the list.
    for (int i = 0; i < m_namesInTheGame.Size() && m_namesInTheGame[i].m_headSprite != kNoHead; ++i)
    {
        if (!Contains(used, m_namesInTheGame[i].m_id))
            faces.push_back(&m_namesInTheGame[i]);
    }

    bool named = false;
    bool wholeCharacter = false;
    if (draw <= kWholeCharacterDraw && !faces.empty())
    {
        GiveIdentity(*faces[Draw(static_cast<int>(faces.size()))], bio);
        named = wholeCharacter = true;
    }
    else if (draw <= kCharacterNameDraw && m_namesInTheGame.Size() > 0)
    {
        // Only the characters nobody is yet: when every one is taken (or
        // all have faces) the prisoner gets a made-up name instead.
        std::vector<const NameInTheGame*> free;
        // Starting at m_numFaces skips the characters with a body of their own, so only the
        // name-only characters are offered here.
        for (int i = std::max(m_numFaces, 0); i < m_namesInTheGame.Size(); ++i)
        {
            if (!Contains(used, m_namesInTheGame[i].m_id))
                free.push_back(&m_namesInTheGame[i]);
        }
        if (!free.empty())
        {
            const NameInTheGame& character = *free[Draw(static_cast<int>(free.size()))];
            bio.m_forename = character.m_firstName;
            bio.m_surname = character.m_lastName;
            bio.m_nitg = character.m_id;
            // This prisoner now carries a character that the cached carrier list does not hold, so
            // the next UsedNITGs must look at the world again.
            m_carriersKnown = false;
            named = true;
        }
    }
    // If either name list is empty the biography keeps whatever name it already had.
    if (!named && m_forenames.Size() > 0 && m_surnames.Size() > 0)
    {
        bio.m_forename = m_forenames[Draw(m_forenames.Size())];
        bio.m_surname = m_surnames[Draw(m_surnames.Size())];
    }

    // With 15% odds the age is 45..64, otherwise it is 18..44.
    if (g_random.frand(1.0f) < kOlderAgeChance)
        bio.m_age = static_cast<float>(kOlderAgeFirst + Draw(kOlderAgeSpan));
    else
        bio.m_age = kAdultAge + static_cast<float>(Draw(kYoungerAgeSpan));

    // A whole character's body is not generated here, so the fields GiveIdentity set are kept.
    if (!wholeCharacter)
        GenerateBody(bio, category);
    // Convictions go first because GenerateFamily reads m_served and the served sentences they
    // set.
    GenerateConvictions(bio, category);
    GenerateFamily(bio, category);
}

void BiographyGenerator::GenerateBody(Biography& bio, int category)
{
    // The skin colour is always drawn, even when age later replaces the head, which keeps the
    // number of draws the same for every prisoner.
    bio.m_bodyType = Draw(4);
    bio.m_headType = kSpriteHeadFirst + Draw(kNumHeads);
    bio.m_skinColour = GenerateSkinColour();
    if (bio.m_age >= kOldAge)
    {
        // At 50 or over the generic head gives way to an old man's face, and the skin is greyed by
        // age: at 55 it moves 37.5% of the way toward its brightest channel.
        bio.m_headType = kSpriteFaceOldManFirst + Draw(kNumFacesOldMan);
        bio.m_skinColour = ApplyAgeToSkinColour(bio.m_skinColour, bio.m_age);
    }
    bio.m_bodyScale = ScaleForCategory(bio.m_bodyScale, category);
}

void BiographyGenerator::AddCurrentConviction(Biography& bio, const CrimeTemplate& crime, bool plea)
{
    auto* conviction = new Conviction;
    conviction->m_crime = crime.m_name;
    conviction->m_plea = plea;
    // A plea always means guilty; without one the verdict is guilty 90% of the time. Only a guilty
    // verdict adds the crime's traits, but the sentence counts either way.
    conviction->m_guilty = plea || DrawAtMost(kGuiltyWithoutPleaChance);
    bio.m_convictions.PutData(conviction);
    if (conviction->m_guilty)
        bio.m_traits |= crime.m_traits;

    int sentence = DrawSentence(crime);
    conviction->m_sentence = sentence;
    bio.m_sentence += sentence;
    // Parole is half the sentence plus a draw below that half. A 7-year sentence gives half 3 and
    // parole 3..5. A 1-year sentence skips the draw, since Draw(0) would divide by zero, and the
    // max raises its parole of 0 to 1.
    int half = sentence / 2;
    int parole = sentence == 1 ? half : half + Draw(half);
    bio.m_parole += std::max(parole, 1);
}

std::vector<const CrimeTemplate*> BiographyGenerator::CrimesWithinTraits(int traits) const
{
    std::vector<const CrimeTemplate*> crimes;
    for (int i = 0; i < m_crimes.Size(); ++i)
    {
        // A crime qualifies when none of its trait bits lie outside the mask. With mask 101, a
        // crime with 100 qualifies and one with 010 does not; a crime with no traits always
        // qualifies.
        if ((m_crimes[i].m_traits & ~traits) == 0)
            crimes.push_back(&m_crimes[i]);
    }
    return crimes;
}

void BiographyGenerator::GenerateConvictions(Biography& bio, int category)
{
    const bool old = bio.m_age >= kOldAge;
    const bool named = bio.m_nitg != Biography::NoNamedCharacter;
    // A named character is a real person: no sexual crime is put on him.
    const int barred = (named ? Biography::TraitSexual : 0) | (old ? Biography::TraitYoung : 0);
    // Adult years before prison: age 30.7 gives 12. Earlier sentences and time served are taken
    // from this figure.
    int freeYears = std::max(static_cast<int>(bio.m_age - kAdultAge), 0);

    std::vector<const CrimeTemplate*> crimes;
    for (int i = 0; i < m_crimes.Size(); ++i)
    {
        if (m_crimes[i].m_risk == category && (m_crimes[i].m_traits & barred) == 0)
            crimes.push_back(&m_crimes[i]);
    }
    // One plea is drawn for every current conviction. It is drawn even when no crime fits, so the
    // draws that follow stay in the same order.
    const bool plea = DrawAtMost(kPleaChance);
    if (!crimes.empty())
        AddCurrentConviction(bio, *crimes[Draw(static_cast<int>(crimes.size()))], plea);

    // Repeat crimes must fit the traits the current verdict gave. After a not-guilty verdict the
    // mask is empty, so only crimes with no traits can repeat.
    crimes = CrimesWithinTraits(bio.m_traits);
    const float repeatChance = RepeatChance(category);
    while (g_random.frand(1.0f) < repeatChance && !crimes.empty())
        AddCurrentConviction(bio, *crimes[Draw(static_cast<int>(crimes.size()))], plea);

    if (bio.m_parole > 0)
    {
        // Time served is a draw below the total parole, capped at the adult years. Parole 6 with 4
        // free years and a draw of 5.2 gives 4 served and leaves 0 free years.
        bio.m_served = std::clamp(g_random.frand(static_cast<float>(bio.m_parole)), 0.0f,
                                  static_cast<float>(freeYears));
        freeYears = static_cast<int>(static_cast<float>(freeYears) - bio.m_served);
    }

    for (int trait = 0; trait < Biography::NumCriminalTraits; ++trait)
    {
        if (barred & (1 << trait))
            continue;
        // The category indexes the trait table only when it is in range; any other category gives
        // chance 0, which never succeeds.
        int chance = category >= 0 && category < Prisoner::NumCategories ? m_traitChances[trait][category] : 0;
        if (Chance(static_cast<float>(chance)))
            bio.m_traits |= 1 << trait;
    }

    // Earlier sentences fill his free years until the next would not fit.
    crimes = CrimesWithinTraits(bio.m_traits);
    // Each sentence is at least one year, so freeYears shrinks on every pass and the loop ends at
    // the first sentence that no longer fits. With no free years no earlier conviction is added.
    while (!crimes.empty())
    {
        const CrimeTemplate& crime = *crimes[Draw(static_cast<int>(crimes.size()))];
        int sentence = DrawSentence(crime);
        if (sentence > freeYears)
            break;
        auto* conviction = new Conviction;
        conviction->m_crime = crime.m_name;
        conviction->m_sentence = sentence;
        conviction->m_served = true;
        conviction->m_plea = DrawAtMost(kPleaChance);
        conviction->m_guilty = conviction->m_plea || DrawAtMost(kGuiltyWithoutPleaChance);
        bio.m_convictions.PutData(conviction);
        freeYears -= sentence;
    }
}

void BiographyGenerator::GenerateFamily(Biography& bio, int /*category*/)
{
    // The years he spent free, which decide how likely children are.
    int freeYears = static_cast<int>(bio.m_age - bio.m_served);
    // Free years here start from the full age, not the adult years. Age 30, 2 years served and 5
    // in earlier sentences gives 23. The result can go negative, which GenerateProbability clamps.
    for (int i = 0; i < bio.m_convictions.Size(); ++i)
    {
        if (bio.m_convictions[i]->m_served)
            freeYears -= bio.m_convictions[i]->m_sentence;
    }

    // Partner type is 50% wife. Otherwise the chance of a girlfriend falls from 90% at age 20 or
    // under to 0 at 40 or over (45% at 30), and the rest become ex-wives.
    if (Chance(kPartnerChance))
    {
        int partner = FamilyMember::TypeExWife;
        if (Chance(kWifeChance))
            partner = FamilyMember::TypeWife;
        else if (Chance(GenerateProbability(20.0f, 90.0f, 40.0f, 0.0f, bio.m_age)))
            partner = FamilyMember::TypeGirlfriend;
        GenerateFamilyMember(bio, partner);

        if (bio.m_age > kChildrenMinAge)
        {
            // The chance runs from 50% at 10 or fewer free years to 100% at 30 or more, so 20 free
            // years give 75. Each child lowers it by 15 (75, 60, 45 and so on), so the loop always
            // ends.
            float childChance = GenerateProbability(10.0f, 50.0f, 30.0f, 100.0f, static_cast<float>(freeYears));
            while (Chance(childChance))
            {
                GenerateFamilyMember(bio, DrawAtMost(kSonChance) ? FamilyMember::TypeSon : FamilyMember::TypeDaughter);
                childChance -= kChildChanceFall;
            }
        }
    }

    // Both draws come first: making the mother draws too.
    float parentChance = GenerateProbability(20.0f, 90.0f, 60.0f, 0.0f, bio.m_age);
    float motherDraw = static_cast<float>(Draw(kPercent));
    float fatherDraw = static_cast<float>(Draw(kPercent));
    if (parentChance > motherDraw)
        GenerateFamilyMember(bio, FamilyMember::TypeMother);
    if (parentChance > fatherDraw)
        GenerateFamilyMember(bio, FamilyMember::TypeFather);
}

void BiographyGenerator::GenerateFamilyMember(Biography& bio, int type)
{
    auto* member = new FamilyMember;
    member->m_type = type;
    switch (type)
    {
        case FamilyMember::TypeWife:
        case FamilyMember::TypeExWife:
        case FamilyMember::TypeGirlfriend:
            member->m_headType = kSpriteFaceWifeFirst + Draw(kNumFacesWife);
            member->m_bodyType = kSpriteFemaleBodyFirst + Draw(kNumFemaleBodies);
            member->m_bodyScale = g_random.ApplyVariance(1.0f, kAdultScaleSpread);
            // A partner's age varies around the prisoner's and is never below 18.
            member->m_age = std::max(g_random.ApplyVariance(bio.m_age, kPartnerAgeSpread), kAdultAge);
            member->m_skinColour = GenerateSkinColour();
            break;
        case FamilyMember::TypeSon:
            // Sons and daughters each draw from two head sprites. The son's body is the first
            // prisoner sprite.
            member->m_headType = kSpriteFaceSonFirst + Draw(2);
            member->m_bodyType = kSpritePrisonerFirst;
            member->m_bodyScale = g_random.ApplyVariance(kChildScale, kChildScaleSpread);
            member->m_skinColour = bio.m_skinColour;
            break;
        case FamilyMember::TypeDaughter:
            member->m_headType = kSpriteFaceDaughterFirst + Draw(2);
            member->m_bodyType = kSpriteFemaleBodyFirst + Draw(2);
            member->m_bodyScale = g_random.ApplyVariance(kChildScale, kChildScaleSpread);
            member->m_skinColour = bio.m_skinColour;
            break;
        case FamilyMember::TypeMother:
            member->m_headType = kSpriteFaceOldWomanFirst + Draw(kNumFacesOldWoman);
            member->m_bodyType = kSpriteFemaleBodyFirst + Draw(kNumFemaleBodies);
            member->m_bodyScale = g_random.ApplyVariance(1.0f, kAdultScaleSpread);
            // A mother is 17..31 years older than the prisoner and a father 19..35 years older,
            // and each has the prisoner's skin greyed for that age.
            member->m_age = bio.m_age + static_cast<float>(kMotherAgeGap + Draw(kMotherAgeGapSpan));
            member->m_skinColour = ApplyAgeToSkinColour(bio.m_skinColour, member->m_age);
            break;
        case FamilyMember::TypeFather:
            member->m_headType = kSpriteFaceOldManFirst + Draw(kNumFacesOldMan);
            member->m_bodyType = kSpritePrisonerFirst + Draw(4);
            member->m_bodyScale = g_random.ApplyVariance(1.0f, kAdultScaleSpread);
            member->m_age = bio.m_age + static_cast<float>(kFatherAgeGap + Draw(kFatherAgeGapSpan));
            member->m_skinColour = ApplyAgeToSkinColour(bio.m_skinColour, member->m_age);
            break;
        case FamilyMember::TypeLawyer:
            member->m_headType = kNoHead;
            member->m_bodyType = kSpriteLawyer;
            member->m_bodyScale = g_random.ApplyVariance(1.0f, 0.0f);
            member->m_age = static_cast<float>(kLawyerAgeFirst + Draw(kLawyerAgeSpan));
            // A lawyer draws no head, skin or clothing colour; white is fixed for both colours.
            member->m_skinColour = White;
            member->m_clothingColour = White;
            break;
        default:
            break;
    }

    if (type != FamilyMember::TypeLawyer)
        member->m_clothingColour = GenerateClothingColour(FamilyMember::Male(type), static_cast<int>(member->m_age));

    if (type == FamilyMember::TypeSon || type == FamilyMember::TypeDaughter)
    {
        // The child's age lies between the prisoner's age minus 36 and minus 17, each clamped to
        // 3..30. A 40-year-old's children are 4 to 23.
        int low = std::clamp(static_cast<int>(bio.m_age) - kChildBirthLatest, kChildMinAge, kChildMaxAge);
        int high = std::clamp(static_cast<int>(bio.m_age) - kChildBirthEarliest, kChildMinAge, kChildMaxAge);
        member->m_age = static_cast<float>(low) + g_random.frand(static_cast<float>(high - low));
        // A child over 19 gets an adult head: a son takes the prisoner's own head and a daughter
        // the first wife face.
        if (member->m_age > kGrownUpChildAge)
            member->m_headType = type == FamilyMember::TypeSon ? bio.m_headType : kSpriteFaceWifeFirst;
    }
    bio.m_family.PutData(member);
}

const ColourPicture& BiographyGenerator::Picture(ColourPicture& picture, const char* name)
{
    // The picture loads on first use and is kept. Because the assert stops the program, a later
    // call never sees an empty picture.
    if (picture.IsEmpty())
        picture.Load(name);
    // Required content: the game cannot dress or colour anyone without it.
    AppReleaseAssert(!picture.IsEmpty(), "Assertion failed : 'skinColourImg' (%s)\n\n%s\nline number %d", name,
                     __FILE__, __LINE__);
    return picture;
}

Colour BiographyGenerator::GenerateSkinColour()
{
    const ColourPicture& skin = Picture(m_skinPicture, kSkinPicture);
    // Every pixel of the skin picture is equally likely.
    int x = Draw(skin.Width());
    int y = Draw(skin.Height());
    return skin.GetPixel(x, y);
}

Colour BiographyGenerator::GenerateClothingColour(bool male, int age)
{
    // Quarters: women on the top half and men on the bottom half of the
    // picture as it is seen, under 40 on the left and older on the right.
    const ColourPicture& clothes = Picture(m_clothesPicture, kClothesPicture);
    int halfWidth = clothes.Width() / 2;
    int halfHeight = clothes.Height() / 2;
    // A picture 1 pixel wide or high has a half size of 0, which Draw cannot take, so black is
    // returned instead. The error is logged only the first time.
    if (halfWidth == 0 || halfHeight == 0)
    {
        if (!m_clothesRefused)
            AppDebugOut("BiographyGenerator ERROR : '%s' is %d x %d pixels, too small for four quarters; "
                        "clothes stay black\n",
                        kClothesPicture, clothes.Width(), clothes.Height());
        m_clothesRefused = true;
        return Black;
    }
    // For a 100x60 picture, a man of 45 samples x 50..99 and y 30..59.
    int x = (age >= kMiddleAge ? halfWidth : 0) + Draw(halfWidth);
    int y = (male ? halfHeight : 0) + Draw(halfHeight);
    return clothes.GetPixel(x, y);
}

// ---- Named characters ----------------------------------------------------------------

std::vector<int> BiographyGenerator::UsedNITGs() const
{
    std::vector<int> ids;
    World* world = TheWorld();
    if (!world)
        return ids;
    // Only the world's own generator is told of every identity given in it.
    bool ownWorld = world->m_biographyGenerator.get() == this;
    if (!ownWorld || !m_carriersKnown)
    {
        m_carriers = FindCarriers(*world);
        m_carriersKnown = ownWorld;
    }
    // Carriers since released or renamed drop out here.
    std::vector<ObjectId> stillCarrying;
    // Carriers that have since gone, stopped being prisoners or lost their character are dropped,
    // and the trimmed list replaces the cache.
    for (const ObjectId& id : m_carriers)
    {
        WorldObject* object = world->GetObject(id);
        if (!object || object->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        int nitg = static_cast<const Prisoner*>(object)->m_bio.m_nitg;
        if (nitg < 1)
            continue;
        ids.push_back(nitg);
        stillCarrying.push_back(id);
    }
    m_carriers.swap(stillCarrying);
    return ids;
}

std::vector<ObjectId> BiographyGenerator::FindCarriers(const World& world)
{
    std::vector<ObjectId> carriers;
    const DArray<WorldObject*>& objects = world.m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        // ValidIndex skips empty slots in the object array before the type is read.
        if (!objects.ValidIndex(i) || objects[i]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        if (static_cast<const Prisoner*>(objects[i])->m_bio.m_nitg >= 1)
            carriers.push_back(objects[i]->m_id);
    }
    return carriers;
}

bool BiographyGenerator::IsNITGUsed(int id) const
{
    // Ids below 1 are never taken and return false without touching the world.
    return id >= 1 && Contains(UsedNITGs(), id);
}

void BiographyGenerator::GiveIdentity(const NameInTheGame& character, Biography& bio)
{
    character.CopyIdentityInto(bio);
    // The prisoner receiving the identity is not yet in the cache, so the next query must rescan
    // the world.
    m_carriersKnown = false;
}

// ---- Free helpers ----------------------------------------------------------------

Colour ApplyAgeToSkinColour(const Colour& colour, float age)
{
    // The grey fraction is 0 up to age 40 and reaches its cap of 0.5 at 60. Each channel is
    // blended toward the brightest one: (200,150,100) at 60 becomes (200,175,150), with alpha
    // fixed at 255.
    float grey = std::clamp((age - 40.0f) / 40.0f, 0.0f, 0.5f);
    float brightest = static_cast<float>(std::max({colour.m_r, colour.m_g, colour.m_b}));
    auto greyed = [&](unsigned char channel)
    { return std::clamp(static_cast<int>(static_cast<float>(channel) * (1.0f - grey) + brightest * grey), 0, 255); };
    return Colour(greyed(colour.m_r), greyed(colour.m_g), greyed(colour.m_b), 255);
}

float GenerateProbability(float x0, float y0, float x1, float y1, float x)
{
    // The end checks come before the division, so x0 equal to x1 never divides by zero. Example:
    // (20,90)-(40,0) at 30 gives 90 + 0.5 * -90 = 45.
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}
