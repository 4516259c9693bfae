// The level generator's picture of the screen (where each row of a board stands once play starts,
// and where the HUD ends) against the game itself: a tall board played headless, its bubbles and
// the HUD's score, level badge and star bar measured where the game put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchFolder.h"
#include "app/AutoplayGame.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "game/autoplay/BoardSnapshot.h"
#include "game/core/Registered.h"
#include "game/gameplay/GameplayController.h"
#include "tools/levelgen/BoardRules.h"

namespace {

namespace View = levelgen::View;

// Rows of plain bubbles with a dragon in the middle of row 6.
std::string TallLevel(int rows) {
    std::string xml = "<Game><Row>" + std::to_string(rows) + "</Row>";
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 1; c <= 9; ++c) row += std::string(c > 1 ? "," : "") + (r == 6 && c == 5 ? "210" : "10");
        xml += "<Row" + std::to_string(r) + ">" + row + "</Row" + std::to_string(r) + ">";
    }
    return xml + "<Star1>100</Star1><Star2>200</Star2><Star3>300</Star3><Move>30</Move></Game>";
}

TEST(ScreenView, RowsAndTheHudStandWhereTheGeneratorPutsThem) {
    for (int rows : {5, 9, 14}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        testsupport::ScratchFolder dir("screen-view");
        std::ofstream(dir.path() / "Level1.xml") << TallLevel(rows);
        engine::LogCapture log;  // the folder holds level 1 alone, and the game says so
        LevelRun run;
        run.levelsDir = dir.path().string();
        HeadlessGame game(run);
        engine::Engine& engine = game.engine();

        // Play starts once the introduction has brought the camera down to the field.
        GameplayController* gc = nullptr;
        for (int f = 0; f < 60 * 20; ++f) {
            engine.Step();
            gc = Registered<GameplayController>::Get();
            engine::Camera* cam = engine::Camera::main();
            if (gc && gc->IsPlaying() && cam && std::abs(cam->transform()->position().y) < 1e-4f) break;
        }
        ASSERT_TRUE(gc && gc->IsPlaying());

        autoplay::BoardSnapshot snap;
        ASSERT_TRUE(autoplay::BoardSnapshot::Capture(*gc, snap));
        EXPECT_NEAR(snap.radius, View::RADIUS, 1e-4);
        ASSERT_EQ(snap.bubbles.size(), size_t(rows * 9));
        for (const autoplay::SnapBubble& b : snap.bubbles)
            ASSERT_NEAR(snap.boardPos.y + b.local.y, View::RowY(rows, -b.row), 1e-3) << "file row " << -b.row;

        // The HUD's lowest edge, in canvas units from the bottom of the 7.5-unit-tall screen.
        float hudBottom = 1e9f;
        for (const char* name : {"Score", "LevelBadge", "StarBarFrame"}) {
            engine::GameObject* obj = engine::GameObject::Find(name);
            ASSERT_NE(obj, nullptr) << name;
            const engine::Rect r = obj->GetComponent<engine::RectTransform>()->worldRect();
            hudBottom = std::min(hudBottom, r.yMin());
        }
        const engine::Rect canvas = engine::RectTransform::CanvasArea();
        EXPECT_NEAR(canvas.height, View::SCREEN_HEIGHT, 1e-3);
        EXPECT_NEAR((hudBottom / canvas.height - 0.5) * 2 * View::HALF_HEIGHT, View::HUD_BOTTOM, 1e-3);
    }
}

}  // namespace
