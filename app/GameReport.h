// GameReport: where the game stands right now (scene, mode, level, score, shots, result, coins, the
// open levels and, on the level map, the icon and the play dialog), for
// the command line's report written when the program ends.
#pragma once
#include <string>
#include <vector>

struct GameReport {
    std::string scene;
    std::string mode;  // "puzzle" or "endless"
    int level = 0;
    int score = 0;
    int highScore = 0;
    int shotsLeft = 0;
    int combo = 0;
    int resource = 0;
    int bubbles = 0;  // on the board
    bool gameStarted = false;
    bool gameEnded = false;
    std::string result = "playing";  // "won", "lost" or "playing"
    int stars = 0;                   // earned by the victory, else 0
    int coins = 0;                   // the progress store's "Coin"
    int openLevels = 1;              // levels the player can choose (level 1 always)
    // On the level map: the level of the button the squirrel icon stands at, and the play dialog
    // (its level while it is shown, else 0, with its stars, high score and objective text).
    int mapIcon = 0;
    int dialogLevel = 0;
    int dialogStars = 0;
    int dialogHighScore = 0;
    std::string dialogObjective;
    bool shopOpen = false;        // the shop panel shows (sliding or open)
    bool videoAvailable = false;  // a rewarded video can be watched now
    int squirrels = 0;            // little squirrels in the scene
    std::string notSaving;        // why progress is not being kept, "" while it is
    std::string focus;            // the button the keys' focus shows on, "" while none shows
    float keyAim = 0;             // the keys' aim in degrees (90 straight up), 0 while they do not aim
    // The advert service's frequency cap: games finished in this run, seconds of play on the
    // game's clock, and each interstitial shown (games finished then, second of play).
    int gamesFinished = 0;
    double playSeconds = 0;
    struct Interstitial {
        int afterGames = 0;
        double atPlaySecond = 0;
    };
    std::vector<Interstitial> interstitials;

    // One JSON object with the fields above.
    std::string ToJson() const;
};

// Reads the running engine's scene, the gameplay controller (when there is one) and the store.
GameReport CollectGameReport();
