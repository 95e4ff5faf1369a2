/*
 * Produces a sound parameter's value each update in one of three ways: a fixed number, a random
 * draw between two bounds, or a game property mapped from an input range to an output range.
 * Recalculate multiplies the result by the output of an optional chained parameter and, unless the
 * value is fixed, smooths toward it. ForceInput applies one input and then holds the output for a
 * while. ReadChained parses the one-line text form, following a CHAIN keyword to the next line,
 * and Write emits the same layout. Link values are indices into the game interface's property
 * list.
 */
#include "sound/sound_parameter.h"

#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "filesys/text_reader.h"
#include "math/random.h"
#include "sound/sound_clock.h"
#include "sound/sound_name_table.h"
#include "sound/sound_system.h"
#include "sound/sound_system_interface.h"
#include "text/string_utils.h"

namespace
{
// Indexed by the parameter type; the static_assert fails the build if the enum's count drifts from
// the table.
constexpr const char* kParameterTypeNames[] = {"TypeFixedValue", "TypeRangedRandom", "TypeLinked"};
static_assert(std::size(kParameterTypeNames) == SoundParameter::NumParameterTypes);
constexpr const char* kUpdateTypeNames[] = {"UpdateConstantly", "UpdateOncePerLoop"};
static_assert(std::size(kUpdateTypeNames) == SoundParameter::NumUpdateTypes);
// Written and returned for a parameter with no link or no game interface.
constexpr const char* kNoLinkName = "Nothing";
constexpr const char* kChainKeyword = "CHAIN";
// A chain this deep is a damaged file, not a sound design.
constexpr int kMaxChainDepth = 16;

SoundSystemInterface* CurrentInterface()
{
    // Null while no sound system exists, so link names and lookups fall back to no link.
    return g_soundSystem ? g_soundSystem->GetInterface() : nullptr;
}

float ReadNumber(TextReader* reader)
{
    // atof turns a token that is not a number into 0 without any warning.
    return atof(reader->GetNextToken());
}
}

SoundParameter::SoundParameter() = default;

SoundParameter::SoundParameter(float value) : m_updateType(UpdateConstantly), m_outputLow(value)
{
}

SoundParameter::~SoundParameter()
{
    // Each parameter owns its chain, so deleting the head frees the whole chain.
    delete m_chain;
}

void SoundParameter::Recalculate(float input)
{
    // After ForceInput every input is ignored for kForceHoldSeconds; the first call after that
    // clears the hold.
    if (m_holdTime >= 0.0)
    {
        if (SoundClock::Now() < m_holdTime + kForceHoldSeconds)
            return;
        m_holdTime = -1.0;
    }
    m_input = input;
    // The chain's last output is used as it stands; this call does not recalculate the chain.
    const float factor = m_chain ? m_chain->m_output : 1.0f;

    switch (m_type)
    {
    case TypeFixedValue:
        // Fixed values skip smoothing and change at once.
        m_output = factor * m_outputLow;
        return;
    case TypeRangedRandom:
        // The draw is scaled to the range and offset by the low bound before the chain factor
        // applies.
        m_target = (SoundClock::Random().frand(m_outputHigh - m_outputLow) + m_outputLow) * factor;
        break;
    case TypeLinked:
        m_target = LinkedValue(input) * factor;
        break;
    default:
        return;
    }
    const float s = GetSmooth();
    // The smoothing value is square-rooted first: smooth 0.25 gives s = 0.5, moving halfway to the
    // target per call, while 0 jumps straight to it.
    m_output = s * m_output + (1.0f - s) * m_target;
}

float SoundParameter::LinkedValue(float input) const
{
    const float a = m_inputLow;
    const float b = m_inputHigh;
    // Clamped at both ends, whichever way round the inputs run.
    if (input <= a && input <= b)
        return a < b ? m_outputLow : m_outputHigh;
    if (input >= a && input >= b)
        return a < b ? m_outputHigh : m_outputLow;
    return m_outputLow + (m_outputHigh - m_outputLow) * (input - a) / (b - a);
}

void SoundParameter::ForceInput(float input)
{
    // Clearing the hold first lets the forced input apply even during an earlier hold, and then a
    // new hold starts.
    m_holdTime = -1.0;
    Recalculate(input);
    m_holdTime = SoundClock::Now();
}

float SoundParameter::GetSmooth() const
{
    return std::sqrt(m_smooth);
}

bool SoundParameter::IsFixedValue(float value) const
{
    // Exact float comparison, so a value read as 0.999 does not match 1.
    return m_type == TypeFixedValue && m_outputLow == value;
}

void SoundParameter::Copy(const SoundParameter* source)
{
    m_type = source->m_type;
    m_link = source->m_link;
    m_updateType = source->m_updateType;
    m_inputLow = source->m_inputLow;
    m_outputLow = source->m_outputLow;
    m_inputHigh = source->m_inputHigh;
    m_outputHigh = source->m_outputHigh;
    m_smooth = source->m_smooth;

    // Copies the chain deeply, so each parameter can free its own. The current input and output
    // are not copied.
    delete m_chain;
    m_chain = nullptr;
    if (source->m_chain)
    {
        m_chain = new SoundParameter();
        m_chain->Copy(source->m_chain);
    }
}

void SoundParameter::Reset()
{
    // Copying a default parameter also drops the chain.
    SoundParameter fresh;
    Copy(&fresh);
}

