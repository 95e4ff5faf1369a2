/*
 * Checks that every sound event the game plays is defined in the shipped design with samples that
 * open. It also checks that every string literal the game's source passes to a sound trigger is
 * named in a hand-kept table. ReadPlayedEvents parses that table into type/event pairs and a set
 * of all names. SilentEvents looks each pair up in the blueprints and reports why it would be
 * silent. NextTriggerCall and TriggeredNames scan source text for trigger calls and the literals
 * in their arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shipped_sound_fixture.h"
#include "source_paths.h"
#include "text/string_utils.h"

namespace
{

// The events the game plays, kept beside this test.
constexpr const char* kPlayedEventsFile = HALVORN_SOURCE_ROOT "/tests/sound/played_sound_events.txt";
// A row naming every object type: played on all of them, silent on purpose.
constexpr const char* kEveryType = "*";

struct PlayedEvent
{
    std::string m_type;
    std::string m_event;
};

struct PlayedEvents
{
    // Holds only rows with a real type; rows of kEveryType go into m_names alone.
    std::vector<PlayedEvent> m_sounded;
    // Every type and event the table names, sounded or not.
    std::set<std::string> m_names;
};

PlayedEvents ReadPlayedEvents(std::istream& in)
{
    PlayedEvents played;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        std::istringstream row(line);
        std::string type;
        std::string event;
        std::string extra;
        // Blank lines are skipped, as are lines whose first token begins with '#', so a comment
        // may be indented.
        if (!(row >> type) || type[0] == '#')
            continue;
        // A row must hold exactly two tokens; a short or long row fails the test, but reading
        // carries on.
        if (!(row >> event) || (row >> extra))
        {
            ADD_FAILURE() << "line " << number << " is not \"ObjectType Event\": " << line;
            continue;
        }
        // The event is named before the '*' check, so a row such as "* Begin" makes Begin a known
        // name without asking any type to sound it.
        played.m_names.insert(event);
        if (type == kEveryType)
            continue;
        played.m_names.insert(type);
        played.m_sounded.push_back({type, event});
    }
    return played;
}

PlayedEvents ShippedPlayedEvents()
{
    std::ifstream in(kPlayedEventsFile);
    // A missing table fails here, and the empty stream then yields no events.
    EXPECT_TRUE(in.is_open()) << kPlayedEventsFile;
    return ReadPlayedEvents(in);
}

// What keeps each event from sounding: no entry for it under its type (as
// the sound system looks it up, without regard to case), or an entry whose
// samples the sample bank cannot open.
std::vector<std::string> SilentEvents(SoundBlueprintManager& blueprints, const std::vector<PlayedEvent>& events)
{
    std::vector<std::string> faults;
    // Caches IsSoundSourceOK by sample name, so a sample shared by many events is opened only
    // once.
    std::map<std::string, bool> opens;
    for (const PlayedEvent& played : events)
    {
        const std::string name = played.m_type + " " + played.m_event;
        const LList<SoundInstanceBlueprint*>& entries = blueprints.GetBlueprint(played.m_type.c_str())->m_events;
        bool defined = false;
        for (int i = 0; i < entries.Size(); ++i)
        {
            const SoundInstanceBlueprint* entry = entries.GetData(i);
            // Every entry whose name matches is checked, not just the first. In the test below,
            // "startwee" in the design matches "StartWee" in the table.
            if (stricmp(entry->m_eventName, played.m_event.c_str()) != 0)
                continue;
            defined = true;
            const std::set<std::string> samples = SamplesOf(blueprints, entry->m_instance);
            // An entry with no samples is reported but still counts as defined.
            if (samples.empty())
                faults.push_back(name + ": no samples");
            for (const std::string& sample : samples)
            {
                auto known = opens.find(sample);
                if (known == opens.end())
                    known = opens.emplace(sample, blueprints.IsSoundSourceOK(sample.c_str())).first;
                if (!known->second)
                    faults.push_back(name + ": sample " + sample + " missing");
            }
        }
        if (!defined)
            faults.push_back(name + ": not defined");
    }
    return faults;
}

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the arguments of a call to one of the game's sound triggers begin,
// or npos.
size_t NextTriggerCall(const std::string& source, size_t from)
{
    static const char* const kTriggers[] = {"TriggerEvent",          "TriggerSound",   "TriggerWorldSound",
                                            "TriggerBureaucracySound", "PlayOrderSound", "PlayEngineSound"};
    // Candidates are each 'T' or 'P' in the text. One preceded by a letter, digit or underscore is
    // inside a longer name, while one after "->", "." or a space can start a call.
    for (size_t at = source.find_first_of("TP", from); at != std::string::npos; at = source.find_first_of("TP", at + 1))
    {
        if (at > 0 && IsNameCharacter(source[at - 1]))
            continue;
        for (const char* trigger : kTriggers)
        {
            // A name counts only when '(' follows it after optional whitespace. So
            // "TriggerEventX(" and the quoted "TriggerEvent" in the test below are passed over.
            if (source.compare(at, std::strlen(trigger), trigger) != 0)
                continue;
            size_t open = at + std::strlen(trigger);
            while (open < source.size() && std::isspace(static_cast<unsigned char>(source[open])))
                ++open;
            if (open < source.size() && source[open] == '(')
                return open + 1;
        }
    }
    return std::string::npos;
}

// The string literals handed to the game's sound triggers, and the line
// each call starts on.
std::vector<std::pair<std::string, int>> TriggeredNames(const std::string& source)
{
    std::vector<std::pair<std::string, int>> names;
    // The next search begins just past this call's '(', so a trigger call nested in the arguments
    // is also found and scanned on its own.
    for (size_t start = NextTriggerCall(source, 0); start != std::string::npos; start = NextTriggerCall(source, start))
    {
        const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + start, '\n'));
        // Depth starts at 1 for the call's own '(' and the walk ends at its matching ')', also
        // taking literals from nested calls such as Foo("Lockdown").
        int depth = 1;
        for (size_t i = start; i < source.size() && depth > 0; ++i)
        {
            if (source[i] == '(')
                ++depth;
            else if (source[i] == ')')
                --depth;
            else if (source[i] == '"')
            {
                // Parentheses inside a literal are skipped along with it, since the walk resumes
                // after the closing quote.
                const size_t close = source.find('"', i + 1);
                if (close == std::string::npos)
                    break;
                names.emplace_back(source.substr(i + 1, close - i - 1), line);
                i = close;
            }
        }
    }
    return names;
}

// The shipped design, and the table of what the game plays beside it.
class PlayedSoundEventsTest : public ShippedSoundsTest
{
};

TEST_F(PlayedSoundEventsTest, EveryEventTheGamePlaysHasASampleThatShips)
{
    const PlayedEvents played = ShippedPlayedEvents();
    ASSERT_FALSE(played.m_sounded.empty());
    for (const std::string& fault : SilentEvents(Blueprints(), played.m_sounded))
        ADD_FAILURE() << fault;
}

TEST_F(PlayedSoundEventsTest, AnUndefinedEventOrAMissingSampleIsReported)
{
    // The shipped design is cleared so only the two events below exist: Door BeginOpen has a
    // sample that cannot be opened, and Prisoner has no FinishWee.
    Blueprints().ClearAll();
    Design(OneEvent("Door", "BeginOpen", "SOUNDNAME no_such_sample\n") +
           OneEvent("Prisoner", "startwee", "SOUNDNAME door_open\n"));
    std::istringstream table("# a comment\nDoor BeginOpen\nPrisoner StartWee\nPrisoner FinishWee\n* Begin\n");
    const PlayedEvents played = ReadPlayedEvents(table);
    EXPECT_EQ(played.m_sounded.size(), 3u);
    // The '#' line adds nothing, and "* Begin" adds only Begin, giving 3 sounded rows and 6 names.
    EXPECT_EQ(played.m_names, (std::set<std::string>{"Door", "BeginOpen", "Prisoner", "StartWee", "FinishWee", "Begin"}));
    EXPECT_EQ(SilentEvents(Blueprints(), played.m_sounded),
              (std::vector<std::string>{"Door BeginOpen: sample no_such_sample missing", "Prisoner FinishWee: not defined"}));
}

TEST(PlayedSoundEvents, EveryNameTheSourceTriggersIsInTheTable)
{
    const PlayedEvents played = ShippedPlayedEvents();
    int calls = 0;
    // Only .cpp and .h files under Source are read; each literal must be a type or an event named
    // anywhere in the table.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HALVORN_SOURCE_ROOT "/Source"))
    {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [name, line] : TriggeredNames(source))
        {
            ++calls;
            EXPECT_TRUE(played.m_names.count(name)) << entry.path().string() << ":" << line << " plays \"" << name << "\"";
        }
    }
    // Guards against a scan that matched nothing and so would pass vacuously.
    EXPECT_GT(calls, 0);
}

TEST(PlayedSoundEvents, TheSourceScanFindsEveryLiteralOfATriggerCall)
{
    const std::string source = "void PlayDoor();\n"
                               "    g_soundSystem->TriggerEvent(\"_World\",\n"
                               "        Foo(\"Lockdown\") ? \"Start\" : \"Stop\", Vector3(x, (y), 0));\n"
                               "    ProfileObject profile(\"TriggerEvent\");\n"
                               "    TriggerSound(event);\n";
    EXPECT_EQ(TriggeredNames(source), (std::vector<std::pair<std::string, int>>{
                                          {"_World", 2}, {"Lockdown", 2}, {"Start", 2}, {"Stop", 2}}));
}

}  // namespace
