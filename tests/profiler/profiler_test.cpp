/*
 * Tests Profiler and ProfiledElement. SetUp starts the global profiler and TearDown stops it. A
 * ProfileObject scope opens an element under the current one when built and ends it when
 * destroyed, so nested scopes build a tree keyed by name. The tests check that only calls under an
 * expanded parent are timed, how Advance rolls per-second figures into last and history values,
 * and how frame times are recorded. They also cover case-insensitive lookup, ExpandAll, and the
 * pipeline drain hook that is called only while rendering.
 */
#include "profiler/profiler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <thread>

namespace {

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Profiler::Start();
        profiler_ = g_profiler;
        root_ = profiler_->GetRootElement();
    }
    void TearDown() override {
        // The drain hook is set through the class rather than the instance, so TearDown clears it
        // explicitly before stopping.
        Profiler::SetPipelineDrain(nullptr);
        Profiler::Stop();
    }

    // One frame of the game's shape: scope A with B inside.
    void RunFrame() {
        // Locals are destroyed in reverse order, so b ends before a and B closes inside A.
        ProfileObject a("A");
        ProfileObject b("B");
    }

    ProfiledElement* Child(ProfiledElement* parent, const char* name) {
        // GetData returns nullptr for a missing name, which callers then check with ASSERT_NE.
        return parent->m_children.GetData(name, nullptr);
    }

    Profiler* profiler_ = nullptr;
    ProfiledElement* root_ = nullptr;
};

TEST_F(ProfilerTest, StartAndStopManageTheGlobal) {
    ASSERT_NE(g_profiler, nullptr);
    Profiler::Start();
    EXPECT_EQ(g_profiler, profiler_) << "a second Start keeps the running profiler";
    Profiler::Stop();
    EXPECT_EQ(g_profiler, nullptr);
    {
        // This scope runs while no profiler exists; it must not crash and must leave no "Nothing"
        // child after the restart.
        ProfileObject unprofiled("Nothing");
    }
    Profiler::Start();
    EXPECT_EQ(g_profiler->GetRootElement()->m_children.GetIndex("Nothing"), -1);
}

TEST_F(ProfilerTest, ScopesBuildTheTreeAndOnlyExpandedParentsTime) {
    RunFrame();
    ProfiledElement* a = Child(root_, "A");
    ASSERT_NE(a, nullptr);
    ProfiledElement* b = Child(a, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_parent, a);
    EXPECT_EQ(a->m_currentNumCalls, 1);
    EXPECT_EQ(b->m_currentNumCalls, 0) << "A starts collapsed, so B is entered but untimed";
    // Both scopes have ended, so the current element is back at the root.
    EXPECT_EQ(profiler_->GetCurrentElement(), root_);

    // Once A is expanded, B's calls are timed: A reaches 2 calls and B gets its first timed call.
    a->m_isExpanded = true;
    RunFrame();
    EXPECT_EQ(a->m_currentNumCalls, 2);
    EXPECT_EQ(b->m_currentNumCalls, 1);
    EXPECT_GE(b->m_currentTime, 0.0);
    EXPECT_LE(b->m_shortest, b->m_longest);
}

TEST_F(ProfilerTest, NamesDifferingInCaseShareOneElement) {
    {
        ProfileObject upper("Update");
    }
    {
        ProfileObject lower("update");
    }
    // Looking up "UPDATE" finds the element both spellings share, and its name keeps the first
    // spelling seen.
    ProfiledElement* update = Child(root_, "UPDATE");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->m_currentNumCalls, 2);
    EXPECT_EQ(update->m_name, "Update");
}

TEST_F(ProfilerTest, EndWithoutOpenScopeLeavesRootCurrent) {
    // An end with no scope open must leave the current element unchanged.
    profiler_->EndProfile("stray");
    EXPECT_EQ(profiler_->GetCurrentElement(), root_);
    // A scope alive across Start closes on the root and does nothing.
    Profiler::Stop();
    {
        ProfileObject spanning("Spanning");
        Profiler::Start();
    }
    EXPECT_EQ(g_profiler->GetCurrentElement(), g_profiler->GetRootElement());
    // One alive across Stop ends nothing.
    {
        ProfileObject spanning("Spanning");
        Profiler::Stop();
    }
    EXPECT_EQ(g_profiler, nullptr);
}

TEST_F(ProfilerTest, CollapsedRootIsFatal) {
    // The threadsafe style runs the statement in a freshly executed copy of the test binary, not a
    // plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    root_->m_isExpanded = false;
    EXPECT_DEATH(profiler_->StartProfile("A"), "Profiler root element has been un-expanded");
    // The fatal call ran only in the child process, so here the root is expanded again before
    // TearDown.
    root_->m_isExpanded = true;
}

TEST_F(ProfilerTest, FrameTimesKeepTheLatestThousandNewestFirst) {
    profiler_->Advance();
    EXPECT_EQ(profiler_->GetFrameTimes().Size(), 0) << "the first frame has no start to measure from";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The 200 ms sleep makes this frame at least 200 ms long; the next Advance follows at once and
    // records a short frame.
    profiler_->Advance();
    profiler_->Advance();
    const LList<int>& times = profiler_->GetFrameTimes();
    ASSERT_EQ(times.Size(), 2);
    // Newest first: index 0 is the short frame just ended, index 1 the slept one.
    EXPECT_LT(times[0], 200);
    EXPECT_GE(times[1], 200);

    // times is a reference, so it shows the list after 1500 more frames, capped at 1000 entries.
    for (int i = 0; i < 1500; ++i) profiler_->Advance();
    EXPECT_EQ(times.Size(), 1000);
}

