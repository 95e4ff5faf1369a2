/*
 * Keeps the user's settings in one global object and moves them to and from a text file in the
 * save folder. The constructor pairs each saved member with a key in m_registry, then applies
 * defaults. Load reads the file into a Directory, has the registry copy values into the members,
 * then replaces out-of-range numbers. Save goes the other way and swaps the file in whole.
 * m_versionMutex is held whenever the registry touches the members, because another thread may set
 * the last known version.
 */
#include "preferences.h"

#include <climits>
#include <cstdio>
#include <sstream>

#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"
#include "tosser/directory.h"

// Built during static initialisation, before main runs.
Preferences g_preferences;

namespace {

constexpr const char* kFilename = "preferences.txt";
constexpr const char* kDefaultLastKnownVersion = "none";

constexpr int kDefaultSoundMixFrequencyHz = 22050;
constexpr int kMaxSoundVolume = 255;
constexpr int kDefaultAutoSaveTimerMinutes = 10;
constexpr int kDefaultTimeLapseInterval = 1;
constexpr int kDefaultTimeLapseFPSNumerator = 24;
constexpr int kDefaultTimeLapseFPSDenominator = 1;
// The top of the video encoder's quality scale.
constexpr int kMaxTimeLapseQuality = 63;

}  // namespace

Preferences::Preferences()
{
    // Each key is paired with its member's address, which is how the registry's Read and Write
    // reach the fields. Members not registered here, such as m_renderScale and m_safeMode, never
    // reach the file.
    m_registry.RegisterCategory("Screen");
    m_registry.RegisterData("ScreenW", &m_screenW, true);
    m_registry.RegisterData("ScreenH", &m_screenH, true);
    m_registry.RegisterData("ScreenWindowed", &m_screenWindowed, true);
    m_registry.RegisterData("ScreenMultiSampled", &m_screenMultiSampled);
    m_registry.RegisterData("ScreenSuperSampled", &m_screenSuperSampled);

    m_registry.RegisterCategory("Sound");
    m_registry.RegisterData("SoundMixFrequency", &m_soundMixFrequency);
    m_registry.RegisterData("SoundVolume", &m_soundVolume);
    m_registry.RegisterData("SoundSwapStereo", &m_soundSwapStereo);
    m_registry.RegisterData("SoundEnableDsp", &m_soundEnableDsp);
    m_registry.RegisterData("RenderRooms", &m_renderRooms);
    m_registry.RegisterData("RecentMap", &m_recentMap);
    m_registry.RegisterData("FirstTime", &m_firstTime);
    m_registry.RegisterData("AutoSaveTimer", &m_autoSaveTimer);
    m_registry.RegisterData("HardwareCompat", &m_hardwareCompat);
    m_registry.RegisterData("LastKnownVersion", &m_lastKnownVersion);
    m_registry.RegisterData("TimeLapseCamera", &m_timeLapseCamera);
    m_registry.RegisterData("TimeLapseInterval", &m_timeLapseInterval);
    m_registry.RegisterData("TimeLapseFPSNumerator", &m_timeLapseFPSNumerator);
    m_registry.RegisterData("TimeLapseFPSDenominator", &m_timeLapseFPSDenominator);
    m_registry.RegisterData("TimeLapseQuality", &m_timeLapseQuality);
    m_registry.RegisterData("MotdHost", &m_motdHost);

    SetDefaults();
}

void Preferences::SetDefaults()
{
    m_screenW = 0;
    m_screenH = 0;
    m_screenWindowed = false;
    m_screenMultiSampled = false;
    m_screenSuperSampled = false;
    m_soundMixFrequency = kDefaultSoundMixFrequencyHz;
    m_soundVolume = kMaxSoundVolume;
    m_soundSwapStereo = false;
    m_soundEnableDsp = true;
    m_renderRooms = true;
    m_recentMap.clear();
    m_firstTime = true;
    m_autoSaveTimer = kDefaultAutoSaveTimerMinutes;
    m_hardwareCompat = 0;
    // This goes through the setter, so the version is written under m_versionMutex even here.
    SetLastKnownVersion(kDefaultLastKnownVersion);
    m_timeLapseCamera = 0;
    m_timeLapseInterval = kDefaultTimeLapseInterval;
    m_timeLapseFPSNumerator = kDefaultTimeLapseFPSNumerator;
    m_timeLapseFPSDenominator = kDefaultTimeLapseFPSDenominator;
    m_timeLapseQuality = kMaxTimeLapseQuality;
    m_motdHost.clear();

    // Unsaved settings are reset too; m_dirty is left as it is.
    m_renderScale = 1.0f;
    m_safeMode = false;
}

