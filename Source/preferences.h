#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "data_registry.h"

// The user's settings, kept in "preferences.txt" in the save folder. Other
// code reads and sets the fields directly and raises m_dirty when it changes
// a saved one, so the main loop knows to save.
class Preferences
{
public:
    Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void SetDefaults();
    // False when there is no file; the settings then keep their values.
    bool Load();
    // False, with the reason logged, when the file could not be written; the
    // previous file is then left as it was.
    bool Save();

    // The version-report thread sets this while the main thread may be saving.
    void SetLastKnownVersion(const std::string& version);
    std::string GetLastKnownVersion() const;

    static std::string GetPath();

    // Saved. Zero until SetDefaults, so a local Preferences never holds
    // indeterminate values when the registry copies them.
    int m_screenW = 0;
    int m_screenH = 0;
    bool m_screenWindowed = false;
    bool m_screenMultiSampled = false;
    bool m_screenSuperSampled = false;
    int m_soundMixFrequency = 0;
    int m_soundVolume = 0;
    bool m_soundSwapStereo = false;
    bool m_soundEnableDsp = false;
    bool m_renderRooms = false;
    std::string m_recentMap;
    bool m_firstTime = false;
    int m_autoSaveTimer = 0;
    int m_hardwareCompat = 0;
    int m_timeLapseCamera = 0;
    int m_timeLapseInterval = 0;
    int m_timeLapseFPSNumerator = 0;
    int m_timeLapseFPSDenominator = 0;
    int m_timeLapseQuality = 0;
    // The message server as "host" or "host:port"; empty sends nothing.
    std::string m_motdHost;

    // Not saved
    float m_renderScale = 0.0f;
    bool m_safeMode = false;
    std::atomic<bool> m_dirty{false};

private:
    void ReplaceOutOfRange();

    mutable std::mutex m_versionMutex;
    std::string m_lastKnownVersion;
    DataRegistry m_registry;
};

extern Preferences g_preferences;
