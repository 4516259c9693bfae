// BubbleBoard: the resolution pass after a landing. What the shot pops (its colour group, the
// groups around a rainbow, a bomb's blast), the kill pass over everything queued, the search for
// bubbles that no longer hang from the top row, and the board-wide drop of a won level.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Algorithm.h"
#include "game/audio/AudioClipManager.h"
#include "game/board/Bubble.h"
#include "game/board/BubbleBoard.h"
#include "game/core/BubbleKinds.h"

using engine::Holds;

namespace {

void AppendOnce(IBubbleBoard::BubbleList& list, Bubble* b) {
    if (!Holds(list, b)) list.push_back(b);
}

void Erase(IBubbleBoard::BubbleList& list, const Bubble* b) {
    auto it = std::find_if(list.begin(), list.end(), [b](const engine::Ref<Bubble>& r) { return r.get() == b; });
    if (it != list.end()) list.erase(it);
}

// A small open-addressing set of bubbles: the hold search visits the whole board, and a linear
// "already held?" scan per link would make it quadratic.
class BubbleSet {
public:
    explicit BubbleSet(size_t expected) {
        size_t n = 16;
        while (n < expected * 2) n *= 2;
        slots_.assign(n, nullptr);
    }
    bool Contains(const Bubble* b) const {
        for (size_t i = Slot(b);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == b) return true;
            if (!slots_[i]) return false;
        }
    }
    bool Insert(const Bubble* b) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Slot(b);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == b) return false;
            if (!slots_[i]) {
                slots_[i] = b;
                ++count_;
                return true;
            }
        }
    }

private:
    size_t Slot(const Bubble* b) const {
        auto v = reinterpret_cast<std::uintptr_t>(b) >> 4;
        return (v * 0x9E3779B97F4A7C15ull >> 17) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<const Bubble*> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, nullptr);
        count_ = 0;
        for (const Bubble* b : old)
            if (b) Insert(b);
    }
    std::vector<const Bubble*> slots_;
    size_t count_ = 0;
};

// Everything reachable through links from a bubble, of any kind. GetConnectedBubble would also
// note pop-wave starts on what it reaches, but every pop reads values that its own landing wrote
// afresh, so the hold search leaves them alone (and a set replaces the list look-up).
void HoldFrom(const Bubble* bubble, BubbleSet& held) {
    for (const auto& link : bubble->linkedBubbles) {
        const Bubble* n = link.get();
        if (!n || !held.Insert(n)) continue;
        HoldFrom(n, held);
    }
}

}  // namespace

void BubbleBoard::UpdateProcessList() {
    IBoardEvents* play = _events.get();
    const int combo = play ? play->ComboCount() : 0;

    // Shot stage.
    if (Bubble* shot = _lastFlyingBubble.get()) {
        if (BubbleKind::IsColour(shot->ID)) {
            _connectedList.clear();
            shot->dieDelayCount = 0;
            shot->rootDelay = shot;
            _connectedList.push_back(shot);
            GetConnectedBubble(shot, _connectedList, -1, false);
            if (_connectedList.size() < 3) {
                if (play) play->ComboSet(0);
            } else {
                if (play) play->ComboSet(combo + 1);
                BubbleList group = _connectedList;  // the thunder effect never touches it, but stay safe
                for (auto& ref : group) {
                    Bubble* m = ref.get();
                    if (!m) continue;
                    if (m->isThundered) ActiveThunderEffect(m);
                    AppendOnce(_nextProcessList, m);
                }
            }
            _connectedList.clear();
            _lastFlyingBubble.reset();
        } else if (shot->ID == BubbleKind::RAINBOW) {
            BubbleList around = shot->linkedBubbles;
            for (auto& ref : around) {
                Bubble* b = ref.get();
                if (!b || Holds(_nextProcessList, b) || !BubbleKind::IsColour(b->ID)) continue;
                _nextProcessList.push_back(b);
                _connectedList.clear();
                b->dieDelayCount = 0;
                GetConnectedBubble(b, _connectedList, -1, false);
                if (_connectedList.size() < 2) continue;
                BubbleList group = _connectedList;
                for (auto& g : group) {
                    Bubble* m = g.get();
                    if (!m) continue;
                    if (m->isThundered) ActiveThunderEffect(m);
                    AppendOnce(_nextProcessList, m);
                }
            }
            shot->dieDelayCount = 1;
            shot->rootDelay = shot;
            _nextProcessList.push_back(shot);
            needUpdateBoard = true;
            _lastFlyingBubble.reset();
        } else if (shot->ID == BubbleKind::BOMB) {
            _connectedList.clear();
            shot->dieDelayCount = 0;
            shot->rootDelay = shot;
            _connectedList.push_back(shot);
            GetConnectedBubble(shot, _connectedList, 2, true);
            if (play) play->ComboSet(combo + 1);
            BubbleList blast = _connectedList;
            for (auto& ref : blast) {
                Bubble* d = ref.get();
                if (!d) continue;
                if (BubbleKind::IsDragon(d->ID))
                    ActiveDragon(d);
                else if (d->isThundered)
                    ActiveThunderEffect(d);
                else if (d->ID != BubbleKind::LOCKER_BOMBPROOF)
                    _nextProcessList.push_back(d);  // a bubble may stand here twice; the kill pass copes
            }
            _nextProcessList.push_back(shot);
            _connectedList.clear();
            _lastFlyingBubble.reset();
            AudioClipManager::Play(SoundGame::sfxBomb);
            needUpdateBoard = true;
        } else {
            _lastFlyingBubble.reset();
        }
    }

    // Kill pass. Every queued bubble leaves the board list, frozen or not: a popped bubble goes back
    // to the pool, and a retired bubble left in the list would still hold cells and anchor others.
    BubbleList queued;
    queued.swap(_nextProcessList);
    for (auto& ref : queued) {
        Bubble* b = ref.get();
        if (!b || b->KillID != 0) continue;
        Erase(_bubbleList, b);
        if (BubbleKind::IsDragon(b->ID) && play) play->DragonRescued();
        b->DisconnectBubble(true);
        if (play) play->BubblePopped(b);
    }
    if (!queued.empty()) {
        needUpdateBoard = true;
        needUpdateDrop = true;
    }

    // Drop check.
    if (!needUpdateDrop) return;
    needUpdateDrop = false;
    // Nothing is destroyed during the check, so plain pointers serve.
    BubbleSet held(_bubbleList.size());
    for (auto& ref : _bubbleList) {
        Bubble* t = ref.get();
        if (t && t->_positionY == 0 && held.Insert(t)) HoldFrom(t, held);
    }
    std::vector<Bubble*> cutOff;
    for (auto& ref : _bubbleList) {
        Bubble* c = ref.get();
        if (c && !held.Contains(c)) cutOff.push_back(c);
    }
    for (Bubble* c : cutOff) {
        Erase(_bubbleList, c);
        if (BubbleKind::IsDragon(c->ID) && play) play->DragonRescued();
        c->DisconnectBubble(false);
        if (play) play->BubbleDropped(c);
    }
    if (play) play->LauncherMustRecheck();
}

void BubbleBoard::DropEveryThing() {
    BubbleList falling;
    for (auto& ref : _bubbleList)
        if (ref && !ref->markedToKill) falling.push_back(ref);
    if (falling.empty()) return;
    IBoardEvents* play = _events.get();
    for (auto& ref : falling) {
        Bubble* b = ref.get();
        if (!b) continue;
        Erase(_bubbleList, b);
        b->DisconnectBubble(false);
        if (play) play->BubbleDropped(b);
    }
}
