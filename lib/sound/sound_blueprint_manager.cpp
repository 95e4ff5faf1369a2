/*
 * Loads the effect definitions file and the sounds file into three tables. Effect blueprints sit
 * in slots whose index is their type number. Event blueprints are grouped by object type, and each
 * owns a SoundInstance; sample groups are kept by name. Effects should be loaded first, because
 * each EFFECT in the sounds file is looked up by name in the effect table and dropped when it is
 * not there. Every block reader returns false when the file ends before END, and that stops the
 * whole read. WriteBlueprints rebuilds the sounds text and leaves out fields that are at their
 * read defaults.
 */
#include "sound/sound_blueprint_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "sound/dsp_blueprint.h"
#include "sound/sound_clock.h"
#include "sound/sound_instance.h"
#include "sound/sound_sample_bank.h"
#include "sound/sound_system.h"
#include "sound/sound_system_interface.h"
#include "text/string_utils.h"

namespace
{
constexpr const char* kRule = "# =========================================================\n";
constexpr const char* kNoNextEvent = "empty";
constexpr const char* kNewGroupPattern = "newsamplegroup%d";
constexpr const char* kReportFile = "sounderrors.txt";
constexpr int kMaxNameLength = 255;
constexpr double kMillisecondsPerSecond = 1000.0;

// The comparison ignores case, so "end" and "End" also close a block.
bool IsEnd(const std::string& token)
{
    return stricmp(token, "END") == 0;
}

// The first token, or "" (without the reader's error line) on a blank line.
std::string FirstToken(TextReader& reader)
{
    return reader.TokenAvailable() ? reader.GetNextToken() : std::string();
}

// The next line of a block; at the end of the file the block is cut short
// and reading stops rather than waiting for an END that never comes.
bool NextBlockLine(TextReader& reader, const char* block)
{
    if (reader.ReadLine())
        return true;
    AppDebugOut("SoundSystem WARNING : %s ends inside %s : reading stopped\n", reader.GetFilename().c_str(), block);
    return false;
}

std::string FittedName(const std::string& name, const TextReader& reader)
{
    // 255 characters plus the terminator fill the 256-byte name buffers of effects and parameters.
    // A 300-character name keeps its first 255, and the warning shows only its first 40.
    if (name.size() <= static_cast<size_t>(kMaxNameLength))
        return name;
    AppDebugOut("SoundSystem WARNING : Name '%.40s...' longer than %d characters cut short in %s\n", name.c_str(),
                kMaxNameLength, reader.GetFilename().c_str());
    return name.substr(0, kMaxNameLength);
}

// Sample names are stored in lower case without their extension.
std::string SampleName(const std::string& token, const TextReader& reader)
{
    std::string name = RemoveExtension(FittedName(token, reader));
    return strlwr(name);
}

int ReadClampedType(TextReader& reader, const char* keyword, int count)
{
    // A token that is not a number reads as 0, which is in range, so it passes without a warning.
    const int value = atoi(reader.GetNextToken());
    if (value >= 0 && value < count)
        return value;
    AppDebugOut("SoundSystem WARNING : %s %d out of range 0..%d in %s\n", keyword, value, count - 1,
                reader.GetFilename().c_str());
    // With a count of 4, a 7 becomes 3 and a -2 becomes 0.
    return std::clamp(value, 0, count - 1);
}

// A parameter the file spells wrongly falls back to its keyword's default.
void ReadParameter(TextReader& reader, SoundParameter& parameter, float defaultValue)
{
    if (parameter.Read(&reader))
        return;
    // The failed read may already have changed the parameter, so it is reset before the keyword's
    // default goes into its low output.
    parameter.Reset();
    parameter.m_outputLow = defaultValue;
    parameter.Recalculate(0.0f);
}

// A missing file leaves the game silent, with a line saying so.
std::unique_ptr<TextReader> OpenDataFile(const char* path, const char* verb)
{
    // A missing file system is treated the same as a missing file.
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(path) : nullptr);
    if (reader && reader->IsOpen())
        return reader;
    AppDebugOut("SoundSystem ERROR : Couldn't %s %s\n", verb, path);
    return nullptr;
}

