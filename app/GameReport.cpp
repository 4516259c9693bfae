// GameReport: gathers the state of the running game and writes it as JSON.
#include "app/GameReport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "content/SubstituteAds.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "game/board/Bubble.h"
#include "game/board/IBubbleBoard.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "game/motion/LittleSquirrelController.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/LevelSelectController.h"
#include "game/scenes/ShopController.h"

namespace {
// Hundredths: a frame headless is 1/60 s, and the text stays the same from run to run.
std::string Seconds(double s) {
    char buf[32];
    // For example 10 frames at 1/60 s, 0.1667, print as 0.17; snprintf cuts anything longer than
    // the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// Makes a JSON string literal: quotes and backslashes get a backslash, a newline becomes \n, and
// other control characters are dropped, so a tab between a and b leaves "ab".
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // Without the cast, bytes above 0x7F would be negative where char is signed, and UTF-8
        // text would lose them.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}
}  // namespace

// Builds the object by hand in a fixed key order. Text fields go through Quoted, since a raw quote
// in a scene name or objective would break the JSON.
std::string GameReport::ToJson() const {
    std::ostringstream o;
    // A stream prints a bool as 1 or 0 by default, while JSON wants the words.
    auto b = [](bool v) { return v ? "true" : "false"; };
    o << "{\"scene\": " << Quoted(scene) << ", \"mode\": " << Quoted(mode) << ", \"level\": " << level
      << ", \"score\": " << score << ", \"highScore\": " << highScore << ", \"shotsLeft\": " << shotsLeft
      << ", \"combo\": " << combo << ", \"resource\": " << resource << ", \"bubbles\": " << bubbles
      << ", \"gameStarted\": " << b(gameStarted) << ", \"gameEnded\": " << b(gameEnded)
      << ", \"result\": " << Quoted(result) << ", \"stars\": " << stars << ", \"coins\": " << coins
      << ", \"openLevels\": " << openLevels << ", \"mapIcon\": " << mapIcon << ", \"dialogLevel\": " << dialogLevel
      << ", \"dialogStars\": " << dialogStars << ", \"dialogHighScore\": " << dialogHighScore
      << ", \"dialogObjective\": " << Quoted(dialogObjective) << ", \"shopOpen\": " << b(shopOpen)
      << ", \"videoAvailable\": " << b(videoAvailable) << ", \"squirrels\": " << squirrels
      << ", \"notSaving\": " << Quoted(notSaving) << ", \"focus\": " << Quoted(focus)
      << ", \"keyAim\": " << Seconds(keyAim);
    o << ", \"gamesFinished\": " << gamesFinished << ", \"playSeconds\": " << Seconds(playSeconds)
      << ", \"interstitials\": [";
    // The comma goes before each entry but the first, so an empty list gives [].
    for (size_t i = 0; i < interstitials.size(); ++i)
        o << (i ? ", " : "") << "{\"afterGames\": " << interstitials[i].afterGames
          << ", \"atPlaySecond\": " << Seconds(interstitials[i].atPlaySecond) << "}";
    o << "]}";
    return o.str();
}

// Starts from the struct's defaults and overwrites what the present objects can tell. The map,
// shop, adverts and gameplay controller are each looked up and may be absent, in which case their
// fields keep the defaults.
GameReport CollectGameReport() {
    GameReport r;
    if (engine::Engine::HasCurrent()) r.scene = engine::Engine::Current().scenes().activeSceneName();
    r.mode = GlobalData::gameMode == ENDLESS_MODE ? "endless" : "puzzle";
    r.level = GlobalData::GetCurrentLevel();
    r.coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    // Starts at 2 because openLevels already counts level 1. It counts unlocked flags, not the
    // highest level: 2, 3 and 5 unlocked give 4.
    for (int level = 2; level <= GlobalData::LEVEL_COUNT; ++level)
        if (ProgressStore::ReadBool(ProgressStore::LevelUnlockedKey(level), false)) r.openLevels += 1;
    if (LevelSelectController* map = Registered<LevelSelectController>::Get()) {
        r.mapIcon = map->IconLevel();
        // The queued values are static and outlive the dialog, so they are read only while it
        // shows; otherwise the dialog fields stay 0 and empty.
        if (map->PlayDialogShown()) {
            r.dialogLevel = LevelSelectController::QueuedLevel;
            r.dialogStars = LevelSelectController::QueuedStar;
            r.dialogHighScore = LevelSelectController::QueuedHighScore;
            if (map->ObjectiveText) r.dialogObjective = map->ObjectiveText->text;
        }
    }
    r.shopOpen = Registered<ShopController>::Get() && Registered<ShopController>::Get()->IsShopPanelVisible();
    r.videoAvailable = Registered<AdsController>::Get() && Registered<AdsController>::Get()->isVideoAvailable();
    r.squirrels = LittleSquirrelController::liveCount;
    r.notSaving = ProgressStore::NotSavingReason();
    // A button can be the event system's current one without showing its focus, so both are asked.
    if (engine::Button* focused = engine::EventSystem::focused(); focused && focused->isFocused())
        r.focus = focused->gameObject()->name();
    // The cast gives null for any other advert service, and the frequency cap figures then stay at
    // zero.
    if (AdsController* ads = Registered<AdsController>::Get())
        if (auto* service = dynamic_cast<SubstituteAds*>(ads->mobileAds)) {
            r.gamesFinished = service->gamesFinished();
            r.playSeconds = service->playSeconds();
            for (const SubstituteAds::ShownInterstitial& shown : service->interstitialsShown())
                r.interstitials.push_back({shown.afterGames, shown.atPlaySecond});
        }

    GameplayController* gc = Registered<GameplayController>::Get();
    // What follows needs a running game; on the map or title the report ends here with result
    // "playing" and zero scores.
    if (!gc) return r;
    r.gameStarted = gc->gameStarted();
    r.gameEnded = gc->gameEnded();
    if (gc->keyAiming()) r.keyAim = gc->keyAimAngle();
    // The sign carries the result: above zero won, below lost, zero undecided.
    r.result = gc->gameResult() > 0 ? "won" : gc->gameResult() < 0 ? "lost" : "playing";
    r.stars = gc->gameResult() > 0 ? gc->earnedStars() : 0;
    if (const GameManager* gm = gc->gameManager()) {
        r.score = gm->CurrentScore;
        r.highScore = gm->CurrentHighScore;
        r.shotsLeft = gm->RemainBubbleShoot;
        r.combo = gm->ComboCount;
        r.resource = gm->CurrentResource;
    }
    // Empty references and inactive bubbles stay out of the count, so the list's size can be
    // larger than bubbles.
    if (gc->bubbleBoard()) {
        if (IBubbleBoard::BubbleList* list = gc->bubbleBoard()->getBubbleList())
            r.bubbles = int(std::count_if(list->begin(), list->end(), [](const engine::Ref<Bubble>& b) {
                return b && b->gameObject()->activeSelf();
            }));
    }
    return r;
}
