/*
 * Runs coroutines as tasks that a Scheduler starts, suspends and resumes. A co_await hands the
 * coroutine's promise to an awaiter, which finds the task through it and has the scheduler record
 * what it waits for; a later pass for that phase sees the wait is over and calls Resume. When a
 * coroutine ends, finish destroys its frame and wakes the parent waiting on it. The task record
 * stays in tasks_ after its frame is gone, until Compact drops it, so raw task pointers stay valid
 * during a pass.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the frame goes on.
    try {
        // Rethrows the exception being handled so that its type can be sorted out below. Once this
        // returns, the coroutine goes to its final suspend point, so Resume sees it as done and a
        // waiting parent carries on without receiving the error.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an error: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an unknown error");
    }
}

// The frame held before is destroyed first. Without the self check, assigning a routine to itself
// would destroy its frame and keep the dead handle.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// Frees a routine that was created but never started; after release() the handle is empty and the
// scheduler owns the frame.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning false resumes the parent at once, which happens when the child ended without waiting.
bool Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineTask* task = parent.promise().task;
    return task->scheduler->StartChild(task, child);
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask* task = h.promise().task;
    task->scheduler->WaitForHandle(task, task_.lock());
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask* task = h.promise().task;
    task->scheduler->Suspend(task, kind, seconds);
}
// await_ready has already tried the predicate, so it was false a moment ago and may now be moved
// into the task.
void UntilAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask* task = h.promise().task;
    task->scheduler->SuspendUntil(task, std::move(pred));
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (auto& t : tasks_) {
        t->stopped = true;
        destroyFrame(*t);
    }
}

// Takes over the frame and links both ways: the task holds the handle, and the promise holds a raw
// pointer by which awaiters find the task.
std::shared_ptr<RoutineTask> Scheduler::adopt(Routine::Handle h, Behaviour* owner) {
    auto task = std::make_shared<RoutineTask>();
    task->handle = h;
    task->scheduler = this;
    task->owner = owner;
    task->frameMark = frame_;
    h.promise().task = task.get();
    tasks_.push_back(task);
    ++liveByOwner_[owner];
    return task;
}

RoutineHandle Scheduler::Start(Routine routine, Behaviour* owner) {
    // Released so that the Routine's destructor does not destroy the frame the task now uses.
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto task = adopt(h, owner);
    Resume(task.get());
    return RoutineHandle(task);
}

void Scheduler::Resume(RoutineTask* task) {
    if (task->stopped || task->done || !task->handle || task->running) return;
    // Cleared before resuming, because the coroutine records its next wait while resume() is still
    // running.
    task->wait = WaitKind::None;
    task->until = nullptr;
    task->running = true;
    task->handle.resume();
    task->running = false;
    // A routine that stopped itself could not have its frame destroyed while executing in it; that
    // is done here, after control has come back.
    if (task->stopped) {
        destroyFrame(*task);
        return;
    }
    if (task->handle.done()) finish(task);
}

void Scheduler::ended(const RoutineTask& task) {
    auto it = liveByOwner_.find(task.owner);
    // The entry goes at zero, so StopAll can tell from the key alone that an owner has nothing
    // left to stop.
    if (it != liveByOwner_.end() && --it->second <= 0) liveByOwner_.erase(it);
}

void Scheduler::finish(RoutineTask* task) {
    task->done = true;
    ended(*task);
    destroyFrame(*task);
    auto parent = task->parent.lock();
    // A parent still running is inside StartChild, which sees the child's end itself and returns
    // false; resuming it here would enter a coroutine that is not suspended.
    if (parent && !parent->stopped && !parent->running && parent->wait == WaitKind::Child &&
        parent->child.get() == task) {
        parent->child.reset();
        Resume(parent.get());
    }
}

void Scheduler::destroyFrame(RoutineTask& task) {
    if (task.running || !task.handle) return;
    auto h = task.handle;
    // Emptied before destroy(), which runs the destructors of the coroutine's locals: if one of
    // them stops this task, no second destroy follows. Compact also takes the empty handle as its
    // sign to drop the record.
    task.handle = nullptr;
    task.until = nullptr;
    h.destroy();
}

void Scheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    if (!task || task->stopped || task->done) return;
    task->stopped = true;
    ended(*task);
    // Stopping goes down to the child but not up: a parent waiting on the stopped task is resumed
    // by the next update phase.
    if (task->child) Stop(task->child);
    destroyFrame(*task);
}

void Scheduler::StopAll(Behaviour* owner) {
    // Most behaviours own no routine: skip the scan (it matters when a scene with many objects unloads).
    if (!liveByOwner_.count(owner)) return;
    // Index loop: stopping never adds tasks, but a copy keeps the shared pointers alive.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto t = tasks_[i];
        if (t->owner == owner) Stop(t);
    }
}

int Scheduler::RunningCount(const Behaviour* owner) const {
    int n = 0;
    for (auto& t : tasks_)
        if (!t->done && !t->stopped && (!owner || t->owner == owner)) ++n;
    return n;
}

void Scheduler::Suspend(RoutineTask* task, WaitKind kind, float seconds) {
    task->wait = kind;
    task->frameMark = frame_;
    // Wait(0.5f) at clock 10.0 gives 10.5.
    task->resumeAt = clock_ + seconds;
    task->phaseMark = kind == WaitKind::EndOfFrame ? endOfFrameCount_ : physicsCount_;
}

void Scheduler::SuspendUntil(RoutineTask* task, std::function<bool()> pred) {
    task->wait = WaitKind::Until;
    task->frameMark = frame_;
    task->until = std::move(pred);
}

// Holds the other task weakly, so waiting does not keep its record alive; a record already gone
// counts as ended.
void Scheduler::WaitForHandle(RoutineTask* task, std::shared_ptr<RoutineTask> other) {
    std::weak_ptr<RoutineTask> w = other;
    SuspendUntil(task, [w] {
        auto t = w.lock();
        return !t || t->done || t->stopped;
    });
}

bool Scheduler::StartChild(RoutineTask* parentTask, Routine::Handle child) {
    std::shared_ptr<RoutineTask> parent;
    for (auto& t : tasks_)
        if (t.get() == parentTask) parent = t;
    // The child gets the parent's owner, so StopAll on that owner reaches both.
    auto task = adopt(child, parentTask->owner);
    task->parent = parent;
    // Set before the child runs, since the child may stop its parent, and Stop must then find the
    // child through this link.
    parentTask->wait = WaitKind::Child;
    parentTask->child = task;
    Resume(task.get());
    if (parentTask->stopped) return true;  // suspend so the stopped parent can be removed
    if (task->done || task->stopped) {
        parentTask->wait = WaitKind::None;
        parentTask->child.reset();
        return false;  // the child ended without waiting: carry on at once
    }
    return true;
}

void Scheduler::ResumeUpdatePhase(long long frame, double clock) {
    frame_ = frame;
    clock_ = clock;
    // Raw task pointers: resuming may start routines that grow tasks_, but never frees a task.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->done || t->stopped || t->running || !t->handle) continue;
        bool ready = false;
        switch (t->wait) {
            case WaitKind::Seconds:
                // The frame test makes even Wait(0) last until a later frame. It also holds back
                // routines started during this pass, which the loop still reaches.
                ready = frame_ > t->frameMark && clock_ >= t->resumeAt;
                break;
            case WaitKind::NextFrame:
                ready = frame_ > t->frameMark;
                break;
            case WaitKind::Until:
                ready = frame_ > t->frameMark && t->until && t->until();
                break;
            case WaitKind::Child:
                // A child that ends normally wakes its parent through finish; only a stopped one
                // has to be noticed here.
                ready = !t->child || t->child->stopped;
                break;
            default:
                break;
        }
        if (ready) {
            // Dropped before resuming, because the routine may await a new child straight away and
            // that link must stay.
            t->child.reset();
            Resume(t);
        }
    }
}

void Scheduler::ResumeEndOfFrame() {
    // Counted up first: a wait made at count 4 is due when this makes it 5, while one made during
    // this pass is marked 5 and waits for the next call.
    ++endOfFrameCount_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->wait == WaitKind::EndOfFrame && t->phaseMark < endOfFrameCount_ && !t->running) Resume(t);
    }
}

void Scheduler::ResumePhysicsStep() {
    ++physicsCount_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->wait == WaitKind::PhysicsStep && t->phaseMark < physicsCount_ && !t->running) Resume(t);
    }
}

void Scheduler::Compact() {
    // Erasing frees records and shifts the rest, so this must not run inside one of the resume
    // passes, which hold raw pointers and an index.
    std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& t) { return !t->handle && !t->running; });
}

}  // namespace engine
