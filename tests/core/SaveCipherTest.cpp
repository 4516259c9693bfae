// The encrypted save companion: its cipher against a file made by another DES implementation, its
// precedence over the plain file, and what happens when it cannot be read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "CaseNames.h"
#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "game/core/GameGlobals.h"
#include "game/core/ProgressStore.h"
#include "game/core/SaveCipher.h"

namespace {

using coretest::ReadFile;
using coretest::WriteFile;

// These tests run ProgressStore on real files in a temporary folder and compare what it reads,
// logs and leaves on disk. SetUp puts down the device id and the plain save, and a test that needs
// the encrypted one adds it at Secure(). The store loads inside its first read, so files, settings
// and fault injector must be in place before that read, and ProgressStore::ResetForTests makes the
// next read load again. Where a test is about failing file steps, an injector sees each step
// before it runs and can refuse it or kill the process there.
class SaveCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.str());
        ResetGameGlobals();
        // A known device id, so that the key is known: "Bubl" + "c0ff".
        for (const char* name : {"device-id.txt", "SaveData.txt"})
            std::filesystem::copy_file(coretest::Fixtures() / "secure" / name, dir.path() / name);
    }
    void TearDown() override {
        // The injectors capture locals of the test body by reference. Those are gone by now, so
        // the injector goes first, before the resets below could reach a file.
        engine::platform::SetFaultInjectorForTests({});
        ResetGameGlobals();
        engine::Storage::ResetForTests();
    }
    std::filesystem::path Secure() const { return dir.path() / "SaveDataSecure.txt"; }

    coretest::TempFolder dir;
    const std::string fixtureText = ReadFile(coretest::Fixtures() / "secure/SaveDataSecure.txt");
    // Encrypt is compared with the fixture character for character, so the order of the entries
    // and the spacing matter here.
    const std::string fixturePlain =
        "Coin : 345 : System.Int32 ; LevelUnlocked-2 : True : System.Boolean ; LevelStar-1 : 3 : System.Int32";
};

TEST_F(SaveCipherTest, AgreesWithAnotherDesImplementationBothWays) {
    // Only the first four characters of the device id count: "Bubl" and "c0ff" fill the eight
    // bytes of a DES key.
    const SaveCipher::Key key = SaveCipher::MakeKey("Bubl", "c0ffee00");
    EXPECT_EQ(SaveCipher::Encrypt(fixturePlain, key), fixtureText);
    std::string fault;
    EXPECT_EQ(SaveCipher::Decrypt(fixtureText, key, &fault), fixturePlain) << fault;
}

TEST_F(SaveCipherTest, EncryptedFileWinsOverThePlainOneAndTheNextCommitReplacesBoth) {
    std::filesystem::copy_file(coretest::Fixtures() / "secure/SaveDataSecure.txt", Secure());
    // The plain fixture holds 5 coins, so 345 can only have come from the encrypted file.
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 345);
    EXPECT_TRUE(ProgressStore::ReadBool("LevelUnlocked-2", false));
    EXPECT_TRUE(ProgressStore::LoadedFromSecureFile());
    ProgressStore::WriteInt("Coin", 350);
    ProgressStore::Commit();
    EXPECT_FALSE(std::filesystem::exists(Secure()));
    // Compared as a set, so the order in which the store writes its entries is left open.
    EXPECT_EQ(coretest::Entries(ReadFile(dir.path() / "SaveData.txt")),
              (std::multiset<std::string>{"Coin : 350 : System.Int32", "LevelUnlocked-2 : True : System.Boolean",
                                          "LevelStar-1 : 3 : System.Int32"}));
}

TEST_F(SaveCipherTest, TheFourFixedKeyCharactersComeFromTheSettings) {
    engine::Settings::SetString(SaveCipher::KEY_PART_SETTING, "Zq9!");
    WriteFile(Secure(), SaveCipher::Encrypt("Coin : 77 : System.Int32", SaveCipher::MakeKey("Zq9!", "c0ff")));
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 77);
    // With a key that did not fit, the load would log a line and fall back to the 5 coins of the
    // plain file.
    EXPECT_TRUE(log.lines().empty());
}

// What the child below tells the test through a pipe.
struct StepNote {
    int step;   // the file write or removal that is about to run (1 for the first), or 0
    int coins;  // step > 0: the coins a write of SaveData.txt carries; 0: a commit of them has returned
};

