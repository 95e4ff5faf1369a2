#pragma once

#include <string>

#include "tosser/darray.h"
#include "tosser/hash_table.h"
#include "tosser/llist.h"

class DspBlueprint;
class SoundInstance;
class TextReader;

// Named samples of which a sound picks one at random.
class SampleGroup
{
public:
    static constexpr int kNameLength = 256;

    SampleGroup() = default;
    ~SampleGroup();
    SampleGroup(const SampleGroup&) = delete;
    SampleGroup& operator=(const SampleGroup&) = delete;

    void SetName(const char* name);
    void AddSample(const char* sample);

    char m_name[kNameLength] = {};
    // Heap copies, freed with the group.
    LList<char*> m_samples;
};

// One event entry of an object type: its name and the sound it starts.
class SoundInstanceBlueprint
{
public:
    SoundInstanceBlueprint(const std::string& eventName, SoundInstance* instance);
    ~SoundInstanceBlueprint();
    SoundInstanceBlueprint(const SoundInstanceBlueprint&) = delete;
    SoundInstanceBlueprint& operator=(const SoundInstanceBlueprint&) = delete;

    std::string m_eventName;
    // The template every trigger copies; owned.
    SoundInstance* m_instance;
};

// The events of one object type, in file order. Several entries may share an
// event name: a trigger then starts them all.
class SoundEventBlueprint
{
public:
    SoundEventBlueprint() = default;
    ~SoundEventBlueprint();
    SoundEventBlueprint(const SoundEventBlueprint&) = delete;
    SoundEventBlueprint& operator=(const SoundEventBlueprint&) = delete;

    LList<SoundInstanceBlueprint*> m_events;
};

// The sound design: event blueprints by object type, DSP effect definitions
// by type and the sample groups, read from the data files at start-up and
// written back by the sound editor.
class SoundBlueprintManager
{
public:
    static constexpr const char* kSoundsFile = "data/sounds.txt";
    static constexpr const char* kEffectsFile = "data/dsp-effects.txt";
    // The mixer has a slot per effect type; later definitions still load.
    static constexpr int kNumDspSlots = 15;

    SoundBlueprintManager() = default;
    ~SoundBlueprintManager();
    SoundBlueprintManager(const SoundBlueprintManager&) = delete;
    SoundBlueprintManager& operator=(const SoundBlueprintManager&) = delete;

    // Effects first, so that the sounds file can name them.
    void LoadEffects();
    void LoadBlueprints();
    void ReadEffects(TextReader& reader);
    void ReadBlueprints(TextReader& reader);

    // The whole design, replacing the sounds file in one step. False (logged)
    // when it could not be written; the old file then stays.
    bool SaveBlueprints() const;
    std::string WriteBlueprints() const;

    // Never null: an unknown type gets a new empty entry.
    SoundEventBlueprint* GetBlueprint(const char* objectType);
    SampleGroup* GetSampleGroup(const char* name) const;
    // A null name picks the lowest free "newsamplegroup%d".
    SampleGroup* NewSampleGroup(const char* name);
    // False when another group has the new name already.
    bool RenameSampleGroup(const char* oldName, const char* newName);
    bool IsSampleUsed(const char* sample) const;
    bool IsSoundSourceOK(const char* sample) const;
    bool AreBlueprintsModified() const { return false; }
    // Writes "sounderrors.txt": blueprints the game does not declare, missing
    // and unused samples.
    void LoadtimeVerify();
    void ClearAll();

    // Null outside the definitions.
    DspBlueprint* GetDspBlueprint(int type) const;
    // The first definition of that name (any case), or -1.
    int FindDspBlueprint(const std::string& name) const;

    HashTable<SoundEventBlueprint*> m_blueprints;
    DArray<DspBlueprint*> m_dspBlueprints;
    LList<SampleGroup*> m_sampleGroups;

private:
    bool ReadEffect(TextReader& reader, const std::string& name);
    bool ReadObject(TextReader& reader, const std::string& objectType);
    bool ParseSoundInstanceBlueprint(TextReader& reader, const std::string& objectType,
                                     SoundEventBlueprint* blueprint);
    void ParseField(TextReader& reader, const std::string& keyword, SoundInstance* instance);
    bool ParseEffect(TextReader& reader, SoundInstance* instance);
    bool ParseSampleGroup(TextReader& reader, SampleGroup* group);
    void WriteSoundInstanceBlueprint(std::string& out, const SoundInstanceBlueprint* entry) const;
};
