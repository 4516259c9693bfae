#include "engine/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Pool.h"
#include "engine/Tween.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine(std::unique_ptr<Platform> platform)
    : platform_(platform ? std::move(platform) : std::make_unique<HeadlessPlatform>()),
      previous_(current),
      tweens_(std::make_unique<TweenSystem>()),
      physics_(std::make_unique<Physics2D>()),
      pool_(std::make_unique<ObjectPool>()),
      audio_(std::make_unique<AudioSystem>()) {
    current = this;
    audio_->SetBackend(platform_->audio());
    // Scenes built before the first frame lay out against the screen they will be shown on.
    Canvas::FollowScreen(platform_->ScreenSize());
}

Engine::~Engine() {
    // Tear down with this engine current, so OnDestroy callbacks can still reach it.
    current = this;
    // By index: an OnDestroy may create objects, which grows the list under the walk (and may move
    // it); what they make is visited and destroyed in its turn.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed_) DestroyObject(objects_[i].get(), 0);
    // Done while the behaviours behind these pointers still exist; clearing objects_ below frees
    // them.
    for (Behaviour* b : behaviours_)
        if (b) scheduler_.StopAll(b);
    pool_->Clear();
    objects_.clear();
    // Has to wait until the objects are gone: a camera's destructor takes itself off the current
    // engine's list.
    current = previous_;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}
bool Engine::HasCurrent() {
    return current != nullptr;
}

Engine::ConstructionScope::ConstructionScope() {
    ++Current().constructionDepth_;
}
Engine::ConstructionScope::~ConstructionScope() {
    Engine& e = Current();
    // Scopes may nest; only the end of the outermost one wakes what was built.
    if (--e.constructionDepth_ > 0) return;
    // Moved out before the loops, so a scope opened inside an Awake collects into a fresh list and
    // does not disturb this one.
    auto pending = std::move(e.pendingAwake_);
    e.pendingAwake_.clear();
    for (auto& b : pending)
        if (b && b->gameObject()->activeInHierarchy()) e.Awaken(b.get());
    // A second pass, so that everything built together has had its Awake before the first OnEnable
    // runs. The list holds Refs, which turn null for what an Awake destroyed.
    for (auto& b : pending)
        if (b && b->gameObject()->activeInHierarchy()) e.Enable(b.get());
}

GameObject* Engine::NewObject(const std::string& name) {
    auto obj = std::make_unique<GameObject>(name);
    obj->scene_ = scenes_.activeScene();
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    return raw;
}

template <class F>
void Engine::Call(Behaviour* b, const char* what, F&& f) {
    // An error inside one callback ends that callback only; the frame goes on.
    try {
        f();
    } catch (const std::exception& ex) {
        Debug::LogError(b->typeName() + "." + what + ": " + ex.what());
    }
}

void Engine::OnBehaviourAdded(Behaviour* b) {
    b->sequence_ = NextSequence();
    // It joins behaviours_ only at the next UpdatePhase, so adding one from a callback leaves the
    // lists being walked alone.
    addedBehaviours_.push_back(b);
    if (constructionDepth_ > 0) {
        pendingAwake_.push_back(b);
        return;
    }
    if (b->gameObject()->activeInHierarchy()) {
        Awaken(b);
        Enable(b);
    }
}

void Engine::Awaken(Behaviour* b) {
    if (b->awoken_ || !b->alive()) return;
    // Set before the call, so an Awake that enables its own behaviour again does not run twice.
    b->awoken_ = true;
    Call(b, "Awake", [b] { b->Awake(); });
}

void Engine::Enable(Behaviour* b) {
    // Repeated calls do nothing: OnEnable runs only after Awake, on an enabled living behaviour,
    // and not again until OnDisable has run.
    if (!b->awoken_ || b->enabledCalled_ || !b->enabled_ || !b->alive()) return;
    b->enabledCalled_ = true;
    Call(b, "OnEnable", [b] { b->OnEnable(); });
}

void Engine::Disable(Behaviour* b) {
    // Keeps the pair matched: no OnDisable without an OnEnable before it.
    if (!b->enabledCalled_) return;
    b->enabledCalled_ = false;
    Call(b, "OnDisable", [b] { b->OnDisable(); });
}

