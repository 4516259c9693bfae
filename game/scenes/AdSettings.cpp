// AdSettings: reading and writing the advert settings in the settings store.
#include "game/scenes/AdSettings.h"

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/GameGlobals.h"

namespace {
// A run's advert mode from the command line; a fresh start has none.
const GlobalReset kReset{[] { AdSettings::runOverride.reset(); }};

using engine::Settings;

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A number in [lo, hi], or the fallback with one log line naming the key.
float ReadFloat(const char* key, float fallback, float lo, float hi, bool& missing) {
    // A missing key is no damage: it raises the flag without a log line. The flag is never lowered
    // here, so one flag can gather the outcome of many reads.
    if (!Settings::HasKey(key)) {
        missing = true;
        return fallback;
    }
    std::string text = Settings::GetString(key);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5s" leaves end on the "s" and is
    // refused whole. Empty text also leaves end on a terminator and needs its own test, as does
    // "nan", which passes both range comparisons.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
        engine::Debug::LogWarning(Settings::FilePath() + ": " + key + " \"" + text + "\" is not a number from " +
                                  FormatFloat(lo) + " to " + FormatFloat(hi) + "; using " + FormatFloat(fallback));
        return fallback;
    }
    return v;
}

// A whole number in [lo, hi], or the fallback with one log line naming the key.
int ReadWhole(const char* key, int fallback, int lo, int hi, bool& missing) {
    if (!Settings::HasKey(key)) {
        missing = true;
        return fallback;
    }
    std::string text = Settings::GetString(key);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // "3.5" stops at the point and is refused. A number too large for long comes back as the
    // largest long, which the range test refuses too, so the cast to int below loses nothing.
    if (text.empty() || *end != '\0' || v < lo || v > hi) {
        engine::Debug::LogWarning(Settings::FilePath() + ": " + key + " \"" + text + "\" is not a whole number from " +
                                  std::to_string(lo) + " to " + std::to_string(hi) + "; using " +
                                  std::to_string(fallback));
        return fallback;
    }
    return int(v);
}

// Text has no range to check: a key stored with an empty value gives empty text, not the fallback.
std::string ReadText(const char* key, const std::string& fallback, bool& missing) {
    if (!Settings::HasKey(key)) {
        missing = true;
        return fallback;
    }
    return Settings::GetString(key);
}

}  // namespace

AdSettings AdSettings::Load() {
    AdSettings s;
    bool missing = false;
    // Only the exact text "off" switches adverts off; any other stored text reads as On. Fail
    // cannot come from the store, only from the run's override.
    if (!Settings::HasKey(ENABLED_KEY))
        missing = true;
    else
        s.mode = Settings::GetString(ENABLED_KEY) == "off" ? Mode::Off : Mode::On;
    s.fillRate = ReadFloat(FILL_RATE_KEY, s.fillRate, 0, 1, missing);
    s.loadTime = ReadFloat(LOAD_TIME_KEY, s.loadTime, 0, 60, missing);
    s.interstitialFreeGames = ReadWhole(FREE_GAMES_KEY, s.interstitialFreeGames, 0, 1000, missing);
    s.interstitialMinutes = ReadFloat(GAP_MINUTES_KEY, s.interstitialMinutes, 0, 600, missing);
    s.packageName = ReadText(PACKAGE_NAME_KEY, s.packageName, missing);
    s.bannerID = ReadText(BANNER_ID_KEY, s.bannerID, missing);
    s.fullID = ReadText(FULL_ID_KEY, s.fullID, missing);
    s.videoID = ReadText(VIDEO_ID_KEY, s.videoID, missing);
    s.videoNetworkId = ReadText(VIDEO_NETWORK_ID_KEY, s.videoNetworkId, missing);
    // Store writes every key, so one missing key also replaces damaged values with the defaults
    // read above. It runs before the override is applied, while the mode is still the stored or
    // default one.
    if (missing) s.Store();
    if (runOverride) s.mode = *runOverride;
    return s;
}

void AdSettings::Store() const {
    // The run's override is not the player's choice: what is stored stays as it was.
    Mode stored = mode;
    if (runOverride && Settings::HasKey(ENABLED_KEY))
        stored = Settings::GetString(ENABLED_KEY) == "off" ? Mode::Off : Mode::On;
    // Fail is written as "on", since the store knows two states only.
    Settings::SetString(ENABLED_KEY, stored == Mode::Off ? "off" : "on");
    Settings::SetString(FILL_RATE_KEY, FormatFloat(fillRate));
    Settings::SetString(LOAD_TIME_KEY, FormatFloat(loadTime));
    Settings::SetString(FREE_GAMES_KEY, std::to_string(interstitialFreeGames));
    Settings::SetString(GAP_MINUTES_KEY, FormatFloat(interstitialMinutes));
    Settings::SetString(PACKAGE_NAME_KEY, packageName);
    Settings::SetString(BANNER_ID_KEY, bannerID);
    Settings::SetString(FULL_ID_KEY, fullID);
    Settings::SetString(VIDEO_ID_KEY, videoID);
    Settings::SetString(VIDEO_NETWORK_ID_KEY, videoNetworkId);
    Settings::Save();
}
