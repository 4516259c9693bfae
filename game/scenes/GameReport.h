// GameReport: where the game stands right now (scene, mode, level, score, shots, result, coins), for
// the command line's report written when the program ends.
#pragma once
#include <string>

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

    // One JSON object with the fields above.
    std::string ToJson() const;
};

// Reads the running engine's scene, the gameplay controller (when there is one) and the store.
GameReport CollectGameReport();
