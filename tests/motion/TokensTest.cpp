// The flying tokens and the little squirrels: a coin pays once, on arrival or when it is destroyed
// on the way; a face always flies for one second; the endless game's six slots and the seventh.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/GlobalData.h"
#include "game/motion/CoinCloneController.h"
#include "game/motion/LittleSquirrelController.h"
#include "game/motion/SquirrelFaceController.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Drives coin tokens, flying faces and dropped squirrels through a bare engine with no scene
// loaded, one Step at a time. Each test builds its objects with the fixture's helpers, advances
// frames, then reads positions, the paid total or the squirrels' static state. Frames serve as the
// clock at 60 to the second, so half a second is 30 steps. The squirrel list and the game mode are
// static and outlive a test, which is why they are reset around it.
class TokensTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Sum of what payCoin was handed, so a coin paying twice shows as 2.
    int paid = 0;
    GameObject* target = nullptr;

    void SetUp() override {
        // The squirrels' list is static; it must start empty for the slot order and the count of
        // seven to hold.
        LittleSquirrelController::ResetForTests();
        target = GameObject::Create("CoinDestinationPoint");
        target->transform().SetPosition({1.5f, 3.0f, 0});
        engine.Step();
    }
    void TearDown() override {
        GlobalData::ResetForTests();
        LittleSquirrelController::ResetForTests();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // The token is a child of the target but starts at a world position, which is therefore set
    // after parenting. The callback captures the fixture, so it is good only while the fixture
    // lives.
    CoinCloneController* Coin(Vector3 worldStart) {
        GameObject* token = GameObject::Create("coinClone", &target->transform());
        token->transform().SetPosition(worldStart);
        auto* c = token->AddComponent<CoinCloneController>();
        c->targetPosition = &target->transform();
        c->payCoin = [this](int coin) { paid += coin; };
        return c;
    }
    LittleSquirrelController* Squirrel() {
        GameObject* obj = GameObject::Create("LittleSquirrel");
        obj->transform().SetPosition({0, 2, 0});
        auto* anim = obj->AddComponent<engine::Animation>();
        // Automatic play is off so that the clip names the tests read come from the controller's
        // own calls.
        anim->playAutomatically = false;
        // The clips have a name and a length but their sampler does nothing, so the movement
        // measured is the controller's.
        for (const char* clip : {"Dropping", "Landing", "FadeoutAndDie"})
            anim->AddClip({clip, 0.3f, engine::WrapMode::Loop, [](GameObject&, float) {}});
        // Added last, so the controller finds the animation and its clips already in place.
        return obj->AddComponent<LittleSquirrelController>();
    }
};

}  // namespace

TEST_F(TokensTest, ACoinFliesHalfASecondToTheCounterPaysOnceAndGoes) {
    // Held by Ref because the coin is destroyed during the test; the Ref then reads as false where
    // a raw pointer would dangle.
    engine::Ref<CoinCloneController> coin = Coin({-1.0f, -2.0f, 0});
    coin->StartMoving();
    int frames = 0;
    // The limit of 100 frames ends the loop if the coin never pays.
    while (paid == 0 && frames < 100) {
        engine.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2) << "half a second";
    ASSERT_TRUE(coin) << "it pays, then goes a frame later";
    EXPECT_LT(Vector3::Distance(coin->transform()->position(), target->transform().position()), 1e-4f)
        << "it ends on the destination point, whose child it is";
    Steps(2);
    EXPECT_FALSE(coin);
    EXPECT_EQ(paid, 1) << "its destruction does not pay again";
}

TEST_F(TokensTest, ACoinStartingWithinATenthOfItsTargetPaysNextFrameWithoutMoving) {
    // The offset is sqrt(0.06² + 0.05²), about 0.078 long, so it falls under the tenth. Payment is
    // expected inside StartMoving itself: no Step comes before the check.
    Vector3 start = target->transform().position() + Vector3(0.06f, 0.05f, 0);
    CoinCloneController* coin = Coin(start);
    coin->StartMoving();
    EXPECT_EQ(paid, 1) << "the arrival test passes at once";
    EXPECT_LT(Vector3::Distance(coin->transform()->position(), target->transform().position()), 1e-4f);
}

