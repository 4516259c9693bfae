// Drawing only what changed: through a stretch of real play (the camera pan, idling, aiming, a
// shot, its pops, the pause menu coming and going) every picture drawn from the changed
// rectangles alone must equal the whole frame drawn afresh, pixel for pixel.
#include "scenes/OffscreenGameScene.h"

namespace {

class PartialRedrawTest : public OffscreenGameScene {
protected:
    void SetUp() override {
        e.engine->scenes().Register(GameScene::NAME, GameScene::Build);
        e.engine->scenes().LoadNow(GameScene::NAME);
    }
    // A point of the 480 x 800 picture (origin top left) as the engine's screen sees it.
    static engine::Vector2 At(float x, float y) { return {x, 800 - y}; }

    // Steps one frame, draws only its changes, then the whole frame, and compares the two.
    void StepAndCompare(const char* phase) {
        e.engine->Step();
        const engine::FrameUpdate& update = e.platform->renderer().DrawChanges(e.engine->lastFrame(), true);
        if (!update.changed)
            ++unchanged;
        else if (update.full)
            ++full;
        else
            ++partial;
        std::vector<uint32_t> changes, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(e.platform->renderer().ReadPixels(changes, w, h));
        e.platform->renderer().Draw(e.engine->lastFrame());
        ASSERT_TRUE(e.platform->renderer().ReadPixels(whole, w, h));
        for (size_t i = 0; i < whole.size(); ++i)
            if (changes[i] != whole[i]) {
                ADD_FAILURE() << phase << ", frame " << e.engine->time().frameCount << ": pixel (" << i % w << ", "
                              << i / w << ") is " << std::hex << changes[i] << " where the whole frame has "
                              << whole[i];
                return;
            }
    }
    void Frames(int n, const char* phase) {
        for (int i = 0; i < n && !HasFailure(); ++i) StepAndCompare(phase);
    }

    int unchanged = 0, full = 0, partial = 0;
};

}  // namespace

TEST_F(PartialRedrawTest, EveryChangedPixelIsRedrawn) {
    gc = Registered<GameplayController>::Get();
    for (int i = 0; i < 900 && !(gc && gc->gameStarted()) && !HasFailure(); ++i) StepAndCompare("the opening");
    ASSERT_TRUE(gc && gc->gameStarted());
    sc = Registered<GameSceneController>::Get();
    Frames(60, "idle");

    e.engine->Inject({engine::InputEvents::Kind::MouseDown, 0, At(240, 560)});
    for (int i = 0; i < 40 && !HasFailure(); ++i) {
        e.engine->Inject({engine::InputEvents::Kind::MouseMove, 0, At(140.0f + 5 * i, 520.0f - i)});
        StepAndCompare("aiming");
    }
    e.engine->Inject({engine::InputEvents::Kind::MouseUp, 0, At(340, 480)});
    Frames(180, "the shot and its pops");

    sc->PauseGame();
    Frames(45, "the pause menu opening");
    Frames(20, "the pause menu open");
    sc->PauseGame();
    Frames(45, "the pause menu closing");

    EXPECT_GT(partial, 100) << "most frames of play change a few rectangles only";
    EXPECT_GT(unchanged + partial, full);
}
