// GameplayController: the launcher's two bubbles, the shot and the flight of shots between the walls.
#include <algorithm>
#include <cmath>

#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/board/ShotPath.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"
#include "game/core/GlobalData.h"
#include "game/gameplay/GameplayController.h"

using engine::Vector3;

// Fills the waiting slot. An id of 0 asks the board for a colour, or takes 1 when there is no
// board. With a shot budget that is used up it returns early and leaves the slot as it was.
void GameplayController::CreateBubbleBullet(int id) {
    const bool counted = _play.gameManager && _play.gameManager->HasShotBudget;
    if (counted && _play.gameManager->RemainBubbleShoot <= 0) return;
    if (!_parts.BubbleTemplate || !_parts.WaitingPosition) return;
    int code = id != 0 ? id : (_play._bubbleBoard ? _play._bubbleBoard->GetRandomColor() : 1);

    Vector3 place = _parts.WaitingPosition->position();
    engine::Transform* t = EffectsPool().Spawn(_parts.BubbleTemplate, place + Vector3(0, -0.2f, 0));
    Bubble* b = t ? t->gameObject()->GetComponent<Bubble>() : nullptr;
    if (!b) return;
    float s = Bubble::BUBBLE_SCALE - 0.06f;
    t->SetLocalScale({s, s, 1});

    _play._waitingBubble = b;
    // The delegate tests this reference before each call and answers 0 once it is empty.
    engine::Ref<GameplayController> self(this);
    b->MotionDelegate(
        [self](Vector3 position, Bubble* bubble) { return self ? self->onBubbleMove(position, bubble) : 0; });
    b->SetBubbleColor(code, 0, 0);
    b->gameObject()->SetTag("flyingbubble");
    // ShootBubble refuses a bubble while this flag is set.
    b->isMoving = true;
    b->moveTo(place, 0.25f, Vector3::zero());
    StartRoutine(wait());
    // The shot is charged when its bubble is made, not when it is fired, and only after the spawn
    // has succeeded. UpdateHUD therefore adds the two launcher slots back: 8 remaining with both
    // slots filled shows as 10.
    if (counted) _play.gameManager->RemainBubbleShoot -= 1;
}

void GameplayController::LoadBubbleBullet() {
    if (!_play._waitingBubble) return;
    _play._loadedBubble = _play._waitingBubble;
    if (_parts.LoadedPosition) _play._loadedBubble->moveTo(_parts.LoadedPosition->position(), 0.3f, {0, 2.5f, 0});
    _play._loadedBubble->ScaleTo({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1}, 0.3f);
    // Emptied before the refill, because CreateBubbleBullet may return early on a spent budget,
    // and the same bubble would then sit in both slots.
    _play._waitingBubble.reset();
    CreateBubbleBullet(0);
    if (_parts._shootArrow) _parts._shootArrow->UpdateDotColor(_play._loadedBubble->ID);
}

namespace {
bool BoardHasCode(const IBubbleBoard::BubbleList& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const engine::Ref<Bubble>& b) { return b && b->ID == id; });
}

// Bombs and rainbow bubbles keep their kind; a colour that has left the board is replaced.
void Recolour(Bubble* b, IBubbleBoard& board, const IBubbleBoard::BubbleList& list) {
    if (BubbleKind::IsLauncherSpecial(b->ID) || BoardHasCode(list, b->ID)) return;
    b->SetBubbleColor(board.GetRandomColor(), 0, 0);
}
}  // namespace

// Replaces launcher colours that the board no longer holds. An empty board leaves both bubbles
// alone, since no colour would match.
void GameplayController::UpdateBulletBubbles() {
    IBubbleBoard* board = _play._bubbleBoard.get();
    const IBubbleBoard::BubbleList* list = board ? board->getBubbleList() : nullptr;
    if (!list || list->empty()) return;
    if (_play._waitingBubble) Recolour(_play._waitingBubble.get(), *board, *list);
    if (!_play._loadedBubble) return;
    Recolour(_play._loadedBubble.get(), *board, *list);
    // Cleared only once a loaded bubble has been checked; the early returns above leave the
    // request standing.
    _play.needUpdateBullet = false;
    if (_parts._shootArrow) _parts._shootArrow->UpdateDotColor(_play._loadedBubble->ID);
}