template <class T>
int FirstFreeSlot(DArray<T>& array)
{
    // Gives the first unused slot within the array, or Size() when every slot is used. With slots
    // 0 and 1 taken and slot 2 free, it gives 2.
    for (int i = 0; i < array.Size(); ++i)
        if (!array.ValidIndex(i))
            return i;
    return array.Size();
}
}

SampleGroup::~SampleGroup()
{
    // The names come from newStr and are freed with delete[].
    for (int i = 0; i < m_samples.Size(); ++i)
        delete[] m_samples.GetData(i);
}

void SampleGroup::SetName(const char* name)
{
    // snprintf cuts the name to fit m_name and always adds the terminator.
    std::snprintf(m_name, sizeof(m_name), "%s", name);
}

void SampleGroup::AddSample(const char* sample)
{
    m_samples.PutDataAtEnd(newStr(sample));
}

SoundInstanceBlueprint::SoundInstanceBlueprint(const std::string& eventName, SoundInstance* instance)
    : m_eventName(eventName), m_instance(instance)
{
}

SoundInstanceBlueprint::~SoundInstanceBlueprint()
{
    // Each blueprint owns its instance.
    delete m_instance;
}

SoundEventBlueprint::~SoundEventBlueprint()
{
    m_events.EmptyAndDelete();
}

SoundBlueprintManager::~SoundBlueprintManager()
{
    ClearAll();
}

void SoundBlueprintManager::ClearAll()
{
    // Every pointer handed out by the lookups becomes invalid here.
    m_blueprints.EmptyAndDelete();
    m_dspBlueprints.EmptyAndDelete();
    m_sampleGroups.EmptyAndDelete();
}

// ---------------------------------------------------------------- effects

void SoundBlueprintManager::LoadEffects()
{
    m_dspBlueprints.EmptyAndDelete();
    // After the reset every one of the kNumDspSlots slots is empty, so effects fill slots 0, 1, 2
    // in file order, and the third definition in the file gets type 2.
    m_dspBlueprints.SetSize(kNumDspSlots);
    if (std::unique_ptr<TextReader> reader = OpenDataFile(kEffectsFile, "load"))
        ReadEffects(*reader);
}

void SoundBlueprintManager::ReadEffects(TextReader& reader)
{
    // When this is called directly, the existing definitions stay and new ones take the next free
    // slots.
    if (m_dspBlueprints.Size() < kNumDspSlots)
        m_dspBlueprints.SetSize(kNumDspSlots);
    while (reader.ReadLine())
    {
        if (!reader.TokenAvailable())
            continue;
        // Only the second token, the name, is used, so any keyword starts a definition.
        reader.GetNextToken();  // the keyword
        // False means the file ended inside a definition.
        if (!ReadEffect(reader, FirstToken(reader)))
            return;
    }
}

