// AdSettings: the advert settings, kept in the settings store with the sound switches: the
// identifiers of the adverts object, the switch that turns every advert off, and how the
// substitute adverts behave (how often a load finds an advert, how long it takes).
#pragma once
#include <optional>
#include <string>

struct AdSettings {
    enum class Mode { On, Off, Fail };  // Fail: adverts on, every load fails

    static constexpr const char* ENABLED_KEY = "ADS_STATE";        // "on" / "off"
    static constexpr const char* FILL_RATE_KEY = "ADS_FILL_RATE";  // 0 to 1
    static constexpr const char* LOAD_TIME_KEY = "ADS_LOAD_TIME";  // seconds
    static constexpr const char* PACKAGE_NAME_KEY = "ADS_PACKAGE_NAME";
    static constexpr const char* BANNER_ID_KEY = "ADS_BANNER_ID";
    static constexpr const char* FULL_ID_KEY = "ADS_FULL_ID";
    static constexpr const char* VIDEO_ID_KEY = "ADS_VIDEO_ID";
    static constexpr const char* VIDEO_NETWORK_ID_KEY = "ADS_VIDEO_NETWORK_ID";

    Mode mode = Mode::On;
    float fillRate = 1.0f;
    float loadTime = 1.5f;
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
    // Writes the switch, the fill rate, the load time and the identifiers, and saves the store.
    void Store() const;

    bool enabled() const { return mode != Mode::Off; }
};
