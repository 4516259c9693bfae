// DelayedCalls: the waiting list and the run of the calls that are due.
#include "game/gameplay/DelayedCalls.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

void DelayedCalls::Schedule(std::string name, double at, std::function<void()> call) {
    pending_.push_back({std::move(name), at, std::move(call)});
}

bool DelayedCalls::IsPending(std::string_view name) const {
    return std::any_of(pending_.begin(), pending_.end(), [name](const Call& c) { return c.name == name; });
}

void DelayedCalls::RunDue(double now) {
    if (pending_.empty()) return;
    // Taken off the list before any runs: a call may schedule another or cancel them all.
    std::vector<Call> due;
    std::erase_if(pending_, [&](Call& c) {
        if (c.at > now) return false;
        due.push_back(std::move(c));
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.at < b.at; });
    const unsigned generation = generation_;
    for (Call& c : due) {
        if (generation_ != generation) return;
        try {
            c.run();
        } catch (const std::exception& ex) {
            engine::Debug::LogError("delayed call " + c.name + ": " + ex.what());
        }
    }
}