TEST_F(ProfilerTest, FramesRollTheTreeOverOnceASecond) {
    RunFrame();
    profiler_->Advance();
    ProfiledElement* a = Child(root_, "A");
    EXPECT_EQ(a->m_historyNumSeconds, 0.0) << "the first second has not ended";
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    // The sleep crosses a one-second boundary, so this Advance rolls the tree over, and the
    // Advance right after does not roll again.
    profiler_->Advance();
    profiler_->Advance();
    EXPECT_EQ(a->m_historyNumSeconds, 1.0) << "one roll-over for the second that ended";
    EXPECT_EQ(a->m_lastNumCalls, 1);
    EXPECT_EQ(a->m_historyNumCalls, 1);
    EXPECT_EQ(a->m_currentNumCalls, 0);
    EXPECT_EQ(root_->m_historyNumSeconds, 1.0);
}

TEST_F(ProfilerTest, RollOverAndHistory) {
    ProfiledElement parent("Parent", nullptr);
    ProfiledElement* child = new ProfiledElement("Child", &parent);
    parent.m_children.PutData("Child", child);
    parent.m_currentTime = 0.5;
    parent.m_currentNumCalls = 3;
    child->m_currentTime = 0.25;
    child->m_currentNumCalls = 2;

    // First roll-over: last and history both take 0.5 s and 3 calls, over 1 second, and the
    // current values reset.
    parent.Advance();
    parent.m_currentTime = 0.1;
    parent.m_currentNumCalls = 1;
    // Second roll-over: last becomes 0.1 s and 1 call, history 0.5+0.1 = 0.6 s and 3+1 = 4 calls,
    // over 2 seconds. The child rolls too, with last 0 and history 0.25.
    parent.Advance();
    EXPECT_DOUBLE_EQ(parent.m_lastTime, 0.1);
    EXPECT_EQ(parent.m_lastNumCalls, 1);
    EXPECT_DOUBLE_EQ(parent.m_historyTime, 0.6);
    EXPECT_EQ(parent.m_historyNumCalls, 4);
    EXPECT_DOUBLE_EQ(parent.m_historyNumSeconds, 2.0);
    EXPECT_EQ(parent.m_currentNumCalls, 0);
    EXPECT_DOUBLE_EQ(child->m_historyTime, 0.25);
    EXPECT_DOUBLE_EQ(child->m_lastTime, 0.0);
    EXPECT_DOUBLE_EQ(child->m_historyNumSeconds, 2.0);

    child->m_shortest = 0.001;
    child->m_longest = 0.002;
    // ResetHistory reaches the child and sets shortest to DBL_MAX and longest to DBL_MIN, the
    // smallest positive double, so the first timed call replaces both.
    parent.ResetHistory();
    EXPECT_EQ(child->m_historyNumCalls, 0);
    EXPECT_DOUBLE_EQ(child->m_historyTime, 0.0);
    EXPECT_EQ(child->m_shortest, DBL_MAX);
    EXPECT_EQ(child->m_longest, DBL_MIN);
    child->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    child->End();
    EXPECT_GT(child->m_shortest, 0.0);
    EXPECT_EQ(child->m_shortest, child->m_longest) << "the first call after a reset is both";
}

TEST_F(ProfilerTest, MaxChildTime) {
    ProfiledElement parent("Parent", nullptr);
    EXPECT_EQ(parent.GetMaxChildTime(), 0.0);

    ProfiledElement* beta = new ProfiledElement("beta", &parent);
    ProfiledElement* alpha = new ProfiledElement("Alpha", &parent);
    parent.m_children.PutData("beta", beta);
    parent.m_children.PutData("Alpha", alpha);
    // Children whose history covers zero seconds give 0 rather than a division by zero.
    EXPECT_EQ(parent.GetMaxChildTime(), 0.0) << "children without history divide by nothing";

    alpha->m_historyTime = 1.0;
    alpha->m_historyNumSeconds = 4.0;
    beta->m_historyTime = 3.0;
    beta->m_historyNumSeconds = 2.0;
    // The largest time over the seconds of the first child by name.
    EXPECT_DOUBLE_EQ(parent.GetMaxChildTime(), 0.75);
}

TEST_F(ProfilerTest, LookupAndExpandAll) {
    RunFrame();
    {
        ProfileObject c("C");
    }
    // Lookup ignores case and searches the whole tree, the root included.
    EXPECT_EQ(profiler_->LookupElement("root"), root_);
    ProfiledElement* b = profiler_->LookupElement("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_name, "B");
    EXPECT_EQ(profiler_->LookupElement("missing"), nullptr);

    // ExpandAll expands only elements that have children.
    profiler_->ExpandAll();
    EXPECT_TRUE(profiler_->LookupElement("A")->m_isExpanded);
    EXPECT_FALSE(b->m_isExpanded) << "leaves are left alone";
    EXPECT_FALSE(profiler_->LookupElement("C")->m_isExpanded);
}

int s_drains = 0;
void CountDrain() {
    ++s_drains;
}

TEST_F(ProfilerTest, PipelineIsDrainedOnlyWhenAskedInsideRender) {
    Profiler::SetPipelineDrain(CountDrain);
    s_drains = 0;
    RunFrame();
    // m_doGlFinish alone drains nothing while no render is in progress.
    profiler_->m_doGlFinish = true;
    RunFrame();
    EXPECT_EQ(s_drains, 0) << "outside render";

    profiler_->RenderStarted();
    RunFrame();
    EXPECT_EQ(s_drains, 2) << "A's start and end; B is untimed";
    profiler_->RenderEnded();
    RunFrame();
    EXPECT_EQ(s_drains, 2);

    // With no hook set, a render frame calls nothing and the count stays at 2.
    Profiler::SetPipelineDrain(nullptr);
    profiler_->RenderStarted();
    RunFrame();
    EXPECT_EQ(s_drains, 2);
}

}  // namespace
