// The platform's services: sound through SDL2_mixer, the desktop's address opener and the
// per-user data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "SdlTestSupport.h"
#include "app/GameIdentity.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/sdl/SdlAudioBackend.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A 440 Hz sine made in memory, so the tests need no sound files. The length is seconds times the
// clip's own sample rate, and the peak of 8000 stays well inside the 16-bit range.
AudioClipRef Tone(float seconds, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(static_cast<size_t>(seconds * clip->sampleRate));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * kPi * 440 / clip->sampleRate));
    return clip;
}

// Polls every 10 ms until the condition holds or the time runs out. The condition is tested before
// the deadline, so one that already holds succeeds whatever the limit. The steady clock keeps
// changes of the system time from cutting the wait short or stretching it.
bool WaitFor(const std::function<bool()>& done, double seconds = 3) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A new folder for this test; it goes when the test's process ends (each test runs in one of its
// own), also when the test fails.
std::string TempDir(const std::string& name) {
    // Static, so the folders outlive the call and the returned path stays usable for the rest of
    // the test.
    static std::vector<std::unique_ptr<testsupport::ScratchFolder>> folders;
    folders.push_back(std::make_unique<testsupport::ScratchFolder>("sdl-" + name));
    return folders.back()->str();
}

TEST(SdlAudio, OneShotsOverlapAndStopOnlyTheirOwnVoice) {
    // SDL picks its audio driver when audio is opened, so this has to come before Open. The dummy
    // driver needs no sound card.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto audio = SdlAudioBackend::Open();
    ASSERT_TRUE(audio);
    // Two seconds leave the long clip still sounding while the checks run, and the short one ends
    // within the wait below.
    AudioClipRef longClip = Tone(2.0f, "long"), blip = Tone(0.01f, "blip");

    int a = audio->Play(longClip, {});
    int b = audio->Play(longClip, {.volume = 0.5f});
    // Voice numbers of started sounds are above zero; 0 stands for no voice, and the last check
    // relies on it never playing.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b)) << "the same clip twice plays twice at once";
    audio->Stop(a);
    EXPECT_FALSE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));

    int c = audio->Play(blip, {});
    ASSERT_TRUE(WaitFor([&] { return !audio->IsPlaying(c); })) << "a 10 ms one-shot ends";
    // A finished voice's number must not reach the next sound that takes its mixer channel.
    int d = audio->Play(longClip, {.loop = true});
    audio->Stop(c);
    EXPECT_TRUE(audio->IsPlaying(d));
    EXPECT_FALSE(audio->IsPlaying(0));
}

TEST(SdlAudio, NoDeviceMeansSilenceAndOneLogLine) {
    // SDL cannot start a driver it does not know, which stands in for a machine without sound:
    // Open must give back nothing rather than fail hard.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_FALSE(SdlAudioBackend::Open());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no audio device"));
}

TEST(SdlOpenURL, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    std::string dir = TempDir("opener");
    std::string opener = dir + "/opener";
    {
        // The inner block closes the file before it is run. Until then the text may still sit in
        // the stream's buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(opener);
        // The script writes the number of arguments and the first one, a line each, to a temporary
        // name and then renames it. The test waits for the final name, so it cannot read a
        // half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << dir << "/args.tmp\"\nmv \"" << dir
               << "/args.tmp\" \"" << dir << "/args.txt\"\n";
    }
    // A file made by a stream has no execute permission, and the opener must be runnable.
    fs::permissions(opener, fs::perms::owner_all);
    SdlOptions options;
    options.opener = opener;
    auto platform = SdlPlatform::Offscreen(options);

    // Holds a space, a semicolon, a command substitution and backquotes. A shell would split the
    // address or run its parts, leaving the pwned files behind or changing the text.
    const std::string url = "market://details?id=x y; touch " + dir + "/pwned $(touch " + dir + "/pwned2) `id`";
    ASSERT_TRUE(platform->OpenURL(url));
    // The opener is a process of its own, so its result is waited for rather than expected as soon
    // as OpenURL returns.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir + "/args.txt"); }));
    std::ifstream in(dir + "/args.txt");
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, url);
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(fs::exists(dir + "/pwned2"));
}

TEST(SdlOpenURL, MissingOpenerIsReportedNotFatal) {
    SdlOptions options;
    options.opener = "/nonexistent/opener";
    auto platform = SdlPlatform::Offscreen(options);
    // Starts after the platform is made, so that the capture covers the OpenURL calls.
    LogCapture log;
    EXPECT_FALSE(platform->OpenURL("https://example.org"));
    EXPECT_TRUE(log.contains("/nonexistent/opener"));
    EXPECT_FALSE(platform->OpenURL(""));
}

// The game keeps its folder and its variable; another program on the same engine gets its own and
// leaves the game's alone.
TEST(SdlDataFolder, PreferencePathUnlessOverridden) {
    const AppIdentity other{
        .title = "Other", .folderName = "other-game", .dataDirVariable = "OTHER_GAME_DATA", .rendererVariable = ""};
    const struct {
        AppIdentity identity;
        std::string folder;     // under XDG_DATA_HOME
        std::string strangers;  // the other program's variable
    } cases[] = {
        {GameIdentity(), "bubble-rescue", other.dataDirVariable},
        {other, "other-game", GameIdentity().dataDirVariable},
    };
    // Each round plays one program while the other's variable is set, so reading the wrong
    // variable would show as the path "not-ours".
    for (const auto& [identity, folder, strangers] : cases) {
        SCOPED_TRACE(identity.folderName);
        SetAppIdentity(identity);
        std::string home = TempDir("xdg");
        // SDL builds the preference path from this variable on Linux, which also keeps the test
        // out of the user's real data folder.
        ScopedEnv xdg("XDG_DATA_HOME", home.c_str());
        // A null value unsets the variable, so a setting in the developer's shell cannot override
        // the default under test; the old value returns when the round ends.
        ScopedEnv noEnv(identity.dataDirVariable.c_str(), nullptr);
        ScopedEnv elsewhere(strangers.c_str(), (home + "/not-ours").c_str());
        Storage::ResetForTests();
        auto platform = SdlPlatform::Offscreen({});
        // Paths compare element by element, and a trailing slash counts as an extra empty element,
        // so the folder must be reported without one.
        EXPECT_EQ(fs::path(Storage::PersistentDataPath()), fs::path(home) / folder);
        {
            std::string envDir = home + "/from-env";
            // Set after the platform exists and still obeyed: the variable wins over the
            // platform's folder, and a path set in code then wins over the variable, which is
            // still set at that point.
            ScopedEnv env(identity.dataDirVariable.c_str(), envDir.c_str());
            EXPECT_EQ(Storage::PersistentDataPath(), envDir);
            Storage::SetPersistentDataPath(home + "/from-option");
            EXPECT_EQ(Storage::PersistentDataPath(), home + "/from-option");
        }
        // Storage's paths and the identity are shared by the whole process, so each round clears
        // the paths that point into its scratch folder, and the identity is put back to its
        // default after the loop.
        Storage::ResetForTests();
        Storage::SetPlatformDataPath("");
    }
    SetAppIdentity({});
}

}  // namespace
