// Timed routines as C++20 coroutines.
//
//   Routine Foo::Blink() {
//       co_await Wait(0.5f);     // seconds of game time
//       co_await NextFrame();
//       co_await Other();        // starts Other at once and resumes when it has ended
//   }
//   StartRoutine(Blink());       // runs to its first co_await at once
//
// Routines resume on the main thread in fixed phases of the frame (see Engine::Step).
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/Coroutine.h"

namespace engine {

class Behaviour;
class Scheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, PhysicsStep, Until, Child };

// Scheduler-side record of one running routine; outlives the coroutine frame so handles can ask.
struct RoutineTask {
    std::coroutine_handle<> handle;
    Scheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;      // game clock, for Seconds
    long long frameMark = 0;  // frame in which it suspended
    long long phaseMark = 0;  // end-of-frame / physics-step counter when it suspended
    std::function<bool()> until;
    std::shared_ptr<RoutineTask> child;
    std::weak_ptr<RoutineTask> parent;
    bool running = false;
    bool done = false;
    bool stopped = false;
};

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

    // co_await on a Routine: run it as a child of the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }
    Awaiter operator co_await() & { return Awaiter{release()}; }

private:
    Handle handle_;
};

// A started routine. Empty or finished handles report done().
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}
    bool done() const {
        auto t = task_.lock();
        return !t || t->done || t->stopped;
    }
    std::shared_ptr<RoutineTask> task() const { return task_.lock(); }

    // co_await on a handle: resume once that routine has ended.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineTask> task_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of scaled game time; resumes in the first frame after they have passed (never the same frame).
inline detail::WaitAwaiter Wait(float seconds) {
    return {WaitKind::Seconds, seconds};
}
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame};
}
// After this frame has been rendered.
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame};
}
// After the next fixed physics step.
inline detail::WaitAwaiter PhysicsStep() {
    return {WaitKind::PhysicsStep};
}
// Continues at once if pred already holds, else checks it once per frame.
inline detail::UntilAwaiter Until(std::function<bool()> pred) {
    return {std::move(pred)};
}

// Owns every running routine and resumes them phase by phase.
class Scheduler {
public:
    ~Scheduler();
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(const std::shared_ptr<RoutineTask>& task);
    void StopAll(Behaviour* owner);
    int RunningCount(const Behaviour* owner = nullptr) const;

    // Called when a frame's time is known, before any behaviour runs, so a routine that waits
    // from inside Update measures its wait from this frame.
    void BeginFrame(long long frame, double clock) {
        frame_ = frame;
        clock_ = clock;
    }
    void ResumeUpdatePhase(long long frame, double clock);
    void ResumeEndOfFrame();
    void ResumePhysicsStep();
    void Compact();

    // Used by the awaiters.
    void Suspend(RoutineTask* task, WaitKind kind, float seconds);
    void SuspendUntil(RoutineTask* task, std::function<bool()> pred);
    bool StartChild(RoutineTask* parent, Routine::Handle child);
    void WaitForHandle(RoutineTask* task, std::shared_ptr<RoutineTask> other);
    long long frame() const { return frame_; }

private:
    std::shared_ptr<RoutineTask> adopt(Routine::Handle h, Behaviour* owner);
    // Raw pointers: a task stays in tasks_ while it runs (Compact skips running tasks), and
    // copying shared pointers here cost two atomic operations per routine per frame.
    void Resume(RoutineTask* task);
    void finish(RoutineTask* task);
    void destroyFrame(RoutineTask& task);

    void ended(const RoutineTask& task);
    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    std::unordered_map<const Behaviour*, int> liveByOwner_;  // routines not yet ended, per owner
    long long frame_ = 0;
    double clock_ = 0;
    long long endOfFrameCount_ = 0;
    long long physicsCount_ = 0;
};

}  // namespace engine
