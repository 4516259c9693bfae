// BubbleBoard: shots reaching the board. The contact test (shared with the aiming line), popping
// the see-through bubbles a shot passes, snapping a shot into a free cell, and the checks a landed
// shot makes on its neighbours: the monster and black-hole traps and the specials it sets off.
#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/SkeletonAnimation.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/board/ShotPath.h"
#include "game/core/BubbleKinds.h"
#include "game/core/EffectsPool.h"

using engine::Vector3;

namespace {

void Erase(IBubbleBoard::BubbleList& list, const Bubble* b) {
    auto it = std::find_if(list.begin(), list.end(), [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
    if (it != list.end()) list.erase(it);
}

// Positions of board bubbles relative to a query point. Bubbles hang under the board, which in
// play is only ever moved, never turned or scaled: then the test runs in the board's own space and
// needs no matrix per bubble. Anything else goes through the bubble's world position.
class Offsets {
public:
    Offsets(const engine::Transform* board, Vector3 pos) : board_(board), pos_(pos) {
        engine::Transform::Matrix m = board->localToWorld();
        plain_ = m.m[0] == 1 && m.m[1] == 0 && m.m[4] == 0 && m.m[5] == 1;
        local_ = {pos.x - m.m[12], pos.y - m.m[13], 0};
    }
    // |dx|, |dy| between the bubble and the query point.
    void Of(const Bubble* b, float& dx, float& dy) const {
        const engine::Transform& t = b->gameObject()->transform();
        if (plain_ && t.parent() == board_) {
            Vector3 p = t.localPosition();
            dx = std::fabs(p.x - local_.x);
            dy = std::fabs(p.y - local_.y);
        } else {
            Vector3 p = t.position();
            dx = std::fabs(p.x - pos_.x);
            dy = std::fabs(p.y - pos_.y);
        }
    }

private:
    const engine::Transform* board_;
    Vector3 pos_, local_;
    bool plain_ = false;
};

}  // namespace

void BubbleBoard::UpdateFlyingBubble() {
    IBoardEvents* play = _events.get();
    if (!play) return;
    const float r = Bubble::BUBBLE_RADIUS;
    const float boardY = transform()->position().y;
    // A copy: landing takes the shot out of the controller's list.
    std::vector<engine::Ref<Bubble>> shots = play->ShotsInFlight();
    for (auto& ref : shots) {
        Bubble* shot = ref.get();
        if (!shot) continue;
        Vector3 p = shot->transform()->position();
        if (p.y < lowestBubblePos - r) continue;
        if (p.y > boardY || MeetAnyBubble(p, true, shot)) {
            AddFlyingBubble(shot);
            return;
        }
    }
}

bool BubbleBoard::MeetAnyBubble(Vector3 pos, bool transparentCheck, Bubble* root) {
    const float c = Bubble::BUBBLE_COLLIDE_RADIUS;
    if (pos.y < lowestBubblePos - ShotPath::ReachBelow(c, reduceY)) return false;

    const Offsets offsets(transform(), pos);
    std::vector<Bubble*> passed;
    bool met = false;
    for (size_t i = 0; i < _bubbleList.size(); ++i) {
        Bubble* b = _bubbleList[i].get();
        if (!b) continue;
        float dx, dy;
        offsets.Of(b, dx, dy);
        if (!ShotPath::InReach(dx, dy, c, reduceY)) continue;
        if (!transparentCheck || !BubbleKind::IsSeeThrough(b->ID)) {
            if (!met && root) root->touchedBubble = b;
            met = true;
            // The aiming line only needs the first contact. A shot walks on: a see-through bubble
            // it touches in the same step as a solid one would otherwise be left in the cell the
            // shot is about to take.
            if (!transparentCheck) break;
            continue;
        }
        passed.push_back(b);
        CollideKill(b);
    }
    for (Bubble* b : passed) Erase(_bubbleList, b);
    return met;
}

void BubbleBoard::CollideKill(Bubble* b) {
    Erase(_nextProcessList, b);
    b->DisconnectBubble(true);
    StartRoutine(b->kill());
    needUpdateDrop = true;
}

void BubbleBoard::LocalToCell(Vector3 local, int& column, int& row) const {
    ShotPath::LocalToCell(local, Bubble::BUBBLE_RADIUS, reduceY, startsWithLeft(), column, row);
}

void BubbleBoard::AddFlyingBubble(Bubble* root) {
    if (!root) return;
    if (IBoardEvents* play = _events.get()) play->ShotLanded(root);
    root->isMoving = false;
    root->gameObject()->SetTag("bubble");
    if (root->MovingEffect) {
        EffectsPool().Despawn(root->MovingEffect.get());
        root->MovingEffect.reset();
    }

    engine::Transform* t = root->transform();
    t->SetParent(transform(), true);
    Vector3 step(root->velocity.x / 10.0f, root->velocity.y / 10.0f, 0);

    int f = 0, d = 0;
    LocalToCell(t->localPosition(), f, d);
    const ShotPath::Walls walls = ShotPath::FieldWalls();
    for (int guard = 0; CellTakenForLanding(f, d) && guard < ShotPath::STEP_BACK_LIMIT; ++guard) {
        Vector3 p = t->position();
        ShotPath::StepBack(p, step, walls);
        t->SetPosition(p);
        LocalToCell(t->localPosition(), f, d);
    }

    // See-through bubbles do not block the search, so the cell found may still hold one the shot
    // never touched in flight (a back-step can reach it): the shot pops it as it settles there,
    // for no two bubbles may share a cell.
    std::vector<Bubble*> underneath;
    for (auto& ref : _bubbleList)
        if (Bubble* b = ref.get(); b && b->_positionX == f && b->_positionY == d && BubbleKind::IsSeeThrough(b->ID))
            underneath.push_back(b);
    for (Bubble* b : underneath) {
        CollideKill(b);
        Erase(_bubbleList, b);
    }

    t->SetLocalPosition(GridToLocal(f, d));
    root->_positionX = f;
    root->_positionY = d;
    SetBubbleLinks(root);
    _bubbleList.insert(_bubbleList.begin(), root);
    OnAttachmentCheck(root);
}

void BubbleBoard::OnAttachmentCheck(Bubble* root) {
    IBoardEvents* play = _events.get();
    root->PlayHitAnim(root->transform()->position());

    BubbleList neighbours;
    GetConnectedBubble(root, neighbours, 1, true);

    bool keep = true;
    bool besideColour = std::any_of(neighbours.begin(), neighbours.end(),
                                    [](const engine::Ref<Bubble>& n) { return n && BubbleKind::IsColour(n->ID); });
    if (!besideColour && root->ID != BubbleKind::BOMB) {
        for (auto& ref : neighbours) {
            Bubble* n = ref.get();
            if (!n) continue;
            if (n->ID == BubbleKind::MONSTER_SWALLOW) {
                root->SuckIntoBlackHole({engine::Random::Range(-3.0f, 3.0f), -5.0f, 0.0f});
                root->DisconnectBubble(false);
                Erase(_bubbleList, root);
                engine::Transform* body = n->transform()->childCount() > 0 ? n->transform()->GetChild(0) : nullptr;
                engine::Transform* face = body && body->childCount() > 0 ? body->GetChild(0) : nullptr;
                if (auto* skeleton = face ? face->gameObject()->GetComponent<engine::SkeletonAnimation>() : nullptr) {
                    skeleton->SetAnimation(0, "status2", false);
                    skeleton->AddAnimation(0, "status1", true, 0);
                }
                if (play) play->ShotSwallowed();
                keep = false;
                break;
            }
            if (n->ID == BubbleKind::MONSTER) {
                if (play) play->ShotSwallowed();
                break;
            }
            if (n->ID == BubbleKind::BLACK_HOLE) {
                root->transform()->SetParent(n->transform(), true);
                root->SuckIntoSpiral();
                root->DisconnectBubble(false);
                Erase(_bubbleList, root);
                keep = false;
                break;
            }
        }
    }

    if (keep) {
        bool spread = false;
        for (auto& ref : neighbours) {
            Bubble* n = ref.get();
            if (!n) continue;
            if (BubbleKind::IsDragon(n->ID)) {
                ActiveDragon(n);
            } else if (BubbleKind::IsSpreading(n->ID)) {
                if (spread) continue;
                spread = true;
                ActiveSpreadingEffect(n);
                keep = !BubbleKind::IsColour(root->ID);
            } else if (n->isThundered && n->FrostedState == 0) {
                ActiveThunderEffect(n);
            }
        }
    }

    _lastFlyingBubble = keep ? root : nullptr;
    needUpdateBoard = true;
}
