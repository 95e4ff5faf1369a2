/*
 * Builds a tree of ProfiledElement nodes from nested StartProfile and EndProfile calls, with one
 * node per scope name under each parent and m_currentElement as the cursor. A node is timed only
 * while its parent is expanded. Timings gather in the current second until Advance, called once
 * per frame, rolls every node over after more than a second has passed. The optional pipeline
 * drain runs around timed scopes only inside a render section, and only when the window's check
 * box asks for it. Advance also keeps the durations of the latest 1000 frames.
 */
#include "profiler/profiler.h"

#include <strings.h>

#include <cfloat>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"

Profiler* g_profiler = nullptr;

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kMaxFrameTimes = 1000;

Profiler::PipelineDrain s_pipelineDrain = nullptr;

// Leaves stay as they are: only elements with children open.
void ExpandBranches(ProfiledElement* element) {
    SortingHashTable<ProfiledElement*>& children = element->m_children;
    for (int i = 0; i < children.Size(); ++i) {
        if (!children.ValidIndex(i)) continue;
        element->m_isExpanded = true;
        ExpandBranches(children[i]);
    }
}

ProfiledElement* FindElement(ProfiledElement* element, const char* name) {
    // The search is case-insensitive and depth-first, so when a name appears under several parents
    // the first match in tree order wins.
    if (strcasecmp(element->m_name.c_str(), name) == 0) return element;
    for (int i = 0; i < element->m_children.Size(); ++i) {
        if (!element->m_children.ValidIndex(i)) continue;
        if (ProfiledElement* found = FindElement(element->m_children[i], name)) return found;
    }
    return nullptr;
}

}  // namespace

// m_shortest starts at DBL_MAX so that the first End always lowers it.
ProfiledElement::ProfiledElement(const char* name, ProfiledElement* parent)
    : m_shortest(DBL_MAX), m_longest(DBL_MIN), m_name(name), m_parent(parent) {}

ProfiledElement::~ProfiledElement() {
    m_children.EmptyAndDelete();
}

void ProfiledElement::Start() {
    m_callStartTime = GetHighResTime();
}

void ProfiledElement::End() {
    double duration = GetHighResTime() - m_callStartTime;
    m_currentTime += duration;
    ++m_currentNumCalls;
    if (duration > m_longest) m_longest = duration;
    if (duration < m_shortest) m_shortest = duration;
}

void ProfiledElement::Advance() {
    m_historyNumCalls += m_currentNumCalls;
    m_lastTime = m_currentTime;
    m_lastNumCalls = m_currentNumCalls;
    m_historyTime += m_currentTime;
    // Counts roll-overs, so history time divided by this count is an average per second.
    m_historyNumSeconds += 1.0;
    m_currentTime = 0.0;
    m_currentNumCalls = 0;
    for (int i = 0; i < m_children.Size(); ++i)
        if (m_children.ValidIndex(i)) m_children[i]->Advance();
}

void ProfiledElement::ResetHistory() {
    m_historyTime = 0.0;
    m_historyNumSeconds = 0.0;
    m_historyNumCalls = 0;
    m_shortest = DBL_MAX;
    m_longest = DBL_MIN;
    for (int i = 0; i < m_children.Size(); ++i)
        if (m_children.ValidIndex(i)) m_children[i]->ResetHistory();
}

double ProfiledElement::GetMaxChildTime() {
    int first = m_children.BeginOrderedWalk();
    if (first == -1) return 0.0;
    float maxTime = 0.0f;
    for (int i = first; i != -1; i = m_children.NextOrderedIndex()) {
        float time = static_cast<float>(m_children[i]->m_historyTime);
        if (time > maxTime) maxTime = time;
    }
    // Children made since the last roll-over have no history yet.
    double seconds = m_children[first]->m_historyNumSeconds;
    if (seconds <= 0.0) return 0.0;
    // For example, a child with 0.5 s of history over 10 seconds gives 0.05.
    return maxTime / seconds;
}

Profiler::Profiler()
    : m_rootElement(new ProfiledElement("Root", nullptr)), m_endOfSecond(GetHighResTime() + 1.0) {
    // The root must be expanded for top-level scopes to be timed, and StartProfile asserts that it
    // stays so.
    m_rootElement->m_isExpanded = true;
    m_currentElement = m_rootElement;
}

Profiler::~Profiler() {
    delete m_rootElement;
}

void Profiler::Start() {
    if (!g_profiler) g_profiler = new Profiler();
}

void Profiler::Stop() {
    delete g_profiler;
    g_profiler = nullptr;
}

void Profiler::SetPipelineDrain(PipelineDrain drain) {
    s_pipelineDrain = drain;
}

void Profiler::DrainIfAsked() {
    if (m_doGlFinish && m_insideRenderSection && s_pipelineDrain) s_pipelineDrain();
}

void Profiler::StartProfile(const char* name) {
    ProfiledElement* parent = m_currentElement;
    // The node is looked up by name under the current node, so the same name under two different
    // parents makes two separate nodes.
    ProfiledElement* element = parent->m_children.GetData(name, nullptr);
    if (!element) {
        element = new ProfiledElement(name, parent);
        parent->m_children.PutData(name, element);
    }

    AppReleaseAssert(m_rootElement->m_isExpanded, "Profiler root element has been un-expanded");

    if (parent->m_isExpanded) {
        // Draining before Start keeps drawing queued by earlier scopes out of this scope's time.
        DrainIfAsked();
        element->Start();
    }
    // Entered even when untimed, so that the scopes inside find their place.
    m_currentElement = element;
}

void Profiler::EndProfile(const char*) {
    // Returns at the root, so an EndProfile with no matching StartProfile cannot move the cursor
    // above it; the name is not checked.
    if (!m_currentElement || !m_currentElement->m_parent) return;
    if (m_currentElement->m_parent->m_isExpanded) {
        // Draining before End charges this scope's own queued drawing to it.
        DrainIfAsked();
        m_currentElement->End();
    }
    m_currentElement = m_currentElement->m_parent;
}

void Profiler::Advance() {
    double now = GetHighResTime();
    if (now > m_endOfSecond) {
        // Set from now rather than by adding a second, so a long pause gives one roll-over instead
        // of a burst of them.
        m_endOfSecond = now + 1.0;
        m_rootElement->Advance();
    }
    // The first frame records nothing, and a 16.7 ms frame is stored as 16.
    if (m_lastFrameStart >= 0.0)
        m_frameTimes.PutDataAtStart(static_cast<int>(kMillisecondsPerSecond * (now - m_lastFrameStart)));
    while (m_frameTimes.Size() > kMaxFrameTimes) m_frameTimes.RemoveData(kMaxFrameTimes);
    m_lastFrameStart = now;
}

void Profiler::ResetHistory() {
    m_rootElement->ResetHistory();
}

void Profiler::ExpandAll() {
    ExpandBranches(m_rootElement);
}

ProfiledElement* Profiler::LookupElement(const char* name) {
    return FindElement(m_rootElement, name);
}

void Profiler::RenderStarted() {
    m_insideRenderSection = true;
}

void Profiler::RenderEnded() {
    m_insideRenderSection = false;
}

void AppPrintMemoryLeaks(const char*) {}