bool SoundBlueprintManager::ReadEffect(TextReader& reader, const std::string& name)
{
    auto* effect = new DspBlueprint();
    std::snprintf(effect->m_name, sizeof(effect->m_name), "%s", FittedName(name, reader).c_str());
    // The effect is stored before its parameters are read, so a definition that is cut short still
    // exists with the parameters read so far.
    m_dspBlueprints.PutDataAtSlot(effect, FirstFreeSlot(m_dspBlueprints));

    while (NextBlockLine(reader, "an effect definition"))
    {
        const std::string token = FirstToken(reader);
        if (token.empty())
            continue;
        if (IsEnd(token))
            return true;
        // Each definition parameter matches one handle slot. Extra lines are skipped but still
        // scanned for END.
        if (FirstFreeSlot(effect->m_params) >= DspHandle::kNumParams)
        {
            AppDebugOut("SoundSystem WARNING : Effect %s has more than %d parameters; '%s' skipped\n", effect->m_name,
                        DspHandle::kNumParams, token.c_str());
            continue;
        }
        auto* parameter = new DspParameterBlueprint();
        std::snprintf(parameter->m_name, sizeof(parameter->m_name), "%s", FittedName(token, reader).c_str());
        // The rest of a parameter line is its minimum, maximum, default and data type.
        parameter->m_min = atof(reader.GetNextToken());
        parameter->m_max = atof(reader.GetNextToken());
        parameter->m_default = atof(reader.GetNextToken());
        parameter->m_dataType = atoi(reader.GetNextToken());
        if (parameter->m_dataType < 0 || parameter->m_dataType >= DspParameterBlueprint::NumDataTypes)
        {
            AppDebugOut("SoundSystem WARNING : Effect %s parameter %s has unknown data type %d; passed as a float\n",
                        effect->m_name, parameter->m_name, parameter->m_dataType);
            parameter->m_dataType = DspParameterBlueprint::TypeFloat;
        }
        // Parameters take slots in file order, so a parameter's index is its position in the
        // block; both ParseEffect and the writer match values by that index.
        effect->m_params.PutDataAtSlot(parameter, FirstFreeSlot(effect->m_params));
    }
    return false;
}

DspBlueprint* SoundBlueprintManager::GetDspBlueprint(int type) const
{
    // This is also null for the -1 that FindDspBlueprint gives for an unknown name.
    return m_dspBlueprints.ValidIndex(type) ? m_dspBlueprints.GetData(type) : nullptr;
}