void GameplayController::UpdateFlyingBubbles() {
    // A copy: a shot that leaves below the bottom takes itself off the list during the walk.
    std::vector<engine::Ref<Bubble>> walk = _play._flyingBubbles;
    for (auto& b : walk)
        if (b) b->UpdateMove();
}

// Takes a point to shoot towards, not a direction: the keys pass the launcher's position plus a
// unit vector, a touch passes its own place.
void GameplayController::ShootBubble(Vector3 pos) {
    Bubble* b = _play._loadedBubble.get();
    // TouchEnded does not look at shootDelay, so this test is what holds back a release that comes
    // too soon after the last shot.
    if (!b || b->isMoving || _play.shootDelay > 0) return;

    Vector3 l = _parts.LoadedPosition ? _parts.LoadedPosition->position() : b->transform()->position();
    // The angle runs from the positive x axis: a point one right and one up of the launcher gives
    // 45 degrees, straight up gives 90.
    if (_parts._shootArrow)
        _parts._shootArrow->transform()->SetEulerZ(std::atan2(pos.y - l.y, pos.x - l.x) * engine::kRad2Deg);
    b->velocity = ShotPath::LaunchVelocity(l, pos, _parts._FlyingSpeedDiv);

    b->isMoving = true;
    b->AttachFire();
    // The flying list takes the bubble before the loaded slot lets it go; UpdateFlyingBubbles
    // moves it from then on.
    _play._flyingBubbles.push_back(b);
    _play.shootDelay = SHOOT_DELAY_TIME;
    _play._loadedBubble.reset();
    AudioClipManager::Play(SoundGame::sfxThrow);
}

engine::Routine GameplayController::ThrowBubble(Vector3 touch) {
    SetState(GlobalData::STATE_CAT_THROW, false);
    AudioClipManager::Play(SoundGame::sfxCatThrow);
    ShootBubble(touch);
    // Back to upright, after ShootBubble has turned the arrow along the shot.
    if (_parts._shootArrow) _parts._shootArrow->transform()->SetEulerZ(90.0f);
    UpdateArrow();
    co_await engine::Wait(0.37f);
    // The game may have ended during the wait, and its state must not be replaced by the standing
    // one.
    if (!gameEnded()) SetState(GlobalData::STATE_CAT_STAND, true);
}

// Callers set bubbleSwapping before starting this. The flag holds off further swaps and shots
// until the wait, as long as both moves, is over.
engine::Routine GameplayController::SwappingBubble() {
    std::swap(_play._loadedBubble, _play._waitingBubble);
    if (_play._waitingBubble && _parts.WaitingPosition)
        _play._waitingBubble->moveTo(_parts.WaitingPosition->position(), 0.2f, {0, 2, 0});
    if (_play._loadedBubble && _parts.LoadedPosition)
        _play._loadedBubble->moveTo(_parts.LoadedPosition->position(), 0.2f, {0, -2, 0});
    if (_parts._shootArrow && _play._loadedBubble) _parts._shootArrow->UpdateDotColor(_play._loadedBubble->ID);
    co_await engine::Wait(0.2f);
    _play.bubbleSwapping = false;
}

// Called through the motion delegate set in CreateBubbleBullet; the wall code goes back to the
// bubble. Leaving below the bottom also takes it off the flying list, which changes nothing if it
// was not there.
int GameplayController::onBubbleMove(Vector3 position, Bubble* b) {
    int code = ShotPath::TestWalls(position, ShotPath::FieldWalls());
    if (code == ShotPath::BELOW)
        std::erase_if(_play._flyingBubbles, [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
    return code;
}