// Kills the process just before its Nth write or removal of a file, that is just after the one
// before it has completed, so every point between two steps of loading or committing is tried.
TEST_F(SaveCipherTest, AKillBetweenAnyTwoFileStepsTakesNoCoinBackThatReachedTheDisk) {
    constexpr int kStartCoins = 345;  // in the encrypted fixture; the plain one holds 5
    bool ranToTheEnd = false;
    // Each round kills one step later. The first killAt beyond the number of steps lets the child
    // finish and ends the loop; 12 only bounds it.
    for (int killAt = 1; !ranToTheEnd && killAt <= 12; ++killAt) {
        std::filesystem::remove(Secure());
        std::filesystem::remove(dir.path() / "SaveData.txt");
        std::filesystem::copy_file(coretest::Fixtures() / "secure/SaveDataSecure.txt", Secure());
        std::filesystem::copy_file(coretest::Fixtures() / "secure/SaveData.txt", dir.path() / "SaveData.txt");
        // Reset before the fork, so that the child starts with nothing loaded and does its loading
        // under the injector.
        ProgressStore::ResetForTests();
        // Bytes already written to a pipe outlive the writer, so the notes can still be read after
        // the kill.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            const std::string plain = (dir.path() / "SaveData.txt").string();
            int steps = 0, coinsInFlight = 0;
            auto tell = [&](StepNote note) {
                if (::write(fds[1], &note, sizeof note) != sizeof note) ::_exit(2);
            };
            engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string& path) {
                if (op != engine::platform::FileOp::Replace && op != engine::platform::FileOp::Remove) return 0;
                // The injector runs ahead of the operation: with killAt 3, steps 1 and 2 are done
                // and step 3 never starts.
                if (++steps == killAt) ::kill(::getpid(), SIGKILL);
                // While the load is still running coinsInFlight is 0, and such a note cannot raise
                // the maximum taken below.
                if (op == engine::platform::FileOp::Replace && path == plain) tell({steps, coinsInFlight});
                return 0;
            });
            coinsInFlight = ProgressStore::ReadInt("Coin", 0);
            for (int commit = 0; commit < 2; ++commit) {
                // The two commits carry 360 and 375 coins.
                coinsInFlight = ProgressStore::AddInt("Coin", 15);
                ProgressStore::Commit();
                tell({0, coinsInFlight});
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int reachedTheDisk = kStartCoins, committed = kStartCoins;
        // The read returns 0 once the child's end of the pipe is closed, so this loop also waits
        // for the child to finish or die.
        for (StepNote note{}; ::read(fds[0], &note, sizeof note) == sizeof note;) {
            if (note.step == 0) committed = note.coins;
            // A write noted before the step the kill came at has completed.
            if (note.step > 0 && note.step < killAt) reachedTheDisk = std::max(reachedTheDisk, note.coins);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ranToTheEnd = WIFEXITED(status);
        ASSERT_TRUE(ranToTheEnd || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "kill at step " << killAt;

        // The parent now loads what the child left on disk, as the next start of the game would.
        ProgressStore::ResetForTests();
        engine::LogCapture log;
        const int coins = ProgressStore::ReadInt("Coin", -1);
        EXPECT_TRUE(log.lines().empty()) << "kill at step " << killAt << ": " << log.lines().front();
        // A lower bound, not an equality: a kill after the write of 360 but before Commit returns
        // leaves committed at 345 with 360 on disk.
        EXPECT_GE(coins, committed) << "kill at step " << killAt;
        EXPECT_GE(coins, reachedTheDisk) << "kill at step " << killAt;
        // This entry is in the encrypted fixture only, so it shows that the whole table was
        // carried over, not just the coins.
        EXPECT_TRUE(ProgressStore::ReadBool("LevelUnlocked-2", false)) << "kill at step " << killAt;
        if (ranToTheEnd) {
            EXPECT_EQ(coins, kStartCoins + 30);
        }
    }
    EXPECT_TRUE(ranToTheEnd) << "the child never got through loading and both commits";
}

TEST_F(SaveCipherTest, WhileTheEncryptedFileCannotBeRemovedCommitsSayProgressIsNotSaved) {
    std::filesystem::copy_file(coretest::Fixtures() / "secure/SaveDataSecure.txt", Secure());
    const std::string secure = Secure().string();
    // A nonzero return is the errno the operation fails with, and 0 lets it run. Only the removal
    // of the encrypted file is refused.
    engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string& path) {
        return op == engine::platform::FileOp::Remove && path == secure ? EACCES : 0;
    });
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 345);
    // The load itself already tries to remove the encrypted file, so the first line appears before
    // any commit.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(secure), std::string::npos) << log.lines()[0];
    ProgressStore::AddInt("Coin", 15);
    ProgressStore::Commit();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("progress not saved"), std::string::npos) << log.lines()[1];
    EXPECT_EQ(ProgressStore::NotSavingReason(), "the save file cannot be written");

    engine::platform::SetFaultInjectorForTests({});
    // Nothing has changed since the failed commit, so this one succeeds only if the store kept the
    // 15 coins as still unsaved.
    ProgressStore::Commit();
    EXPECT_EQ(ProgressStore::NotSavingReason(), "");
    EXPECT_FALSE(std::filesystem::exists(Secure()));
    // Dropping the state in memory makes the 360 below, 345 + 15, come from the disk.
    ProgressStore::ResetForTests();
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 360);
}

struct Unreadable {
    const char* name;
    std::string text;
};

// Takes the folder and plain save from SaveCipherTest and adds one bad file text per case.
class UnreadableSecureTest : public SaveCipherTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSecureTest, IsReportedLeftInPlaceAndThePlainFileIsUsed) {
    WriteFile(Secure(), GetParam().text);
    {
        engine::LogCapture log;
        EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 5);  // from the plain fixture
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(Secure().string()), std::string::npos) << log.lines()[0];
    }
    ProgressStore::WriteInt("Coin", 6);
    ProgressStore::Commit();
    // Unlike a file that could be read, this one survives the commit byte for byte, while the
    // plain save beside it is rewritten.
    EXPECT_EQ(ReadFile(Secure()), GetParam().text);
    EXPECT_EQ(ReadFile(dir.path() / "SaveData.txt"), "Coin : 6 : System.Int32");
}

// WrongKey is properly encrypted, but with "Nope" where the store uses "Bubl"; its 9 coins must
// not show up. Empty shows that an existing file without content is reported, not taken for a
// missing one.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSecureTest,
    ::testing::Values(Unreadable{"NotBase64", "%%% not base64 %%%"}, Unreadable{"NotWholeBlocks", "qLkmM5q00Z4="},
                      Unreadable{"WrongKey",
                                 SaveCipher::Encrypt("Coin : 9 : System.Int32", SaveCipher::MakeKey("Nope", "c0ff"))},
                      Unreadable{"Empty", ""}),
    casenames::ByName());

}  // namespace