int SoundBlueprintManager::FindDspBlueprint(const std::string& name) const
{
    // The search ignores case, and the lowest slot wins when two effects share a name.
    for (int i = 0; i < m_dspBlueprints.Size(); ++i)
        if (m_dspBlueprints.ValidIndex(i) && stricmp(m_dspBlueprints.GetData(i)->m_name, name) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- reading sounds

void SoundBlueprintManager::LoadBlueprints()
{
    // Nothing is cleared first, so reading again adds events to existing object types and appends
    // more sample groups.
    if (std::unique_ptr<TextReader> reader = OpenDataFile(kSoundsFile, "open"))
        ReadBlueprints(*reader);
}

void SoundBlueprintManager::ReadBlueprints(TextReader& reader)
{
    while (reader.ReadLine())
    {
        if (!reader.TokenAvailable())
            continue;
        const std::string keyword = reader.GetNextToken();
        // The block name is the second token; a line that holds only the keyword gives "".
        const std::string name = FirstToken(reader);
        bool complete = true;
        // Lines with any other keyword are skipped one line at a time. A group name from the file
        // is never null, so the numbered default name is not used, and a missing name gives a
        // group named "".
        if (stricmp(keyword, "OBJECT") == 0)
            complete = ReadObject(reader, name);
        else if (stricmp(keyword, "SAMPLEGROUP") == 0)
            complete = ParseSampleGroup(reader, NewSampleGroup(FittedName(name, reader).c_str()));
        // Stopping here leaves everything read so far in the tables.
        if (!complete)
            return;
    }
}

bool SoundBlueprintManager::ReadObject(TextReader& reader, const std::string& objectType)
{
    // A type described twice (in any letter case) gets the later events too.
    if (m_blueprints.GetIndex(objectType.c_str()) != -1)
        AppDebugOut("SoundSystem WARNING : Object %s described twice in %s : events merged\n", objectType.c_str(),
                    reader.GetFilename().c_str());
    // For a new type this makes an empty blueprint; for a repeated type it returns the existing
    // one, so its events are appended.
    SoundEventBlueprint* blueprint = GetBlueprint(objectType.c_str());
    while (NextBlockLine(reader, "an OBJECT block"))
    {
        if (!reader.TokenAvailable())
            continue;
        // Any first word other than END starts an event, and the event name is the second token.
        if (IsEnd(reader.GetNextToken()))
            return true;
        if (!ParseSoundInstanceBlueprint(reader, objectType, blueprint))
            return false;
    }
    return false;
}

bool SoundBlueprintManager::ParseSoundInstanceBlueprint(TextReader& reader, const std::string& objectType,
                                                        SoundEventBlueprint* blueprint)
{
    const std::string eventName = FirstToken(reader);
    auto* instance = new SoundInstance();
    instance->SetEventName(objectType, eventName);
    // The instance is registered before its fields are read, so a block that is cut short still
    // keeps its event.
    blueprint->m_events.PutDataAtEnd(new SoundInstanceBlueprint(eventName, instance));

    while (NextBlockLine(reader, "an EVENT block"))
    {
        const std::string keyword = FirstToken(reader);
        if (IsEnd(keyword))
            return true;
        ParseField(reader, keyword, instance);
        // A NEXTEVENT of "empty" is stored as no next event, which the writer then leaves out.
        if (instance->m_nextEvent == kNoNextEvent)
            instance->m_nextEvent.clear();
    }
    return false;
}

void SoundBlueprintManager::ParseField(TextReader& reader, const std::string& keyword, SoundInstance* instance)
{
    const auto is = [&keyword](const char* name) { return stricmp(keyword, name) == 0; };
    // Each keyword reads its own value tokens, and anything else on the line is ignored. VOLUME
    // falls back to 7 and FREQUENCY to 1, which matches the writer: it leaves out FREQUENCY when
    // it is fixed at 1 and the envelope fields when they are fixed at 0.
    if (is("SOUNDNAME"))
        instance->SetSoundName(SampleName(reader.GetNextToken(), reader).c_str());
    else if (is("SOURCETYPE"))
        instance->m_sourceType = ReadClampedType(reader, "SOURCETYPE", SoundInstance::NumSourceTypes);
    else if (is("POSITIONTYPE"))
        instance->m_positionType = ReadClampedType(reader, "POSITIONTYPE", SoundInstance::NumPositionTypes);
    else if (is("INSTANCETYPE"))
        instance->m_instanceType = ReadClampedType(reader, "INSTANCETYPE", SoundInstance::NumInstanceTypes);
    else if (is("LOOPTYPE"))
        instance->m_loopType = ReadClampedType(reader, "LOOPTYPE", SoundInstance::NumLoopTypes);
    else if (is("MINDISTANCE"))
        instance->m_minDistance = atof(reader.GetNextToken());
    else if (is("VOLUME"))
        ReadParameter(reader, instance->m_volume, 7.0f);
    else if (is("FREQUENCY"))
        ReadParameter(reader, instance->m_freq, 1.0f);
    else if (is("ATTACK"))
        ReadParameter(reader, instance->m_attack, 0.0f);
    else if (is("SUSTAIN"))
        ReadParameter(reader, instance->m_sustain, 0.0f);
    else if (is("RELEASE"))
        ReadParameter(reader, instance->m_release, 0.0f);
    else if (is("LOOPDELAY"))
        ReadParameter(reader, instance->m_loopDelay, 0.0f);
    else if (is("NEXTEVENT"))
        instance->m_nextEvent = reader.GetNextToken();
    else if (is("EFFECT"))
        ParseEffect(reader, instance);
    else
        AppDebugOut("SoundSystem WARNING : Unknown fieldname '%s' found in blueprint file\n", keyword.c_str());
}

bool SoundBlueprintManager::ParseEffect(TextReader& reader, SoundInstance* instance)
{
    const std::string effectName = reader.GetNextToken();
    // The handle is built even for an unknown effect, so the block is still read up to END. Unless
    // it is released into the instance, unique_ptr frees it on return.
    auto handle = std::make_unique<DspHandle>();
    // This is -1 when no definition has the name, which makes the definition below null.
    handle->m_type = FindDspBlueprint(effectName);
    const DspBlueprint* definition = GetDspBlueprint(handle->m_type);
    int numParams = 0;
    bool ended = false;
    while (!ended && NextBlockLine(reader, "an EFFECT block"))
    {
        const std::string parameterName = FirstToken(reader);
        if (IsEnd(parameterName))
        {
            ended = true;
            break;
        }
        if (numParams >= DspHandle::kNumParams)
        {
            AppDebugOut("SoundSystem WARNING : Effect %s of %s has more than %d parameters; '%s' skipped\n",
                        effectName.c_str(), instance->GetEventName().c_str(), DspHandle::kNumParams,
                        parameterName.c_str());
            continue;
        }
        float defaultValue = 0.0f;
        // Each value falls back to the definition's parameter at the same position. Past the
        // definition's last parameter, GetParameter returns null and the default stays 0.
        if (definition)
            definition->GetParameter(numParams, nullptr, nullptr, &defaultValue, nullptr);
        // Values are matched to parameters by their position, not by the name written on the line.
        ReadParameter(reader, handle->m_params[numParams++], defaultValue);
    }

    // An effect nobody defined could never be played or written back.
    if (!definition)
        AppDebugOut("SoundSystem WARNING : Unknown effect '%s' of %s dropped\n", effectName.c_str(),
                    instance->GetEventName().c_str());
    else if (instance->m_dspFX.Size() >= SoundInstance::kMaxDspHandles)
        AppDebugOut("SoundSystem WARNING : %s has more than %d effects; '%s' dropped\n",
                    instance->GetEventName().c_str(), SoundInstance::kMaxDspHandles, effectName.c_str());
    else
        instance->m_dspFX.PutDataAtEnd(handle.release());
    // False when the file ended inside the block.
    return ended;
}

bool SoundBlueprintManager::ParseSampleGroup(TextReader& reader, SampleGroup* group)
{
    while (NextBlockLine(reader, "a SAMPLEGROUP block"))
    {
        const std::string keyword = FirstToken(reader);
        if (IsEnd(keyword))
            return true;
        // The first word is not checked, and the second token is taken as the sample name.
        if (!keyword.empty())
            group->AddSample(SampleName(FirstToken(reader), reader).c_str());
    }
    return false;
}

// ---------------------------------------------------------------- writing sounds

bool SoundBlueprintManager::SaveBlueprints() const
{
    // Returns whatever ReplaceFileContents reports.
    return ReplaceFileContents(kSoundsFile, WriteBlueprints(), "SoundSystem");
}

std::string SoundBlueprintManager::WriteBlueprints() const
{
    // In name order: the table's order follows the order of reading, so a
    // saved design read back would otherwise write another text.
    std::vector<int> types;
    // Object types with no events are left out of the file.
    for (int i = 0; i < m_blueprints.Size(); ++i)
        if (m_blueprints.ValidIndex(i) && m_blueprints[i]->m_events.Size() > 0)
            types.push_back(i);
    // strcmp orders by byte value, so upper-case names sort before lower-case ones: "Tank" comes
    // before "armour".
    std::sort(types.begin(), types.end(),
              [this](int a, int b) { return strcmp(m_blueprints.GetName(a), m_blueprints.GetName(b)) < 0; });
    std::string out;
    for (int i : types)
    {
        out += kRule;
        out += ToString("OBJECT %s\n", m_blueprints.GetName(i));
        const LList<SoundInstanceBlueprint*>& events = m_blueprints[i]->m_events;
        for (int e = 0; e < events.Size(); ++e)
            WriteSoundInstanceBlueprint(out, events.GetData(e));
        out += "END\n\n\n";
    }
    // Sample groups follow all the objects, in table order.
    for (int g = 0; g < m_sampleGroups.Size(); ++g)
    {
        const SampleGroup* group = m_sampleGroups.GetData(g);
        out += kRule;
        out += ToString("SAMPLEGROUP %s\n", group->m_name);
        for (int s = 0; s < group->m_samples.Size(); ++s)
            out += ToString("\tSAMPLE  %s\n", group->m_samples.GetData(s));
        out += "END\n\n\n";
    }
    return out;
}

void SoundBlueprintManager::WriteSoundInstanceBlueprint(std::string& out, const SoundInstanceBlueprint* entry) const
{
    const SoundInstance* instance = entry->m_instance;
    // The minimum distance is written with two decimals, so 1.234 is saved as 1.23 and reads back
    // changed.
    out += ToString("\tEVENT %-20s\n\t\tSOUNDNAME          %s\n\t\tSOURCETYPE         %d\n\t\tPOSITIONTYPE       %d\n"
                    "\t\tINSTANCETYPE       %d\n\t\tLOOPTYPE           %d\n\t\tMINDISTANCE        %2.2f\n",
                    entry->m_eventName.c_str(), instance->m_soundName, instance->m_sourceType,
                    instance->m_positionType, instance->m_instanceType, instance->m_loopType,
                    instance->m_minDistance);

    instance->m_volume.Write(out, "VOLUME", 2);
    // VOLUME is always written, but FREQUENCY only when it is not fixed at 1.
    if (!instance->m_freq.IsFixedValue(1.0f))
        instance->m_freq.Write(out, "FREQUENCY", 2);
    const std::pair<const char*, const SoundParameter*> optional[] = {{"ATTACK", &instance->m_attack},
                                                                      {"SUSTAIN", &instance->m_sustain},
                                                                      {"RELEASE", &instance->m_release},
                                                                      {"LOOPDELAY", &instance->m_loopDelay}};
    // Fields fixed at 0, their read default, are left out.
    for (const auto& [keyword, parameter] : optional)
        if (!parameter->IsFixedValue(0.0f))
            parameter->Write(out, keyword, 2);
    if (!instance->m_nextEvent.empty())
        out += ToString("\t\tNEXTEVENT          %s\n", instance->m_nextEvent.c_str());

    for (int h = 0; h < instance->m_dspFX.Size(); ++h)
    {
        const DspHandle* handle = instance->m_dspFX.GetData(h);
        const DspBlueprint* definition = GetDspBlueprint(handle->m_type);
        if (!definition)
        {
            AppDebugOut("SoundSystem WARNING : Effect type %d of %s has no definition and is not written\n",
                        handle->m_type, instance->GetEventName().c_str());
            continue;
        }
        out += ToString("\t\tEFFECT             %s\n", definition->m_name);
        // Values are written under the definition's parameter names and stop at its last
        // parameter, so a handle value beyond that is not saved.
        for (int p = 0; p < DspHandle::kNumParams; ++p)
        {
            const DspParameterBlueprint* parameter = definition->GetParameter(p, nullptr, nullptr, nullptr, nullptr);
            if (!parameter)
                break;
            handle->m_params[p].Write(out, parameter->m_name, 3);
        }
        out += "\t\tEND\n";
    }
    out += "\tEND\n";
}

// ---------------------------------------------------------------- lookups

SoundEventBlueprint* SoundBlueprintManager::GetBlueprint(const char* objectType)
{
    // Never returns null: an unknown type gets a new empty blueprint.
    const int index = m_blueprints.GetIndex(objectType);
    if (index != -1)
        return m_blueprints[index];
    auto* blueprint = new SoundEventBlueprint();
    m_blueprints.PutData(objectType, blueprint);
    return blueprint;
}

SampleGroup* SoundBlueprintManager::GetSampleGroup(const char* name) const
{
    // The search ignores case, and the group added first wins when names repeat.
    for (int i = 0; i < m_sampleGroups.Size(); ++i)
        if (stricmp(m_sampleGroups.GetData(i)->m_name, name) == 0)
            return m_sampleGroups.GetData(i);
    return nullptr;
}

SampleGroup* SoundBlueprintManager::NewSampleGroup(const char* name)
{
    auto* group = new SampleGroup();
    m_sampleGroups.PutDataAtEnd(group);
    if (name)
    {
        group->SetName(name);
        return group;
    }
    // Tries newsamplegroup1, 2, 3 and so on, and takes the first number that no group uses; with
    // groups 1 and 3 present, the new one becomes newsamplegroup2.
    for (int number = 1;; ++number)
    {
        const std::string candidate = ToString(kNewGroupPattern, number);
        if (!GetSampleGroup(candidate.c_str()))
        {
            group->SetName(candidate.c_str());
            return group;
        }
    }
}

bool SoundBlueprintManager::RenameSampleGroup(const char* oldName, const char* newName)
{
    // The check ignores case, so renaming "boom" to "Boom" is refused, because the group itself is
    // found under the new name.
    if (GetSampleGroup(newName))
        return false;
    SampleGroup* group = GetSampleGroup(oldName);
    // An unknown old name changes nothing but still reports success.
    if (!group)
        return true;
    const std::string previous = group->m_name;
    group->SetName(newName);
    for (int i = 0; i < m_blueprints.Size(); ++i)
    {
        if (!m_blueprints.ValidIndex(i))
            continue;
        const LList<SoundInstanceBlueprint*>& events = m_blueprints[i]->m_events;
        for (int e = 0; e < events.Size(); ++e)
        {
            SoundInstance* instance = events.GetData(e)->m_instance;
            // Only instances that name a group (a source type above Sample) and match the old name
            // exactly, case included, are pointed at the new name.
            if (instance->m_sourceType > SoundInstance::Sample && strcmp(instance->m_soundName, oldName) == 0)
                instance->SetSoundName(newName);
        }
    }
    return true;
}

bool SoundBlueprintManager::IsSampleUsed(const char* sample) const
{
    for (int i = 0; i < m_blueprints.Size(); ++i)
    {
        if (!m_blueprints.ValidIndex(i))
            continue;
        const LList<SoundInstanceBlueprint*>& events = m_blueprints[i]->m_events;
        for (int e = 0; e < events.Size(); ++e)
        {
            const SoundInstance* instance = events.GetData(e)->m_instance;
            // A single-sample instance matches by its own name. Any other instance looks for the
            // sample inside the group it names, and a group that does not exist matches nothing.
            if (instance->m_sourceType == SoundInstance::Sample)
            {
                if (stricmp(instance->m_soundName, sample) == 0)
                    return true;
                continue;
            }
            const SampleGroup* group = GetSampleGroup(instance->m_soundName);
            for (int s = 0; group && s < group->m_samples.Size(); ++s)
                if (stricmp(group->m_samples.GetData(s), sample) == 0)
                    return true;
        }
    }
    return false;
}

bool SoundBlueprintManager::IsSoundSourceOK(const char* sample) const
{
    if (!g_soundSampleBank)
        return false;
    // Loading the sample is the test, and the handle is deleted at once. Without a sound system
    // nothing can hold the sample, so it is discarded as well.
    SoundSampleHandle* handle = g_soundSampleBank->GetSample(sample);
    if (!handle)
        return false;
    delete handle;
    // A sample some sound still reads from stays in the bank.
    if (!g_soundSystem || g_soundSystem->NumInstancesHoldingSample(sample, nullptr) == 0)
        g_soundSampleBank->DiscardSample(sample);
    return true;
}

// ---------------------------------------------------------------- verification

namespace
{
// Every copy of the name leaves the list of unused sample files.
void MarkUsed(LList<std::string>& unused, const char* sample)
{
    // Walking backwards keeps a removal from skipping the next entry. The comparison is exact, but
    // both sides are already lower case.
    for (int i = unused.Size() - 1; i >= 0; --i)
        if (unused.GetData(i) == sample)
            unused.RemoveData(i);
}

bool Contains(const LList<std::string>& list, const std::string& name)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list.GetData(i) == name)
            return true;
    return false;
}
}

