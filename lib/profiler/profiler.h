#pragma once

#include <string>

#include "tosser/llist.h"
#include "tosser/sorting_hash_table.h"

// One node of the profile tree: a scope path and its timings, in seconds.
// The profile window reads these figures directly.
class ProfiledElement {
public:
    ProfiledElement(const char* name, ProfiledElement* parent);
    ~ProfiledElement();
    ProfiledElement(const ProfiledElement&) = delete;
    ProfiledElement& operator=(const ProfiledElement&) = delete;

    void Start();
    void End();
    // The once-a-second roll-over, for this node and all below it.
    void Advance();
    void ResetHistory();
    // The largest history time of the children, per second of history.
    double GetMaxChildTime();

    double m_currentTime = 0.0;
    int m_currentNumCalls = 0;
    double m_lastTime = 0.0;
    int m_lastNumCalls = 0;
    double m_historyTime = 0.0;
    double m_historyNumSeconds = 0.0;
    int m_historyNumCalls = 0;
    double m_shortest;
    double m_longest;
    double m_callStartTime = 0.0;
    // Only children of an expanded element are timed.
    bool m_isExpanded = false;
    std::string m_name;
    SortingHashTable<ProfiledElement*> m_children;
    ProfiledElement* m_parent;
};

// The frame profiler; exists only while the profile window is open.
class Profiler {
public:
    // Drains the graphics pipeline so that a scope's time includes its drawing.
    using PipelineDrain = void (*)();

    Profiler();
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    static void Start();
    static void Stop();
    // Set by the renderer; without it timing never drains the pipeline.
    static void SetPipelineDrain(PipelineDrain drain);

    void StartProfile(const char* name);
    void EndProfile(const char* name);
    // Once per frame.
    void Advance();
    void ResetHistory();
    void ExpandAll();
    ProfiledElement* LookupElement(const char* name);
    void RenderStarted();
    void RenderEnded();
    bool IsInsideRender() const { return m_insideRenderSection; }

    ProfiledElement* GetRootElement() { return m_rootElement; }
    ProfiledElement* GetCurrentElement() { return m_currentElement; }
    // Durations of the latest frames in whole milliseconds, newest first.
    const LList<int>& GetFrameTimes() const { return m_frameTimes; }

    // The profile window binds a check box to this.
    bool m_doGlFinish = false;

private:
    void DrainIfAsked();

    bool m_insideRenderSection = false;
    ProfiledElement* m_currentElement;
    ProfiledElement* m_rootElement;
    double m_endOfSecond;
    double m_lastFrameStart = -1.0;
    LList<int> m_frameTimes;
};

extern Profiler* g_profiler;

// Times the enclosing scope while a profiler exists. The name must outlive
// the scope. Inline and copying nothing: sections are opened for every
// person every update, mostly with no profiler running.
class ProfileObject {
public:
    explicit ProfileObject(const char* name) : m_name(name) {
        if (g_profiler) g_profiler->StartProfile(m_name);
    }
    ~ProfileObject() {
        if (g_profiler) g_profiler->EndProfile(m_name);
    }
    ProfileObject(const ProfileObject&) = delete;
    ProfileObject& operator=(const ProfileObject&) = delete;

private:
    const char* m_name;
};

// Marks the drawing of a frame or a picture, so that the profile window's
// "glFinish" box drains the pipeline around the sections timed within and
// their times hold their drawing. Only the outermost of nested ones ends it.
class RenderProfileSection {
public:
    RenderProfileSection() : m_outermost(g_profiler && !g_profiler->IsInsideRender()) {
        if (m_outermost) g_profiler->RenderStarted();
    }
    ~RenderProfileSection() {
        if (m_outermost && g_profiler) g_profiler->RenderEnded();
    }
    RenderProfileSection(const RenderProfileSection&) = delete;
    RenderProfileSection& operator=(const RenderProfileSection&) = delete;

private:
    bool m_outermost;
};

void AppPrintMemoryLeaks(const char* fileName);