TEST_F(TokensTest, ACoinDestroyedInFlightStillPaysItsCoin) {
    CoinCloneController* coin = Coin({-1.0f, -2.0f, 0});
    coin->StartMoving();
    // Five frames of about thirty, so the coin is still on its way and the payment can only come
    // from its destruction.
    Steps(5);
    GameObject::Destroy(coin->gameObject());
    Steps(2);
    EXPECT_EQ(paid, 1);
}

TEST_F(TokensTest, AFaceTakesOneSecondNearOrFar) {
    for (float distance : {0.5f, 4.0f}) {
        GameObject* face = GameObject::Create("face");
        // Inactive until targetPosition is set, so that the component does not start flying
        // without a target.
        face->SetActive(false);
        face->transform().SetPosition(target->transform().position() + Vector3(distance, 0, 0));
        auto* f = face->AddComponent<SquirrelFaceController>();
        f->targetPosition = &target->transform();
        face->SetActive(true);
        // Halfway through the second it is halfway there, whatever the distance.
        for (int i = 0; i < 30; ++i) engine.Step();
        float left = Vector3::Distance(face->transform().position(), target->transform().position());
        // Dividing by the distance gives one expectation for both flights: 0.25 left of 0.5 and 2
        // left of 4 are both 0.5. One frame is about 0.017 of the way, within the tolerance.
        EXPECT_NEAR(left / distance, 0.5f, 0.02f) << "from " << distance;
        GameObject::Destroy(face);
    }
}

TEST_F(TokensTest, EndlessSquirrelsFillSixSlotsAndTheSeventhTakesTheFirstOnesPlace) {
    GlobalData::gameMode = ENDLESS_MODE;
    std::vector<engine::Ref<LittleSquirrelController>> made;
    for (int i = 0; i < 7; ++i) {
        made.push_back(Squirrel());
        // A step after each squirrel starts them one at a time, in the order of the vector.
        engine.Step();
    }
    EXPECT_EQ(made[0]->GetComponent<engine::Animation>()->playingClip(), "FadeoutAndDie")
        << "the first fades as the seventh arrives";
    EXPECT_EQ(made[1]->GetComponent<engine::Animation>()->playingClip(), "Dropping");
    Steps(200);
    // Slots lie 0.7 apart from -1.74 to 1.76; the seventh squirrel wraps round to the first slot.
    const float slots[] = {-1.74f, -1.04f, -0.34f, 0.36f, 1.06f, 1.76f, -1.74f};
    for (int i = 0; i < 7; ++i) {
        // The faded first squirrel is checked too: it still exists here and keeps its place on the
        // ground.
        ASSERT_TRUE(made[i]);
        EXPECT_NEAR(made[i]->transform()->position().x, slots[i], 1e-4f) << "squirrel " << i;
        EXPECT_NEAR(made[i]->transform()->position().y, LittleSquirrelController::GROUND_Y, 1e-4f);
    }
    EXPECT_EQ(LittleSquirrelController::publicList.size(), 7u) << "a faded squirrel stays listed";
    EXPECT_TRUE(LittleSquirrelController::noSquirrelFlying);
}

TEST_F(TokensTest, InLevelModeASquirrelDropsAnywhereAlongTheBottom) {
    GlobalData::gameMode = PUZZLE_MODE;
    engine::Ref<LittleSquirrelController> s = Squirrel();
    engine.Step();
    // The flag drops as soon as the squirrel starts and comes back once it has landed, which the
    // last check confirms. Unlike endless mode, this mode leaves publicList empty.
    EXPECT_FALSE(LittleSquirrelController::noSquirrelFlying);
    Steps(200);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->transform()->position().y, LittleSquirrelController::GROUND_Y, 1e-4f);
    EXPECT_LE(std::abs(s->transform()->position().x), 2.0f);
    EXPECT_TRUE(LittleSquirrelController::publicList.empty());
    EXPECT_TRUE(LittleSquirrelController::noSquirrelFlying);
}
