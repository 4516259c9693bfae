// No ghost text in the scenes: wherever a text is drawn, with its shadow just under it, everything
// drawn there shows the string the text shows now, after the game has changed it: the play
// dialog's title, the video's countdown and status line, the purse.
#include <set>

#include "content/SubstituteAds.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "game/core/Registered.h"
#include "game/scenes/AdsController.h"
#include "game/scenes/ShopController.h"
#include "gameplay/VictoryTestSupport.h"
#include "scenes/SceneFlowTestSupport.h"

namespace {

// The strings the frame draws within a few units of a text's place (its shadow lies 2.5 below).
std::set<std::string> DrawnAt(const engine::RenderFrame& frame, const engine::Text* text) {
    const engine::Vector2 at = text->rectTransform()->worldRect().center();
    std::set<std::string> out;
    for (const engine::DrawItem& item : frame.items)
        if (item.kind == engine::DrawItem::Kind::Text && item.screenSpace && (item.position - at).magnitude() <= 4.0f)
            out.insert(item.text);
    return out;
}

std::set<std::string> Only(const std::string& s) {
    return s.empty() ? std::set<std::string>{} : std::set<std::string>{s};
}

engine::Text* TextAt(const std::string& card, const std::string& path) {
    engine::GameObject* obj = engine::GameObject::Find(card);
    engine::Transform* t = obj ? &obj->transform() : nullptr;
    for (size_t from = 0; t && from <= path.size();) {
        size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        t = t->Find(path.substr(from, to - from));
        from = to + 1;
    }
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

using MapGhostTest = flowtest::SceneFlowTest;

class GameGhostTest : public endgame::EndGameTest {};

}  // namespace

TEST_F(MapGhostTest, ThePlayDialogsTitleShowsItsOwnLevelOnly) {
    Progress(3);
    GlobalData::LoadLevelData();
    LevelSelectController* map = OpenMap();
    for (int level : {2, 3, 1}) {
        SCOPED_TRACE(level);
        Click(Button(level)->gameObject());
        ASSERT_TRUE(StepUntil([&] { return map->PlayDialogShown(); }, 30));
        Steps(31);
        EXPECT_EQ(DrawnAt(engine.lastFrame(), map->LevelText.get()), Only("Level: " + std::to_string(level)));
        map->ClosePlayDialog();
        ASSERT_TRUE(StepUntil([&] { return !map->PlayDialogShown(); }, 60));
    }
}

TEST_F(GameGhostTest, TheVideoCardAndThePurseShowOnlyWhatTheyShowNow) {
    AdSettings::runOverride = AdSettings::Mode::On;
    OpenLevel("TwoShots.xml");
    PlayReady();
    ShopController* shop = Registered<ShopController>::Get();
    ASSERT_NE(shop, nullptr);
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, 1800);
    shop->UpdateShop(true);
    Steps(1);
    EXPECT_EQ(DrawnAt(engine.lastFrame(), shop->HUD_CoinCounter.get()), Only("1800"));

    AdsController* ads = Registered<AdsController>::Get();
    ASSERT_TRUE(StepUntil([&] { return ads->isVideoAvailable(); }, 300));
    ads->ShowRewardVideo();
    auto* service = dynamic_cast<SubstituteAds*>(ads->mobileAds);
    ASSERT_TRUE(StepUntil([&] { return service->cardShown() == SubstituteAds::Card::Video; }, 30));
    engine::Text* seconds = TextAt("VideoCard", "Countdown/Seconds");
    engine::Text* status = TextAt("VideoCard", "Status");
    ASSERT_TRUE(seconds && status);
    Steps(70);  // into the countdown's second number
    EXPECT_EQ(DrawnAt(engine.lastFrame(), seconds), Only(seconds->text));
    EXPECT_NE(seconds->text, "5");
    ASSERT_TRUE(StepUntil([&] { return service->closeButton() != nullptr; }, 400));
    Steps(1);
    EXPECT_EQ(status->text, "Reward earned!");
    EXPECT_EQ(DrawnAt(engine.lastFrame(), status), Only("Reward earned!"));
    EXPECT_EQ(DrawnAt(engine.lastFrame(), seconds), Only(seconds->text));
}