std::string Preferences::GetPath()
{
    return GetAppSaveFolder() + kFilename;
}

bool Preferences::Load()
{
    std::string path = GetPath();
    AppDebugOut("Loading Preferences from %s\n", path.c_str());
    if (!DoesFileExist(path))
    {
        // Without a file nothing is read, and every setting keeps its current value.
        AppDebugOut("Failed to find %s\n", path.c_str());
        return false;
    }

    TextFileReader reader(path);
    Directory directory;
    directory.ReadPlaintext(&reader);

    // The lock is held across Read and the range check, since Read writes m_lastKnownVersion while
    // the version-report thread may call SetLastKnownVersion.
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_registry.Read(&directory);
    ReplaceOutOfRange();
    m_registry.DebugPrint();
    return true;
}

// A hand-edited or damaged file must not leave a divisor at zero or a timer
// that fires every frame: such values fall back to their defaults.
void Preferences::ReplaceOutOfRange()
{
    // There is one row per bounded integer setting. Booleans, strings and m_hardwareCompat are not
    // checked.
    struct Range
    {
        const char* key;
        int Preferences::*field;
        int min;
        int max;
        int fallback;
    };
    // For example, a TimeLapseFPSDenominator of 0 becomes 1, a SoundVolume of 300 becomes 255, and
    // a TimeLapseQuality of -1 becomes 63, each with a warning naming the key.
    static const Range s_ranges[] = {
        {"ScreenW", &Preferences::m_screenW, 0, INT_MAX, 0},
        {"ScreenH", &Preferences::m_screenH, 0, INT_MAX, 0},
        {"SoundMixFrequency", &Preferences::m_soundMixFrequency, 1, INT_MAX, kDefaultSoundMixFrequencyHz},
        {"SoundVolume", &Preferences::m_soundVolume, 0, kMaxSoundVolume, kMaxSoundVolume},
        {"AutoSaveTimer", &Preferences::m_autoSaveTimer, 1, INT_MAX, kDefaultAutoSaveTimerMinutes},
        {"TimeLapseCamera", &Preferences::m_timeLapseCamera, 0, INT_MAX, 0},
        {"TimeLapseInterval", &Preferences::m_timeLapseInterval, 1, INT_MAX, kDefaultTimeLapseInterval},
        {"TimeLapseFPSNumerator", &Preferences::m_timeLapseFPSNumerator, 1, INT_MAX, kDefaultTimeLapseFPSNumerator},
        {"TimeLapseFPSDenominator", &Preferences::m_timeLapseFPSDenominator, 1, INT_MAX,
         kDefaultTimeLapseFPSDenominator},
        {"TimeLapseQuality", &Preferences::m_timeLapseQuality, 0, kMaxTimeLapseQuality, kMaxTimeLapseQuality},
    };
    for (const Range& range : s_ranges)
    {
        // This is a reference through the member pointer, so the fallback is written into this
        // object's own field.
        int& value = this->*range.field;
        if (value < range.min || value > range.max)
        {
            AppDebugOut("Preferences WARNING : %s value %d is out of range, using %d\n", range.key, value,
                        range.fallback);
            value = range.fallback;
        }
    }
}

bool Preferences::Save()
{
    std::string path = GetPath();
    AppDebugOut("Saving Preferences to %s\n", path.c_str());

    Directory directory;
    {
        // The lock covers only the copy into the Directory. Formatting and writing the file happen
        // after it is released, so the other thread waits only for the copy.
        std::lock_guard<std::mutex> lock(m_versionMutex);
        m_registry.Write(&directory, false);
    }

    // Written beside the old file and renamed over it, so a failed write never
    // leaves the player with half a preferences file.
    std::ostringstream text;
    directory.WritePlainText(text, -1, true);
    // A failed replace returns false before the success line, and the previous file stays in
    // place.
    if (!ReplaceFileContents(path, text.view(), "Preferences"))
        return false;
    AppDebugOut("Save successful!\n");
    return true;
}

void Preferences::SetLastKnownVersion(const std::string& version)
{
    std::lock_guard<std::mutex> lock(m_versionMutex);
    m_lastKnownVersion = version;
}

std::string Preferences::GetLastKnownVersion() const
{
    // Returns a copy taken under the lock, so the caller never sees a string the other thread is
    // partway through changing.
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return m_lastKnownVersion;
}
