// The delayed calls: when each runs, in what order, what a cancel drops, and what a failing call
// leaves of the rest.
#include "game/gameplay/DelayedCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "engine/Log.h"

namespace {

// Feeds the scheduler made-up clock values, so no real time passes: calls are queued under a name
// and a time, RunDue is handed the current time, and a list or flag written by the callbacks shows
// what ran. The table covers timing and order across one or more runs. The separate tests cover
// what a callback may do while a run is under way: schedule, cancel or throw.
struct Scheduled {
    const char* name;
    double at;
};

struct DueCase {
    const char* name;
    std::vector<Scheduled> calls;
    std::vector<double> runs;        // the times RunDue is called with, in order
    std::vector<std::string> heard;  // the names the calls ran under, in the order they ran
};

class DelayedCallsOrder : public ::testing::TestWithParam<DueCase> {};

TEST_P(DelayedCallsOrder, RunsEachCallOnceWhenItsTimeHasCome) {
    const DueCase& c = GetParam();
    DelayedCalls calls;
    std::vector<std::string> heard;
    // Each callback carries its own copy of the entry, while heard is shared by reference so that
    // they write to one list.
    for (const Scheduled& s : c.calls) calls.Schedule(s.name, s.at, [&heard, s] { heard.push_back(s.name); });
    for (double now : c.runs) calls.RunDue(now);
    EXPECT_EQ(heard, c.heard);
}

// In the last case the run at 0.25 takes a (0.2) and leaves b (0.4) for the run at 0.45.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayedCallsOrder,
    ::testing::Values(DueCase{"not before its time", {{"offer", 0.5}}, {0.1, 0.49}, {}},
                      DueCase{"at its time", {{"offer", 0.5}}, {0.49, 0.5}, {"offer"}},
                      DueCase{"once only", {{"offer", 0.5}}, {0.5, 0.6, 2.0}, {"offer"}},
                      DueCase{"late runs still run it", {{"offer", 0.5}}, {3.0}, {"offer"}},
                      DueCase{"earliest first", {{"late", 0.3}, {"early", 0.2}}, {1.0}, {"early", "late"}},
                      DueCase{"ties keep their order", {{"first", 0.2}, {"second", 0.2}}, {0.2}, {"first", "second"}},
                      DueCase{"each at its own run", {{"b", 0.4}, {"a", 0.2}}, {0.25, 0.45}, {"a", "b"}}),
    casenames::ByName());

// The inner call is already due at 1.0, yet the same run must leave it pending; otherwise a call
// that reschedules itself could keep one run going forever.
TEST(DelayedCalls, ACallScheduledDuringARunWaitsForTheNext) {
    DelayedCalls calls;
    int again = 0;
    calls.Schedule("first", 0.0, [&] { calls.Schedule("again", 0.0, [&] { ++again; }); });
    calls.RunDue(1.0);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(calls.IsPending("again"));
    calls.RunDue(1.0);
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(calls.empty());
}

TEST(DelayedCalls, CancelAllDropsWaitingCallsAndTheRestOfARun) {
    DelayedCalls calls;
    std::vector<std::string> heard;
    calls.Schedule("cancels", 0.1, [&] {
        heard.push_back("cancels");
        calls.CancelAll();
    });
    calls.Schedule("due with it", 0.2, [&] { heard.push_back("due with it"); });
    calls.Schedule("later", 5.0, [&] { heard.push_back("later"); });
    // The first two calls are both due here. The run at 10.0 then proves that "later" was dropped,
    // not merely waiting.
    calls.RunDue(1.0);
    calls.RunDue(10.0);
    EXPECT_EQ(heard, std::vector<std::string>{"cancels"});
    EXPECT_TRUE(calls.empty());
}

TEST(DelayedCalls, AFailingCallIsLoggedByNameAndTheOthersRun) {
    engine::LogCapture log;
    DelayedCalls calls;
    bool ran = false;
    calls.Schedule("OpenOutOfBubble", 0.1, [] { throw std::runtime_error("no dialog"); });
    calls.Schedule("next", 0.2, [&] { ran = true; });
    // The exception must stay inside RunDue: if it came out, "next" would not run and the test
    // would fail.
    calls.RunDue(1.0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.contains("OpenOutOfBubble")) << "the log names the call that failed";
    EXPECT_TRUE(log.contains("no dialog"));
}

}  // namespace
