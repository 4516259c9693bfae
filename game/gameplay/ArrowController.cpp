// ArrowController: making the dots once per game, laying them out along the aim with the wall
// bounce, and colouring them as the loaded bubble.
#include "game/gameplay/ArrowController.h"

#include "game/board/Bubble.h"
#include "game/board/BubbleTemplateManager.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/BubbleKinds.h"
#include "game/core/GlobalData.h"
#include "game/core/PlayerSettings.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"

using engine::Vector3;

namespace {

void Show(const engine::Ref<engine::SpriteRenderer>& dot, bool visible) {
    if (dot) dot->enabled = visible;
}

// The position is local to the parent and lies along its x axis, so turning or moving the parent
// carries the whole row of dots with it.
engine::SpriteRenderer* MakeDot(const engine::PrefabRef& dotObject, engine::GameObject* parent, Vector3 local) {
    engine::GameObject* dot = dotObject->Instantiate({}, 0, &parent->transform());
    dot->transform().SetLocalPosition(local);
    return dot->GetComponent<engine::SpriteRenderer>();
}

}  // namespace

void ArrowController::Awake() {
    if (startPoint) transform()->SetPosition(startPoint->position());
}

// Each call appends to both lists, so it should run once for a set of dots. Below LimitLevel the
// bounced part gets two dots, otherwise 20.
void ArrowController::CreateDots() {
    lengthExtend = GlobalData::GetCurrentLevel() < LimitLevel ? 2 : 20;
    if (!DotObject || !partsContainer || !extender) return;
    // The first dot stands 0.2 from the origin, the next at 0.4, while the extender's row below
    // starts at 0, on the bounce point itself.
    for (int i = 0; i < lengthNormal; ++i)
        ArrowParts.push_back(MakeDot(DotObject, partsContainer.get(), {0.2f * float(i) + 0.2f, 0, 0}));
    for (int i = 0; i < lengthExtend; ++i)
        extenderParts.push_back(MakeDot(DotObject, extender.get(), {0.2f * float(i), 0, 0}));
}

// Without a controller or a board nothing is met, and the line then ends only at the walls.
bool ArrowController::MeetsBoard(Vector3 pos) const {
    GameplayController* gc = gameplayController ? gameplayController.get() : Registered<GameplayController>::Get();
    IBubbleBoard* board = gc ? gc->bubbleBoard() : nullptr;
    return board && board->MeetAnyBubble(pos, false, nullptr);
}

// Returns true while the dot is in free space; otherwise it records why the line stops. The board
// is tested first, so a dot that meets a bubble beyond the wall limit ends the line without a
// bounce.
bool ArrowController::CheckPos(Vector3 pos) {
    const float h = Bubble::BUBBLE_RADIUS * 0.5f;
    if (MeetsBoard(pos)) {
        stopped = true;
        return false;
    }
    if (pos.x < IBubbleBoard::Field.LeftWall + h)
        needExtend = -1;
    else if (pos.x > IBubbleBoard::Field.RightWall - h)
        needExtend = 1;
    else
        return true;
    stopped = true;
    // This is the height of the first dot past the limit, not of the exact crossing, so the bounce
    // can sit up to about one dot step along the aim.
    bounceY = pos.y;
    return false;
}

void ArrowController::UpdateArrow(bool powerUp) {
    stopped = false;
    needExtend = 0;
    bounceY = 0;

    // Every dot is tested until the line stops; only the odd ones are ever drawn.
    for (size_t i = 0; i < ArrowParts.size(); ++i) {
        const auto& dot = ArrowParts[i];
        if (!dot) continue;
        // Once stopped, CheckPos is no longer called, so later dots can't overwrite the side and
        // height of the first stop.
        bool visible = !stopped && CheckPos(dot->transform()->position());
        Show(dot, visible && i % 2 == 1);
    }

    if (!extender) return;
    if (needExtend == 0) {
        extender->SetActive(false);
        return;
    }

    // Laid out where the bounce is before the mirrored dots are tested.
    const float h = Bubble::BUBBLE_RADIUS * 0.5f;
    engine::Transform& e = extender->transform();
    float x = needExtend == 1 ? IBubbleBoard::Field.RightWall - h : IBubbleBoard::Field.LeftWall + h;
    e.SetPosition({x, bounceY, e.position().z});
    // Mirrors the aim left to right: 60 degrees goes on at 120.
    e.SetEulerZ(180.0f - transform()->eulerZ());
    extender->SetActive(true);

    bool blocked = false;
    for (size_t i = 0; i < extenderParts.size(); ++i) {
        const auto& dot = extenderParts[i];
        if (!dot) continue;
        if (blocked) {
            Show(dot, false);
            continue;
        }
        bool visible = true;
        // Dot 0 sits on the bounce point, right at the wall limit, and is shown without a test.
        if (i > 0) {
            Vector3 p = dot->transform()->position();
            // A bubble hides this dot and all after it, whereas a dot outside the walls below
            // hides only itself.
            if (MeetsBoard(p)) {
                visible = false;
                blocked = true;
            } else {
                visible = p.x >= IBubbleBoard::Field.LeftWall + h && p.x <= IBubbleBoard::Field.RightWall - h;
            }
        }
        // Here the even dots are drawn, the opposite of the first part. Without the power-up only
        // 0, 2 and 4 can show, at 0, 0.4 and 0.8 from the bounce.
        if (i % 2 == 1 || (!powerUp && i > 4)) visible = false;
        Show(dot, visible);
    }
}

// Ids that are neither a colour nor a launcher special leave the dots as they are.
void ArrowController::UpdateDotColor(int id) {
    bool coloured = BubbleKind::IsColour(id) || BubbleKind::IsLauncherSpecial(id);
    // The setting can change between two loads (the settings screen over a paused game), so the
    // same kind is painted again when the shape it shows has to follow.
    bool symbols = !symbolPack.empty() && PlayerSettings::ColourSymbolsOn();
    if (!coloured || (id == currentID && symbols == symbolsShown)) return;
    currentID = id;
    symbolsShown = symbols;
    int warp = Registered<BubbleTemplateManager>::Get() ? Registered<BubbleTemplateManager>::Get()->colorWarp : 0;
    // Bomb and rainbow have fixed places after the six colours; other ids are shifted by the warp
    // and wrap round, so id 5 with a warp of 2 gives 1.
    int index = id == BubbleKind::BOMB ? 6 : id == BubbleKind::RAINBOW ? 7 : (id + warp) % 6;
    if (index >= int(colorPack.size())) return;
    // Shapes exist for the six colours only; a symbolPack that is too short falls back to the
    // plain sprite.
    const bool shaped = symbols && index < 6 && index < int(symbolPack.size());
    const engine::SpriteRef& sprite = shaped ? symbolPack[size_t(index)] : colorPack[size_t(index)];
    for (auto& dot : ArrowParts)
        if (dot) dot->sprite = sprite;
    for (auto& dot : extenderParts)
        if (dot) dot->sprite = sprite;
}

// Switches the container and leaves each dot's enabled flag as UpdateArrow set it.
void ArrowController::SetHighlightVisible(bool visible) {
    if (partsContainer) partsContainer->SetActive(visible);
}