void Engine::DestroyBehaviour(Behaviour* b) {
    if (!b->alive()) return;
    Disable(b);
    if (b->awoken_) Call(b, "OnDestroy", [b] { b->OnDestroy(); });
    // After the callbacks, so that routines and delayed calls started by OnDisable or OnDestroy
    // are ended too. Delayed calls are only marked here; RunInvokes drops them.
    scheduler_.StopAll(b);
    for (auto& inv : invokes_)
        if (inv.owner == b) inv.cancelled = true;
    b->markDestroyed();
    needsCleanup_ = true;
}

void Engine::DestroyObject(GameObject* obj, float delay) {
    if (!obj || obj->destroyed_) return;
    if (delay > 0) {
        // The delay is game time, so it stretches with timeScale.
        delayedDestroys_.push_back({obj, time_.time + delay});
        return;
    }
    // Children first, like a scene graph tear-down; every Ref to them turns null now.
    std::vector<Transform*> children = obj->transform_.children();
    // Walks a copy, so a callback that reparents a child does not upset the loop.
    for (Transform* c : children) DestroyObject(c->gameObject(), 0);
    for (auto& c : obj->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) DestroyBehaviour(b);
    }
    tweens_->Kill(&obj->transform_);
    pool_->Forget(obj);
    obj->markDestroyedTree();
    needsCleanup_ = true;
}

void Engine::UnloadScene() {
    // By index, as in the destructor: objects an OnDestroy makes here belong to the scene that is
    // going, and go with it rather than outlive it.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyed_ || o->transform_.parent()) continue;
        if (!o->persistent_) DestroyObject(o, 0);
    }
    tweens_->Clear();
    Cleanup();
    // Whoever said the scene stood still has gone with it.
    idle_ = false;
}

void Engine::RemoveRenderer(Renderer* r) {
    std::erase(renderers_, r);
    // The list cached by BuildFrame may still hold r, and has to be rebuilt before the next
    // drawing.
    TreeChanged();
}
void Engine::RemoveCamera(Camera* c) {
    std::erase(cameras_, c);
}

bool Engine::OpenURL(const std::string& url) {
    return platform_->OpenURL(url);
}

void Engine::AddInvoke(Behaviour* b, const std::string& name, float delay, std::function<void()> call) {
    invokes_.push_back({b, b->lifeToken(), name, std::move(call), time_.time + delay, time_.frameCount});
}
void Engine::CancelInvoke(Behaviour* b, const std::string& name) {
    for (auto& inv : invokes_)
        if (inv.owner == b && (name.empty() || inv.name == name)) inv.cancelled = true;
}
bool Engine::IsInvoking(const Behaviour* b, const std::string& name) const {
    for (auto& inv : invokes_)
        if (inv.owner == b && !inv.cancelled && (name.empty() || inv.name == name)) return true;
    return false;
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) Step();
}

