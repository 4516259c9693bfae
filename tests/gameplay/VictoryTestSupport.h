// Helpers for the end-of-game tests: the game scene on a fixture level of tests/gameplay/fixtures,
// clicks on interface objects, and reading the written save file.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ControllerAccess.h"
#include "board/BoardTestSupport.h"
#include "engine/RectTransform.h"
#include "engine/Storage.h"
#include "game/core/Registered.h"
#include "game/scenes/GameSceneController.h"

namespace endgame {

inline MapData Level(const std::string& file) {
    return boardtest::FixtureIn("gameplay", file);
}

class EndGameTest : public boardtest::GameSceneTest {
protected:
    void OpenLevel(const std::string& file, GameMode mode = PUZZLE_MODE, int level = boardtest::kFixtureLevel) {
        Open("TwoColours.xml", mode);
        // The scene is open but the board is built a frame later: swap the record in before that.
        GlobalData::PreloadedMapData.clear();
        GlobalData::PreloadedMapData[level] = Level(file);
        GlobalData::SetCurrentLevel(level);
        sc = Registered<GameSceneController>::Get();
        if (!sc) sc = dynamic_cast<GameSceneController*>(Registered<IGameSceneController>::Get());
        ASSERT_NE(sc, nullptr);
    }

    // A press and release on an interface object, in the frames that follow.
    void Click(engine::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        auto* rt = obj->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        engine::Vector2 at = rt->worldRect().center();
        platform().MouseDown(at);
        engine.Step();
        platform().MouseUp(at);
        engine.Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }

    std::string SaveFile() {
        std::ifstream in(std::filesystem::path(engine::Storage::PersistentDataPath()) / ProgressStore::SAVE_FILE_NAME);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::string Entry(const std::string& key, int v) {
        return key + " : " + std::to_string(v) + " : System.Int32";
    }
    static std::string Entry(const std::string& key, bool v) {
        return key + " : " + (v ? "True" : "False") + " : System.Boolean";
    }

    GameManager& gm() { return *ControllerAccess::Play(*gc).gameManager; }

    GameSceneController* sc = nullptr;
};

}  // namespace endgame
