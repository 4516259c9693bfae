// DelayedCalls: calls a behaviour asks to run once a moment of game time has come. Each call is a
// function, not a name to look up, so a misspelt target is a compile error; the name stays only to
// say in the log which call failed.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DelayedCalls {
public:
    // Runs `call` in the first RunDue at or after game time `at` (seconds), and never in the run
    // that is going on while it is scheduled.
    void Schedule(std::string name, double at, std::function<void()> call);
    // Drops every call still waiting, and those of a run under way that have not yet run: what
    // they were for no longer holds.
    void CancelAll() {
        pending_.clear();
        ++generation_;
    }
    bool IsPending(std::string_view name) const;
    bool empty() const { return pending_.empty(); }

    // Runs the calls whose time has come by `now`, earliest first (ties in the order scheduled).
    // A call that throws is logged under its name and the others still run.
    void RunDue(double now);

private:
    struct Call {
        std::string name;
        double at;
        std::function<void()> run;
    };
    std::vector<Call> pending_;
    unsigned generation_ = 0;  // counts CancelAll calls
};
