// The engine: owns every object and subsystem and runs one frame in a fixed order:
//   1. input is read; when the platform's window was hidden or shown, OnApplicationPause
//   2. Start of new behaviours, then Update of every active behaviour in execution order
//   3. routines waiting for the next frame, for seconds or for a condition resume
//   4. delayed calls by name run
//   5. tweens advance
//   6. fixed physics steps, each followed by the routines waiting for it
//   7. LateUpdate
//   8. render (every step, or fewer while the scene is idle: SetIdle)
//   9. routines waiting for the end of the frame
//  10. destroyed objects are removed; a requested scene load happens
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/platform/Platform.h"

namespace engine {

class Behaviour;
class Camera;
class GameObject;
class ObjectPool;
class Physics2D;
class Renderer;
class TweenSystem;
class AudioSystem;

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    long long frameCount = 0;
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    double physicsAccumulator = 0;
};

class Engine {
public:
    // Headless when no platform is given.
    explicit Engine(std::unique_ptr<Platform> platform = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // The frame time headless, and of a step given none.
    static constexpr float kFixedStep = 1.0f / 60.0f;
    // Whether a step draws its frame (the render phase). AsDue: when the idle rule below says so.
    // Never: its picture would never be seen (the window draws just the last of the steps it runs
    // at once). Always: idle or not, for the last step of a run whose picture is kept.
    enum class Picture { AsDue, Never, Always };
    void Step(float dt = kFixedStep, Picture picture = Picture::AsDue);
    void RunFrames(int n);

    // A scene that stands nearly still says so, and is drawn less often: while idle, a step's frame
    // is due only once kIdleDrawInterval steps have passed since the last drawn one (otherwise,
    // every step's is). The logic steps at its rate anyway. Whether a step's frame is due is settled
    // as the step begins, so what a scene says during a step holds from the next one, and a loop
    // can sleep until the next drawn step. Unloading the scene ends its idle.
    void SetIdle(bool idle) { idle_ = idle; }
    bool idle() const { return idle_; }
    static constexpr int kIdleDrawInterval = 2;
    // 1 when the next step's frame is due; while idle, how many steps until one is.
    int StepsUntilDrawDue() const { return idle_ ? std::max(1, kIdleDrawInterval - stepsSinceDrawn_) : 1; }

    Platform& platform() { return *platform_; }
    const Platform& platform() const { return *platform_; }
    InputState& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    TweenSystem& tweens() { return *tweens_; }
    Physics2D& physics() { return *physics_; }
    ObjectPool& pool() { return *pool_; }
    AudioSystem& audio() { return *audio_; }
    TimeState& time() { return time_; }
    const RenderFrame& lastFrame() const { return frame_; }
    // The draw list the scene would give now, as the render phase makes it, into `frame`; changes
    // nothing else (the window loop prepares the first frame's pictures from it).
    void BuildFrame(RenderFrame& frame);

    // Input delivered with the next frame, after what the platform reports (input scripts, tests).
    void Inject(const InputEvents::Event& e) { injected_.push_back(e); }
    // Called with every frame's input, from the platform and injected, before the frame uses it
    // (recording a game); `frame` is the number of the frame about to run.
    using InputObserver = std::function<void(long long frame, const InputEvents& events)>;
    void SetInputObserver(InputObserver observer) { inputObserver_ = std::move(observer); }

    // False from the frame that found the window minimized or hidden until it is seen again.
    bool applicationVisible() const { return visible_; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool OpenURL(const std::string& url);

    // Objects made inside a construction scope get Awake/OnEnable when the scope closes,
    // after all their fields are set (scene loads and template instantiation use this).
    struct ConstructionScope {
        ConstructionScope();
        ~ConstructionScope();
    };

    // Internal bookkeeping, called by GameObject, Behaviour, Renderer and Camera.
    GameObject* NewObject(const std::string& name);
    void OnBehaviourAdded(Behaviour* b);
    void Awaken(Behaviour* b);
    void Enable(Behaviour* b);
    void Disable(Behaviour* b);
    void DestroyObject(GameObject* obj, float delay);
    void DestroyBehaviour(Behaviour* b);
    void UnloadScene();
    void AddRenderer(Renderer* r) {
        renderers_.push_back(r);
        TreeChanged();
    }
    void RemoveRenderer(Renderer* r);
    // The hierarchy changed: an object moved to another parent, became active or inactive, or
    // gained a component. The render phase looks again at which renderers can be seen, and the
    // canvases walk their trees again for the drawing order.
    void TreeChanged() { ++treeVersion_; }
    long long treeVersion() const { return treeVersion_; }
    void AddCamera(Camera* c) { cameras_.push_back(c); }
    void RemoveCamera(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    long long NextSequence() { return ++sequence_; }

    // Delayed calls by name.
    void AddInvoke(Behaviour* b, const std::string& name, float delay, std::function<void()> call);
    void CancelInvoke(Behaviour* b, const std::string& name);
    bool IsInvoking(const Behaviour* b, const std::string& name) const;

private:
    void UpdatePhase();
    void RebuildFrameLists();
    void RunInvokes();
    void PhysicsPhase();
    void LateUpdatePhase();
    void RenderPhase();
    void TellApplicationPause(bool paused);
    void Cleanup();
    template <class F>
    void Call(Behaviour* b, const char* what, F&& f);

    std::unique_ptr<Platform> platform_;
    Engine* previous_ = nullptr;
    InputState input_;
    InputEvents events_;
    std::vector<InputEvents::Event> injected_;
    InputObserver inputObserver_;
    TimeState time_;
    Scheduler scheduler_;
    SceneManager scenes_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<ObjectPool> pool_;
    std::unique_ptr<AudioSystem> audio_;
    RenderFrame frame_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;       // sorted by execution order, then creation
    std::vector<Behaviour*> addedBehaviours_;  // joined at the next update phase
    // The same order, only those with their own Update / LateUpdate, and those not yet started.
    std::vector<Behaviour*> updaters_, lateUpdaters_, unstarted_;
    bool listsDirty_ = false;
    std::vector<Renderer*> renderers_;
    // Those on objects active in the hierarchy, in the same order: most of a pool's objects wait
    // inactive, and every frame would visit them all.
    std::vector<Renderer*> shownRenderers_;
    long long treeVersion_ = 0, shownVersion_ = -1;  // shownRenderers_ is of shownVersion_
    bool idle_ = false;
    // Steps begun since the last one that drew (0 from a drawing step's start); at most
    // kIdleDrawInterval, as at first, so that the first step's frame is due.
    int stepsSinceDrawn_ = kIdleDrawInterval;
    std::vector<Camera*> cameras_;
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    struct PendingInvoke {
        Behaviour* owner;
        std::shared_ptr<LifeToken> token;
        std::string name;
        std::function<void()> call;
        double at;
        long long frameMark;
        bool cancelled = false;
    };
    std::vector<PendingInvoke> invokes_;
    int constructionDepth_ = 0;
    std::vector<Ref<Behaviour>> pendingAwake_;
    bool needsCleanup_ = false;
    bool quitRequested_ = false;
    bool visible_ = true;
    long long sequence_ = 0;
};

}  // namespace engine