void Engine::Step(float dt, Picture picture) {
    Engine* saved = current;
    current = this;
    const bool draw = picture == Picture::Always || (picture == Picture::AsDue && StepsUntilDrawDue() == 1);
    stepsSinceDrawn_ = draw ? 0 : std::min(stepsSinceDrawn_ + 1, kIdleDrawInterval);

    // 1. input, read against a canvas of the screen's present shape (a window may have been resized)
    Canvas::FollowScreen(platform_->ScreenSize());
    events_.clear();
    if (!platform_->PollEvents(events_)) quitRequested_ = true;
    events_.events.insert(events_.events.end(), injected_.begin(), injected_.end());
    injected_.clear();
    if (inputObserver_ && !events_.events.empty()) inputObserver_(time_.frameCount + 1, events_);
    input_.BeginFrame(events_);
    if (platform_->visible() != visible_) {
        visible_ = !visible_;
        TellApplicationPause(!visible_);
    }

    // time
    time_.unscaledDeltaTime = std::min(dt, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    ++time_.frameCount;
    scheduler_.BeginFrame(time_.frameCount, time_.time);

    UpdatePhase();                                               // 2
    scheduler_.ResumeUpdatePhase(time_.frameCount, time_.time);  // 3
    RunInvokes();                                                // 4
    tweens_->Advance(time_.deltaTime, time_.unscaledDeltaTime);  // 5
    pool_->Advance(time_.time);
    PhysicsPhase();                                     // 6
    LateUpdatePhase();                                  // 7
    if (draw) RenderPhase();                            // 8
    scheduler_.ResumeEndOfFrame();                      // 9
    for (size_t i = 0; i < delayedDestroys_.size();) {  // 10
        auto& d = delayedDestroys_[i];
        if (!d.obj || time_.time >= d.at) {
            Ref<GameObject> obj = d.obj;
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
            if (obj) DestroyObject(obj.get(), 0);
        } else {
            ++i;
        }
    }
    Cleanup();
    scenes_.ProcessPendingLoads();

    current = saved;
}

void Engine::TellApplicationPause(bool paused) {
    std::vector<Ref<Behaviour>> told;
    for (Behaviour* b : behaviours_)
        if (b && b->started_ && b->isActiveAndEnabled()) told.emplace_back(b);
    // A callback may destroy others: each is asked whether it still exists.
    for (const Ref<Behaviour>& b : told)
        if (b && b->isActiveAndEnabled()) Call(b.get(), "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void Engine::RebuildFrameLists() {
    // Removes the holes Cleanup left. The lists filled below keep the order of behaviours_, and
    // with it the execution order.
    std::erase(behaviours_, nullptr);
    updaters_.clear();
    lateUpdaters_.clear();
    unstarted_.clear();
    for (Behaviour* b : behaviours_) {
        if (b->hasUpdate_) updaters_.push_back(b);
        if (b->hasLateUpdate_) lateUpdaters_.push_back(b);
        if (!b->started_) unstarted_.push_back(b);
    }
    listsDirty_ = false;
}

void Engine::UpdatePhase() {
    if (!addedBehaviours_.empty()) {
        auto before = [](const Behaviour* a, const Behaviour* b) {
            // Equal execution orders fall back on sequence_, the order in which the behaviours
            // were added.
            return a->executionOrder_ != b->executionOrder_ ? a->executionOrder_ < b->executionOrder_
                                                            : a->sequence_ < b->sequence_;
        };
        std::vector<Behaviour*> added = std::move(addedBehaviours_);
        addedBehaviours_.clear();
        std::erase_if(added, [](Behaviour* b) { return !b->alive(); });
        // behaviours_ is already in order, so sorting the newcomers and merging them in is enough.
        std::stable_sort(added.begin(), added.end(), before);
        std::vector<Behaviour*> merged;
        merged.reserve(behaviours_.size() + added.size());
        // Must come before the merge, because the comparison reads through both pointers.
        std::erase(behaviours_, nullptr);
        std::merge(behaviours_.begin(), behaviours_.end(), added.begin(), added.end(), std::back_inserter(merged),
                   before);
        behaviours_ = std::move(merged);
        listsDirty_ = true;
    }
    if (listsDirty_) RebuildFrameLists();
    // Start runs before the first Update, for every behaviour that is active this frame.
    // (Lists are walked by index over this frame's length: callbacks may add behaviours.)
    if (!unstarted_.empty()) {
        size_t pending = unstarted_.size();
        for (size_t i = 0; i < pending; ++i) {
            Behaviour* b = unstarted_[i];
            if (b && !b->started_ && b->isActiveAndEnabled()) {
                // Set before the call: a Start that throws is logged and not tried again, and its
                // updates go on.
                b->started_ = true;
                Call(b, "Start", [b] { b->Start(); });
            }
        }
        // Behaviours that were not active stay listed and start in the first frame that finds them
        // so.
        std::erase_if(unstarted_, [](Behaviour* b) { return !b || b->started_ || !b->alive(); });
    }
    size_t count = updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = updaters_[i];
        // Asked anew for each one, since an earlier callback in this frame may have disabled or
        // destroyed it.
        if (b && b->started_ && b->isActiveAndEnabled()) Call(b, "Update", [b] { b->Update(); });
    }
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    std::vector<PendingInvoke> due;
    std::erase_if(invokes_, [&](const PendingInvoke& inv) {
        if (inv.cancelled || !inv.token->alive) return true;
        if (time_.frameCount > inv.frameMark && time_.time >= inv.at) {
            due.push_back(inv);
            return true;
        }
        return false;
    });
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.at < b.at; });
    for (auto& inv : due) {
        if (!inv.token->alive) continue;
        Behaviour* b = inv.owner;
        Call(b, inv.name.c_str(), inv.call);
    }
}

