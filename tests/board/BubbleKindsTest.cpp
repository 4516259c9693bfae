// Bubble kinds: the template table with its colour rotation, sprites, special digits and overlays,
// and recolouring.
#include <gtest/gtest.h>

#include <set>
#include "board/BoardTestSupport.h"

#include "engine/Render.h"
#include "game/board/SpriteManager.h"
#include "game/core/Registered.h"

using boardtest::BoardTest;

namespace {

// Goes through GetTemplate, so the answer includes the current colour rotation; a code without a
// template gives "none" rather than a null dereference.
std::string TemplateName(int id) {
    engine::PrefabRef t = BubbleTemplateManager::GetTemplate(id, 0);
    return t ? t->name() : "none";
}

// Counts the direct children of the look. A bubble with no look gives -1, so it can't pass for one
// with a bare look, which gives 0.
int Overlays(Bubble* b) {
    return b->ShowingPart ? b->ShowingPart->transform().childCount() : -1;
}

}  // namespace

// Codes 1 to 12 are left out because their template depends on the rotation. The last four cases
// are gaps and ends of the table, which must give no template.
TEST_F(BoardTest, KindTableGivesEachCodeItsTemplate) {
    struct Case {
        int id;
        const char* name;
    } cases[] = {
        {13, "Locker1"},    {14, "Locker2"},       {15, "Monster1"},
        {16, "Monster2"},   {18, "BlackHole"},     {19, "TransparentBubble"},
        {20, "CoinBubble"}, {21, "DragonBubble1"}, {25, "DragonBubble5"},
        {26, "Bomb"},       {27, "Rainbow"},       {28, "Frost1"},
        {29, "Frost2"},     {30, "ThunderMark"},   {0, "none"},
        {17, "none"},       {31, "none"},          {-1, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateName(c.id), c.name) << "code " << c.id;
}

// The slot is (colour + warp) % 6, and a spreading code uses the slot of the colour six below it.
// With warp 4, code 5 gives 9 % 6 = 3, so it shows Bubble3 and code 11 shows SpreadingBubble3.
TEST_F(BoardTest, ColourRotationMovesColourAndSpreadingCodesTogether) {
    manager->colorWarp = 0;
    EXPECT_EQ(TemplateName(1), "Bubble1");
    EXPECT_EQ(TemplateName(6), "Bubble0");
    for (int warp = 0; warp <= 9; ++warp) {
        manager->colorWarp = warp;
        for (int c = 1; c <= 6; ++c) {
            std::string slot = std::to_string((c + warp) % 6);
            EXPECT_EQ(TemplateName(c), "Bubble" + slot) << "warp " << warp << " code " << c;
            EXPECT_EQ(TemplateName(c + 6), "SpreadingBubble" + slot) << "warp " << warp << " code " << c + 6;
        }
    }
    // 7 shows exactly what 1 does.
    for (int c = 1; c <= 12; ++c) {
        manager->colorWarp = 7;
        std::string at7 = TemplateName(c);
        manager->colorWarp = 1;
        EXPECT_EQ(at7, TemplateName(c)) << "code " << c;
    }
}

// Here the slot is the code's place in its own group, counted from 0: code 1 gives 0 and code 12
// gives 5. This differs from GetTemplate even at warp 0, where code 1 is Bubble1. Code 17, which
// has no template, falls back to Bubble0.
TEST_F(BoardTest, NameLookupIgnoresTheRotation) {
    manager->colorWarp = 4;
    EXPECT_EQ(BubbleTemplateManager::GetTemplateName(1, 0), "Bubble0");
    EXPECT_EQ(BubbleTemplateManager::GetTemplateName(12, 0), "SpreadingBubble5");
    EXPECT_EQ(BubbleTemplateManager::GetTemplateName(26, 0), "Bomb");
    EXPECT_EQ(BubbleTemplateManager::GetTemplateName(17, 0), "Bubble0");
}

TEST_F(BoardTest, LookupsWithoutAManagerGiveNothing) {
    // The lookups follow without a frame step, so a destroyed manager must stop answering at once.
    // No SpriteManager is ever created in this test, which covers the sprite lookup.
    engine::GameObject::Destroy(manager->gameObject());
    EXPECT_EQ(BubbleTemplateManager::GetTemplate(1, 0), nullptr);
    EXPECT_EQ(BubbleTemplateManager::GetTemplateName(1, 0), "");
    EXPECT_EQ(SpriteManager::GetSprite(1, 0), nullptr);
}

TEST_F(BoardTest, ColourRotationIsDrawnFromZeroToNine) {
    std::set<int> seen;
    // The fixture seeds the random generator, so these 300 draws repeat from run to run.
    for (int i = 0; i < 300; ++i) {
        auto* m = engine::GameObject::Create("M")->AddComponent<BubbleTemplateManager>();
        ASSERT_GE(m->colorWarp, 0);
        ASSERT_LE(m->colorWarp, 9);
        seen.insert(m->colorWarp);
        // Earlier managers are still alive here; the newest one takes over the registration.
        EXPECT_EQ(Registered<BubbleTemplateManager>::Get(), m);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(BoardTest, SpriteLookupKnowsOnlyItsCodes) {
    auto* sprites = engine::GameObject::Create("Sprites")->AddComponent<SpriteManager>();
    // Seventeen sprites fill the table exactly: codes 1 to 14 use index code - 1, then 19, 20 and
    // 26 take indices 14, 15 and 16.
    for (int i = 0; i < 17; ++i) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "s" + std::to_string(i);
        sprites->BubbleSprites.push_back(s);
    }
    auto name = [](int id) {
        engine::SpriteRef s = SpriteManager::GetSprite(id, 0);
        return s ? s->name : std::string("none");
    };
    EXPECT_EQ(name(1), "s0");
    EXPECT_EQ(name(14), "s13");
    EXPECT_EQ(name(19), "s14");
    EXPECT_EQ(name(20), "s15");
    EXPECT_EQ(name(26), "s16");
    // Codes between and beyond the known ones must give null, not a neighbour's sprite.
    for (int id : {0, 15, 16, 17, 18, 21, 25, 27, 30}) EXPECT_EQ(name(id), "none") << "code " << id;
}

// Digits 1 and 2 give that many frost layers, 3 gives thunder, and 4 gives thunder under one
// layer. Digit 7 is stored in special but changes nothing else. With both overlays present,
// AccessoryPart is the frost coat, not the mark.
TEST_F(BoardTest, SpecialDigitsSetStateAndOverlays) {
    struct Case {
        int digit;
        int frost;
        bool thunder;
        int overlays;
        const char* accessory;
    } cases[] = {
        {0, 0, false, 0, "none"},       {1, 1, false, 1, "Frost1"}, {2, 2, false, 1, "Frost2"},
        {3, 0, true, 1, "ThunderMark"}, {4, 1, true, 2, "Frost1"},  {7, 0, false, 0, "none"},
    };
    for (const Case& c : cases) {
        Bubble* b = MakeBubble(3, c.digit);
        EXPECT_EQ(b->ID, 3);
        EXPECT_EQ(b->special, c.digit);
        EXPECT_EQ(b->FrostedState, c.frost) << "digit " << c.digit;
        EXPECT_EQ(b->isThundered, c.thunder) << "digit " << c.digit;
        EXPECT_EQ(Overlays(b), c.overlays) << "digit " << c.digit;
        EXPECT_EQ(b->AccessoryPart ? b->AccessoryPart->name() : "none", c.accessory) << "digit " << c.digit;
        if (c.digit == 4) {
            // The frost coat sits in front of the thunder mark.
            float thunderZ = b->ShowingPart->transform().GetChild(0)->position().z;
            EXPECT_LT(b->AccessoryPart->transform().position().z, thunderZ);
        }
    }
}

// Only looks spawned from the pool count as spawned there, so IsSpawned tells the two kinds apart.
TEST_F(BoardTest, ColourLooksComeFromThePoolAndOthersAreCopies) {
    Bubble* colour = MakeBubble(4);
    Bubble* locker = MakeBubble(13);
    EXPECT_TRUE(EffectsPool().IsSpawned(colour->ShowingPart.get()));
    EXPECT_FALSE(EffectsPool().IsSpawned(locker->ShowingPart.get()));
    EXPECT_EQ(colour->ShowingPart->transform().parent(), colour->transform());
    EXPECT_EQ(colour->ShowingPart->transform().localScale(), engine::Vector3::one());
}

TEST_F(BoardTest, RecolouringRemovesOldOverlaysAndKeepsTheState) {
    Bubble* b = MakeBubble(2, 4);
    engine::Ref<engine::GameObject> oldPart = b->ShowingPart;
    // The overlays are held as Refs, which turn false once their object is destroyed, so they can
    // be tested after the recolouring without a dangling pointer.
    std::vector<engine::Ref<engine::GameObject>> oldOverlays;
    for (engine::Transform* c : oldPart->transform().children()) oldOverlays.push_back(c->gameObject());

    b->SetBubbleColor(5, 0, 0);
    EXPECT_EQ(b->ID, 5);
    EXPECT_EQ(b->special, 0);
    EXPECT_FALSE(b->AccessoryPart);
    for (auto& o : oldOverlays) EXPECT_FALSE(o) << "an overlay of the old look survived";
    EXPECT_FALSE(EffectsPool().IsSpawned(oldPart.get())) << "the old look went back to the pool";
    // Digit 0 takes the overlays away but leaves the frost count and thunder flag set by digit 4,
    // so state and look can differ after a recolouring.
    EXPECT_EQ(b->FrostedState, 1);
    EXPECT_TRUE(b->isThundered);
    EXPECT_EQ(Overlays(b), 0);

    // Recolouring with its own frost digit gives the layers back with a fresh coat.
    b->SetBubbleColor(5, 2, 0);
    EXPECT_EQ(b->FrostedState, 2);
    ASSERT_TRUE(b->AccessoryPart);
    EXPECT_EQ(b->AccessoryPart->name(), "Frost2");
}

TEST_F(BoardTest, ALookReturnedToThePoolIsHandedOutAgainBare) {
    Bubble* a = MakeBubble(1, 2);
    engine::GameObject* part = a->ShowingPart.get();
    // Changing colour sends the first look back to the pool, where the next bubble of code 1
    // should pick up the same object.
    a->SetBubbleColor(3, 0, 0);
    Bubble* b = MakeBubble(1);
    EXPECT_EQ(b->ShowingPart.get(), part);
    engine.Step();  // destroyed overlays leave at the end of the frame
    EXPECT_EQ(part->transform().childCount(), 0);
}