bool SoundParameter::Read(TextReader* reader)
{
    return ReadChained(reader, 0);
}

bool SoundParameter::ReadChained(TextReader* reader, int depth)
{
    // Skips the keyword token.
    reader->GetNextToken();  // PARAMETER
    const std::string typeName = reader->GetNextToken();
    const int type = GetParameterType(typeName);
    if (type == -1)
    {
        AppDebugOut("SoundParameter WARNING : Unknown parameter type '%s' in %s\n", typeName.c_str(),
                    reader->GetFilename().c_str());
        return false;
    }
    m_type = type;
    // Field layout: a fixed value has one number, a random one has low, high and smoothing, and a
    // linked one has input low, output low, input high, output high, smoothing and a property
    // name.
    switch (type)
    {
    case TypeFixedValue:
        m_outputLow = ReadNumber(reader);
        break;
    case TypeRangedRandom:
        m_outputLow = ReadNumber(reader);
        m_outputHigh = ReadNumber(reader);
        m_smooth = ReadNumber(reader);
        break;
    default:
        m_inputLow = ReadNumber(reader);
        m_outputLow = ReadNumber(reader);
        m_inputHigh = ReadNumber(reader);
        m_outputHigh = ReadNumber(reader);
        m_smooth = ReadNumber(reader);
        // A name the game does not list resolves to kNoLink.
        m_link = GetLinkType(reader->GetNextToken());
        break;
    }
    if (m_smooth < 0.0f || m_smooth > 1.0f)
    {
        AppDebugOut("SoundParameter WARNING : Smoothing %.2f clamped to 0..1 in %s\n", m_smooth,
                    reader->GetFilename().c_str());
        m_smooth = std::clamp(m_smooth, 0.0f, 1.0f);
    }

    const std::string updateName = reader->GetNextToken();
    const int updateType = GetUpdateType(updateName);
    if (updateType == -1)
    {
        AppDebugOut("SoundParameter WARNING : Unknown update type '%s' in %s\n", updateName.c_str(),
                    reader->GetFilename().c_str());
        return false;
    }
    m_updateType = updateType;

    // The old chain is dropped before any new one is read. A failure below returns false, leaving
    // the fields already read in place.
    delete m_chain;
    m_chain = nullptr;
    // The CHAIN keyword is matched without case, and the chained parameter is read from the next
    // line, one level deeper.
    if (reader->TokenAvailable() && stricmp(reader->GetNextToken(), kChainKeyword) == 0)
    {
        if (depth >= kMaxChainDepth || !reader->ReadLine())
        {
            AppDebugOut("SoundParameter WARNING : Chained parameter missing or too deep in %s\n",
                        reader->GetFilename().c_str());
            return false;
        }
        m_chain = new SoundParameter();
        if (!m_chain->ReadChained(reader, depth + 1))
            return false;
    }
    // Gives a first output straight away; a linked parameter maps input 0.
    Recalculate(0.0f);
    return true;
}

void SoundParameter::Write(std::string& out, const char* name, int indent) const
{
    out.append(indent, '\t');
    out += ToString("%-18s PARAMETER %-18s", name, GetParameterTypeName(m_type));
    switch (m_type)
    {
    case TypeFixedValue:
        out += ToString("%8.2f", m_outputLow);
        break;
    case TypeRangedRandom:
        out += ToString("%8.2f %8.2f %8.2f", m_outputLow, m_outputHigh, m_smooth);
        break;
    default:
        out += ToString("%8.2f %8.2f %8.2f %8.2f %8.2f  %s", m_inputLow, m_outputLow, m_inputHigh, m_outputHigh,
                        m_smooth, GetLinkName(m_link).c_str());
        break;
    }
    out += ToString("  %s", GetUpdateTypeName(m_updateType));
    // The chain follows on its own line with a blank name, keeping the columns aligned for the
    // reader.
    out += m_chain ? " CHAIN\n" : "\n";
    if (m_chain)
        m_chain->Write(out, " ", indent);
}

const char* SoundParameter::GetParameterTypeName(int type)
{
    return NameAt(kParameterTypeNames, type);
}

int SoundParameter::GetParameterType(const std::string& name)
{
    return IndexOfName(kParameterTypeNames, name);
}

const char* SoundParameter::GetUpdateTypeName(int updateType)
{
    return NameAt(kUpdateTypeNames, updateType);
}

int SoundParameter::GetUpdateType(const std::string& name)
{
    return IndexOfName(kUpdateTypeNames, name);
}

std::string SoundParameter::GetLinkName(int link)
{
    SoundSystemInterface* game = CurrentInterface();
    if (link == kNoLink || !game)
        return kNoLinkName;
    LList<std::string> properties;
    game->ListProperties(properties);
    // The link is an index into the game's property list as it is now; an index outside that list
    // is written as the no-link name.
    return properties.ValidIndex(link) ? properties.GetData(link) : std::string(kNoLinkName);
}

int SoundParameter::GetLinkType(const std::string& name)
{
    SoundSystemInterface* game = CurrentInterface();
    if (!game)
        return kNoLink;
    LList<std::string> properties;
    game->ListProperties(properties);
    // Exact match on the name; the first matching property wins.
    for (int i = 0; i < properties.Size(); ++i)
        if (properties.GetData(i) == name)
            return i;
    return kNoLink;
}
