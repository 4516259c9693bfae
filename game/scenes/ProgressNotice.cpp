#include "game/scenes/ProgressNotice.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/core/GameGlobals.h"
#include "game/core/ProgressStore.h"

namespace {
float shown = 0;  // seconds, up to ProgressNotice::TOTAL
const GlobalReset kReset{&ProgressNotice::ResetForTests};
}  // namespace

std::string ProgressNotice::TextFor(const std::string& reason) {
    return std::string(LEAD) + "\n" + reason;
}

float ProgressNotice::shownFor() {
    return shown;
}

void ProgressNotice::ResetForTests() {
    shown = 0;
}

void ProgressNotice::Update() {
    if (shown >= TOTAL || !panel) return;
    // Asked every frame: the store answers from memory, and a commit that fails can come at any time.
    const std::string reason = ProgressStore::NotSavingReason();
    if (reason.empty()) return;
    if (label && label->text != TextFor(reason)) label->text = TextFor(reason);
    // Unscaled: a paused game still lets it fade.
    shown = std::min(TOTAL, shown + engine::Time::unscaledDeltaTime());
    if (shown >= TOTAL) {
        panel->SetActive(false);
        return;
    }
    const float alpha = shown < FADE_IN          ? shown / FADE_IN
                        : shown < FADE_IN + HOLD ? 1.0f
                                                 : 1.0f - (shown - FADE_IN - HOLD) / FADE_OUT;
    Show(std::clamp(alpha, 0.0f, 1.0f));
}

void ProgressNotice::Show(float alpha) {
    panel->SetActive(true);
    if (plate) plate->color.a = plateAlpha * alpha;
    if (label) label->color.a = alpha;
}