void SoundBlueprintManager::LoadtimeVerify()
{
    const double start = SoundClock::Now();
    SoundSystem::Lock lock(g_soundSystem);

    LList<std::string> unused;
    if (g_fileSystem)
    {
        // The listing is not recursive. Each name is lowered and stripped of its extension to
        // match stored sample names, and it stays listed until a check that succeeds removes it.
        std::unique_ptr<LList<std::string>> files(g_fileSystem->ListArchive("data/sounds/", "*", false));
        for (int i = 0; files && i < files->Size(); ++i)
        {
            std::string name = RemoveExtension(files->GetData(i));
            unused.PutDataAtEnd(strlwr(name));
        }
    }

    FILE* report = std::fopen(kReportFile, "w");
    // Without a writable report nothing is checked and nothing is logged.
    if (!report)
        return;
    SoundSystemInterface* game = g_soundSystem ? g_soundSystem->GetInterface() : nullptr;
    LList<std::string> types;
    // Without a game interface the type list stays empty, so every blueprint is reported as unused
    // and game is never used below.
    if (game)
        game->ListObjectTypes(types);

    bool errors = false;
    // Writes one report line per sample. Only samples that load leave the unused list, and any
    // failure marks the run as having errors.
    const auto checkSample = [&](const char* sample, const char* type, const char* event) {
        const bool ok = IsSoundSourceOK(sample);
        std::fprintf(report, "%s (%s:%s) : %s\n", sample, type, event, ok ? "OK" : "FAILED");
        if (ok)
            MarkUsed(unused, sample);
        errors |= !ok;
    };
    for (int i = 0; i < m_blueprints.Size(); ++i)
    {
        if (!m_blueprints.ValidIndex(i))
            continue;
        const char* type = m_blueprints.GetName(i);
        // Blueprints for types the game does not list are not checked, so their samples also show
        // up as unused files.
        if (!Contains(types, type))
        {
            std::fprintf(report, "Found unused blueprint '%s'\n", type);
            continue;
        }
        LList<std::string> events;
        game->ListObjectEvents(events, type);
        const LList<SoundInstanceBlueprint*>& entries = m_blueprints[i]->m_events;
        for (int e = 0; e < entries.Size(); ++e)
        {
            const char* event = entries.GetData(e)->m_eventName.c_str();
            const SoundInstance* instance = entries.GetData(e)->m_instance;
            // An event the game does not list is reported, but its samples are still checked.
            if (!Contains(events, event))
                std::fprintf(report, "Found unused event '%s:%s'\n", type, event);
            if (instance->m_sourceType == SoundInstance::Sample)
            {
                checkSample(instance->m_soundName, type, event);
                continue;
            }
            const SampleGroup* group = GetSampleGroup(instance->m_soundName);
            // A group that does not exist counts as an error.
            if (!group)
            {
                std::fprintf(report, "Sound Group %s does not exist. Referenced by object %s, event %s\n",
                             instance->m_soundName, type, event);
                errors = true;
                continue;
            }
            for (int s = 0; s < group->m_samples.Size(); ++s)
                checkSample(group->m_samples.GetData(s), type, event);
        }
    }
    for (int i = 0; i < unused.Size(); ++i)
        std::fprintf(report, "Unused sound file '%s'\n", unused.GetData(i).c_str());
    std::fclose(report);

    if (errors)
        AppDebugOut("WARNING : Errors found in sounds.txt : refer to %s for details\n", kReportFile);
    // The elapsed SoundClock time is multiplied by 1000: a difference of 0.25 prints 250ms.
    AppDebugOut("SoundSystem VERIFY took %dms\n",
                static_cast<int>((SoundClock::Now() - start) * kMillisecondsPerSecond));
}
