// AdSettings: the advert settings, kept in the settings store with the sound switches: the
// identifiers of the adverts object, the switch that turns every advert off, and how the
// substitute adverts behave (how often a load finds an advert, how long it takes, how often it
// has an interstitial to give).
#pragma once
#include <optional>
#include <string>

struct AdSettings {
    enum class Mode { On, Off, Fail };  // Fail: adverts on, every load fails

    static constexpr const char* ENABLED_KEY = "ADS_STATE";        // "on" / "off"
    static constexpr const char* FILL_RATE_KEY = "ADS_FILL_RATE";  // 0 to 1
    static constexpr const char* LOAD_TIME_KEY = "ADS_LOAD_TIME";  // seconds
    // The interstitials' frequency cap: none in a run's first so many finished games, then at most
    // one per so many minutes of play.
    static constexpr const char* FREE_GAMES_KEY = "ADS_INTERSTITIAL_FREE_GAMES";  // whole games
    static constexpr const char* GAP_MINUTES_KEY = "ADS_INTERSTITIAL_MINUTES";    // minutes
    static constexpr const char* PACKAGE_NAME_KEY = "ADS_PACKAGE_NAME";
    static constexpr const char* BANNER_ID_KEY = "ADS_BANNER_ID";
    static constexpr const char* FULL_ID_KEY = "ADS_FULL_ID";
    static constexpr const char* VIDEO_ID_KEY = "ADS_VIDEO_ID";
    static constexpr const char* VIDEO_NETWORK_ID_KEY = "ADS_VIDEO_NETWORK_ID";

    Mode mode = Mode::On;
    float fillRate = 1.0f;
    float loadTime = 1.5f;
    int interstitialFreeGames = 3;
    float interstitialMinutes = 3.0f;
    std::string packageName = "com.bubblerescue.game";
    std::string bannerID = "bubble-rescue-banner";
    std::string fullID = "bubble-rescue-interstitial";
    std::string videoID = "bubble-rescue-rewarded";
    std::string videoNetworkId = "bubble-rescue";

    // For this run only, never stored (the command line's --ads).
    static inline std::optional<Mode> runOverride;

    // The stored values; a missing one is written with its default so the player can find it, a
    // damaged one is named in the log and its default used.
    static AdSettings Load();
    // Writes the switch, the fill rate, the load time, the cap and the identifiers, and saves the
    // store.
    void Store() const;

    bool enabled() const { return mode != Mode::Off; }
};
