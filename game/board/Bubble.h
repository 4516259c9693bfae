// Bubble: the behaviour on every bubble object (on the board, in the launcher, in flight): its kind,
// grid place, neighbour links, pop-wave bookkeeping, flags and flight velocity.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class IBoardEvents;
class MovingQueue;

class Bubble : public engine::Behaviour {
public:
    // Asked after every flight step with the new world position; answers which wall was reached.
    using MotionDetectionDelegate = std::function<int(engine::Vector3 position, Bubble* b)>;

    engine::Ref<engine::GameObject> ShowingPart;
    engine::Ref<engine::GameObject> AccessoryPart;
    engine::Ref<engine::GameObject> MovingEffect;
    int ID = 0;
    int special = 0;
    int counterID = 0;
    int _positionX = -1;
    int _positionY = -1;
    engine::Ref<Bubble> touchedBubble;
    int KillID = 0;
    int FrostedState = 0;
    bool isThundered = false;
    bool markedToKill = false;
    std::vector<engine::Ref<Bubble>> linkedBubbles;
    engine::Ref<IBoardEvents> events;
    engine::Ref<Bubble> rootDelay;
    int dieDelayCount = 0;
    engine::Ref<MovingQueue> movingQueue;
    bool isMoving = false;
    engine::Vector2 velocity{0, 0};
    bool falling = false;
    bool animStarted = false;
    MotionDetectionDelegate motionDelegate;

    // Write-only property.
    void MotionDelegate(MotionDetectionDelegate d) { motionDelegate = std::move(d); }

    static inline float BUBBLE_RADIUS = 0.47f;
    static inline float BUBBLE_COLLIDE_RADIUS = 0.365f;
    static inline float BUBBLE_SCALE = 0.72f;
    static constexpr float POP_WAIT = 1.0f;
    static constexpr float _killSpeed = 10.0f;

    void Awake() override;
    void Start() override;

    // Kind and look.
    void SetBubbleColor(int id, int special, int animateTouch);
    void SetPartVisible();

    // Life on the board.
    void ResetBubbleProperties();
    void DisconnectBubble(bool isKilled);
    void Defrost(int newID);
    void Deactive();
    // What a bubble must not carry into its next use: its look, its overlay, its grid place and
    // pop-wave fields. Runs however the bubble goes back to the pool.
    void OnDespawn() override;

    // Retirement routines; callers run them on their own object.
    engine::Routine kill();
    engine::Routine drop();
    engine::Routine shootUp(int point);

    // Scripted motion.
    void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
    engine::Routine tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate);
    void ScaleTo(engine::Vector3 destination, float duration);
    engine::Routine ScaleTweenTo(engine::Vector3 destination, float duration);

    // The pop effect, the traps that swallow a shot, and the recoil wave through the board.
    using AnimTable = std::vector<engine::Ref<Bubble>>;
    static constexpr int HIT_ANIM_LIMIT = 30;  // bubbles one recoil wave animates at most
    void EffectBubble(engine::GameObject* obj);
    void SuckIntoSpiral();
    void SuckIntoBlackHole(engine::Vector3 destination);
    void PlayHitAnim(engine::Vector3 newBallPos);
    void PlayHitAnimCorStart(engine::Vector3 newBallPos, float force, const std::shared_ptr<AnimTable>& animTable);
    engine::Routine PlayHitAnimCor(engine::Vector3 newBallPos, float force, std::shared_ptr<AnimTable> animTable);

    // Flight.
    void UpdateMove();
    void AttachFire();
    void UpdateFireRotation();
    void RemoveFire() {}

private:
    // Lets the bird of a dragon bubble out; it flies off and marks the rescue complete.
    void ActiveBird();
    // Takes away the shown part with every overlay under it: pooled parts go back to the pool.
    void ReleaseShowingPart();
    engine::GameObject* MakeOverlay(int code, engine::Vector3 offset, engine::Transform* parent);
};