void Engine::PhysicsPhase() {
    // The remainder carries over: with fixedDeltaTime 0.02, a frame of 0.05 makes two steps and
    // leaves 0.01, and the next one makes three.
    time_.physicsAccumulator += time_.deltaTime;
    // A small tolerance keeps a 1/60 s frame at exactly one 1/60 s step despite rounding.
    while (time_.physicsAccumulator >= time_.fixedDeltaTime - 1e-6) {
        time_.physicsAccumulator -= time_.fixedDeltaTime;
        physics_->Step(time_.fixedDeltaTime);
        // Inside the loop, so waiting routines are resumed once per step: several times in a long
        // frame, not at all in a very short one.
        scheduler_.ResumePhysicsStep();
    }
}

void Engine::LateUpdatePhase() {
    size_t count = lateUpdaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = lateUpdaters_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) Call(b, "LateUpdate", [b] { b->LateUpdate(); });
    }
}

void Engine::RenderPhase() {
    BuildFrame(frame_);
    if (platform_->drawsFrames()) platform_->Render(frame_);
}

void Engine::BuildFrame(RenderFrame& frame) {
    frame.clear();
    if (!platform_->drawsFrames()) return;
    Engine* saved = current;
    current = this;
    frame.canvasSize = CanvasSize();
    if (Camera* cam = Camera::main()) {
        frame.cameraPosition = cam->transform()->position();
        frame.orthographicSize = cam->viewHalfHeight();
        frame.clearColor = cam->backgroundColor;
    }
    if (shownVersion_ != treeVersion_) {
        shownRenderers_.clear();
        for (Renderer* r : renderers_)
            if (r->gameObject()->activeInHierarchy()) shownRenderers_.push_back(r);
        shownVersion_ = treeVersion_;
    }
    // Each renderer lies somewhere else in memory, and no longer in the cache since the last
    // frame: the next few are asked for while this one draws.
    constexpr size_t kAhead = 4;
    const size_t count = shownRenderers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(shownRenderers_[i + kAhead]);
        Renderer* r = shownRenderers_[i];
        // The list holds those on active objects; one destroyed this frame is still in it.
        if (!r->enabled || !r->alive()) continue;
        r->Emit(frame);
    }
    frame.Sort();
    frame.DropCovered();
    current = saved;
}

void Engine::Cleanup() {
    scheduler_.Compact();
    if (!needsCleanup_) return;
    // Cleared first, so a destruction set off while freeing asks for another pass.
    needsCleanup_ = false;
    // What is freed below leaves the tree: nothing may keep a pointer found before.
    TreeChanged();
    for (auto* list : {&behaviours_, &updaters_, &lateUpdaters_, &unstarted_})
        for (auto& b : *list)
            if (b && !b->alive()) {
                // Nulled rather than erased: the phases walk these lists by index, and their null
                // tests skip the hole.
                b = nullptr;
                listsDirty_ = true;
            }
    // These have not reached behaviours_ yet, so the loop above misses them; their pointers must
    // go before the memory does.
    std::erase_if(addedBehaviours_, [](Behaviour* b) { return !b->alive(); });
    std::erase_if(pendingAwake_, [](const Ref<Behaviour>& b) { return !b; });
    // Detach destroyed objects from their living parents, then free them.
    for (auto& o : objects_)
        if (o->destroyed_ && o->transform_.parent() && !o->transform_.parent()->gameObject()->destroyed_)
            o->transform_.SetParent(nullptr, false);
    // Components of living objects that were removed on their own.
    for (auto& o : objects_) {
        // A destroyed object's components are freed together with it below.
        if (o->destroyed_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    }
    // Last, once the lists and the living parents no longer point at these objects.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

}  // namespace engine
