#pragma once

#include <set>
#include <string>

#include "filesys/file_system.h"
#include "sound_fixture.h"
#include "source_paths.h"

// The game's own sound design, read from the repository's data folder the
// way the game reads it at start-up.
class ShippedSoundsTest : public SoundSystemTest
{
protected:
    void SetUp() override
    {
        m_previous = g_fileSystem;
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_fileSystem;
        SoundSystemTest::SetUp();
    }
    void TearDown() override
    {
        SoundSystemTest::TearDown();
        g_fileSystem = m_previous;
    }
    SoundBlueprintManager& Blueprints() { return g_soundSystem->GetBlueprints(); }

    FileSystem m_fileSystem;
    FileSystem* m_previous = nullptr;
};

// The sample names a template can open.
inline std::set<std::string> SamplesOf(SoundBlueprintManager& blueprints, const SoundInstance* sound)
{
    if (sound->m_sourceType == SoundInstance::Sample)
        return {sound->GetSoundName()};
    std::set<std::string> names;
    const SampleGroup* group = blueprints.GetSampleGroup(sound->GetSoundName());
    for (int i = 0; group && i < group->m_samples.Size(); ++i)
        names.insert(group->m_samples.GetData(i));
    return names;
}
