// IBubbleBoard: the board as the gameplay controller sees it. The base versions do nothing.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/board/PlayField.h"
#include "game/core/MapData.h"

class Bubble;

class IBubbleBoard : public engine::Behaviour {
public:
    using BubbleList = std::vector<engine::Ref<Bubble>>;

    // The field of the game scene in progress (one at a time), fitted to the screen at start-up.
    static inline PlayField Field;

    virtual bool isDoneLoading() { return false; }
    virtual const MapData* getMapData() { return nullptr; }
    virtual BubbleList* getBubbleList() { return nullptr; }
    virtual void InitBubbleBoard() {}
    // Builds the next endless stage from the endless layout, all at once, where the board stands.
    virtual void BuildEndlessStage() {}
    virtual void increaseBubbleType() {}
    virtual void AddFlyingBubble(Bubble*) {}
    virtual void ResetBoardPosition() {}
    virtual int GetRandomColor() { return 0; }
    virtual void DropEveryThing() {}
    virtual bool MeetAnyBubble(engine::Vector3, bool, Bubble*) { return false; }
};
