// The progress store against hand-written save files and a save folder in a scratch directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/ProgressStore.h"

namespace {

using coretest::Entries;
using coretest::ReadFile;
using coretest::WriteFile;
using Set = std::multiset<std::string>;

class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.str());
        ProgressStore::ResetForTests();
    }
    void TearDown() override {
        ProgressStore::ResetForTests();
        engine::Storage::ResetForTests();
    }
    // What a fresh process would see.
    void Restart() { ProgressStore::ResetForTests(); }
    std::filesystem::path SaveFile() const { return dir.path() / "SaveData.txt"; }

    coretest::TempFolder dir;
};

TEST_F(ProgressStoreTest, FirstStartWritesNothingUntilACommitThenWritesReadDefaultsToo) {
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 0);
    EXPECT_EQ(ProgressStore::ReadInt("LevelStar-5", 0), 0);
    EXPECT_FALSE(ProgressStore::ReadBool("LevelUnlocked-1", false));
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())), (Set{"Coin : 0 : System.Int32", "LevelStar-5 : 0 : System.Int32",
                                                  "LevelUnlocked-1 : False : System.Boolean"}));
}

TEST_F(ProgressStoreTest, WritesTheExactTextOfASmallTable) {
    ProgressStore::WriteInt("LevelStar-1", 2);
    ProgressStore::WriteInt("Coin", -10);
    ProgressStore::WriteBool("LevelUnlocked-2", true);
    ProgressStore::Commit();
    const std::string text = ReadFile(SaveFile());
    EXPECT_EQ(Entries(text), (Set{"LevelStar-1 : 2 : System.Int32", "Coin : -10 : System.Int32",
                                  "LevelUnlocked-2 : True : System.Boolean"}));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".tmp"));
}

TEST_F(ProgressStoreTest, KeysAndValuesWithSeparatorsAndEscapesSurviveCommitAndReload) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"a;b", "a\\;b"}, {"c:d", "c\\:d"},   {"e\\f", "e\\\\f"}, {" ; ", " \\; "},
        {" : ", " \\: "}, {"\\;", "\\\\\\;"}, {"", ""},           {"ends with \\", "ends with \\\\"},
    };
    for (size_t i = 0; i < keys.size(); ++i) ProgressStore::WriteInt(keys[i].first, int(i) + 1);
    ProgressStore::Commit();
    Set expected;
    for (size_t i = 0; i < keys.size(); ++i)
        expected.insert(keys[i].second + " : " + std::to_string(i + 1) + " : System.Int32");
    EXPECT_EQ(Entries(ReadFile(SaveFile())), expected);

    Restart();
    engine::LogCapture log;
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(ProgressStore::ReadInt(keys[i].first, -1), int(i) + 1) << keys[i].first;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(ProgressStore::HasChanges());
}

TEST_F(ProgressStoreTest, ValuesOfEveryAcceptedTypeAreWrittenBackAsTheyWere) {
    const Set entries = {"Name : semi\\;colon\\: and back\\\\slash : System.String", "Big : 9000000000 : System.Int64",
                         "Ratio : 0.25 : System.Single", "Flag : tRuE : System.Boolean", "Coin : 7 : System.Int32"};
    std::string text;
    for (const auto& e : entries) text += (text.empty() ? "" : " ; ") + e;
    WriteFile(SaveFile(), text);
    EXPECT_TRUE(ProgressStore::ReadBool("Flag", false));
    ProgressStore::WriteInt("Coin", 8);
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())),
              (Set{"Name : semi\\;colon\\: and back\\\\slash : System.String", "Big : 9000000000 : System.Int64",
                   "Ratio : 0.25 : System.Single", "Flag : True : System.Boolean", "Coin : 8 : System.Int32"}));
}

struct Ending {
    const char* suffix;
    bool lastEntryRead;
};

class LineEndingTest : public ProgressStoreTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LineEndingTest, OneTrailingLineBreakIsIgnored) {
    WriteFile(SaveFile(), std::string("Rated : True : System.Boolean ; Coin : 12 : System.Int32") + GetParam().suffix);
    engine::LogCapture quiet;
    EXPECT_TRUE(ProgressStore::ReadBool("Rated", false));
    EXPECT_EQ(ProgressStore::ReadInt("Coin", -1), GetParam().lastEntryRead ? 12 : -1);
}

INSTANTIATE_TEST_SUITE_P(Endings, LineEndingTest,
                         ::testing::Values(Ending{"", true}, Ending{"\n", true}, Ending{"\r\n", true},
                                           Ending{"\r", false}, Ending{"\n\n", false}));

TEST_F(ProgressStoreTest, EmptyPiecesAreSkippedSilently) {
    WriteFile(SaveFile(), " ; Coin : 3 : System.Int32 ;  ;  ; LevelStar-1 : 2 : System.Int32 ; ");
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 3);
    EXPECT_EQ(ProgressStore::ReadInt("LevelStar-1", 0), 2);
    EXPECT_EQ(ProgressStore::Count(), 2u);
    EXPECT_TRUE(log.lines().empty());
}

struct BadEntry {
    const char* entry;
    const char* fault;
    int badValueReads;  // what ReadInt("Bad", -1) gives afterwards
};

class BadEntryTest : public ProgressStoreTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntryTest, SoundEntriesLoadAndTheBadOneIsLoggedOnce) {
    const BadEntry c = GetParam();
    const std::string original =
        std::string("Coin : 40 : System.Int32 ; ") + c.entry + " ; LevelUnlocked-3 : True : System.Boolean";
    WriteFile(SaveFile(), original);
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 40);
    EXPECT_TRUE(ProgressStore::ReadBool("LevelUnlocked-3", false));
    ASSERT_GE(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos) << log.lines()[0];
    // A copy of the file as it was, before a commit writes only what could be read.
    EXPECT_EQ(ReadFile(dir.path() / ProgressStore::UNREADABLE_COPY_NAME), original);
    log.clear();
    EXPECT_EQ(ProgressStore::ReadInt("Bad", -1), c.badValueReads);
    ProgressStore::Commit();
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(BadEntry{"Bad", "has 1 field(s)", -1}, BadEntry{"Bad : 5", "has 2 field(s)", -1},
                      BadEntry{"Bad : 5 : System.Decimal", "Unsupported type: System.Decimal", -1},
                      BadEntry{"Bad : five : System.Int32", "is not a System.Int32", -1},
                      BadEntry{"Bad : 99999999999 : System.Int32", "is not a System.Int32", -1},
                      BadEntry{"Bad : yes : System.Boolean", "is not a System.Boolean", -1},
                      BadEntry{"Bad\xC3 : 5 : System.Int32", "not valid UTF-8", -1},
                      BadEntry{"Bad : \xED\xA0\x80 : System.String", "not valid UTF-8", -1},
                      BadEntry{"Bad : 5 : System.Int32 : extra", "has 4 fields; the first 3 are used", 5}));

TEST_F(ProgressStoreTest, ACommitWithNothingChangedLeavesTheFileAlone) {
    const std::string handWritten = "Coin : 0012 : System.Int32\r\n";
    WriteFile(SaveFile(), handWritten);
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 12);
    ProgressStore::Commit();
    EXPECT_EQ(ReadFile(SaveFile()), handWritten);
}

TEST_F(ProgressStoreTest, AValueWrittenWithoutCommitReachesTheFileOnlyWithSomeoneElsesCommit) {
    ProgressStore::WriteInt("EndlessHighScore", 900);
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("EndlessHighScore", -1), -1);

    Restart();
    ProgressStore::WriteInt("EndlessHighScore", 900);
    ProgressStore::WriteInt("Coin", 5);
    ProgressStore::Commit();
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("EndlessHighScore", -1), 900);
}

TEST_F(ProgressStoreTest, ACommitThatCannotWriteWarnsKeepsTheTableAndTheNextOneSucceeds) {
    // Root may write anywhere, so the folder is made unusable by a file standing where it should be.
    const auto blocker = dir.path() / "blocker";
    const auto data = blocker / "data";
    WriteFile(blocker, "not a folder");
    engine::Storage::SetPersistentDataPath(data.string());
    Restart();

    ProgressStore::WriteInt("Coin", 25);
    {
        engine::LogCapture log;
        ProgressStore::Commit();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find((data / "SaveData.txt").string()), std::string::npos) << log.lines()[0];
    }
    EXPECT_TRUE(ProgressStore::HasChanges());
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 25);

    std::filesystem::remove(blocker);
    std::filesystem::create_directories(data);
    engine::LogCapture log;
    ProgressStore::Commit();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ReadFile(data / "SaveData.txt"), "Coin : 25 : System.Int32");
}

TEST_F(ProgressStoreTest, KillingTheProcessDuringACommitLeavesAWholeSaveFile) {
    constexpr int kKeys = 20000;
    auto key = [](int i) { return "LevelHighScore-" + std::to_string(i); };
    for (int i = 0; i < kKeys; ++i) ProgressStore::WriteInt(key(i), 0);
    ProgressStore::Commit();

    for (int delayMs : {2, 5, 9, 14, 20, 27, 35, 44, 54, 65, 77, 90}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgressStore::SetSyncToDisk(false);  // more commits per second, more chances to be cut short
            for (int version = 1;; ++version) {
                for (int i = 0; i < kKeys; ++i) ProgressStore::WriteInt(key(i), version);
                ProgressStore::Commit();
            }
        }
        ::usleep(useconds_t(delayMs) * 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        Restart();
        engine::LogCapture log;
        const int version = ProgressStore::ReadInt(key(0), -1);
        EXPECT_TRUE(log.lines().empty()) << "killed after " << delayMs << " ms: " << log.lines()[0];
        EXPECT_EQ(ProgressStore::Count(), size_t(kKeys)) << "killed after " << delayMs << " ms";
        for (int i = 1; i < kKeys; i += 997) EXPECT_EQ(ProgressStore::ReadInt(key(i), -1), version);
    }
}

TEST_F(ProgressStoreTest, ADiskThatFillsDuringACommitLeavesThePreviousFileWhole) {
    ProgressStore::WriteInt("Coin", 1);
    ProgressStore::Commit();
    const std::string before = ReadFile(SaveFile());
    for (int i = 0; i < 500; ++i) ProgressStore::WriteInt("LevelHighScore-" + std::to_string(i), i);

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    ProgressStore::Commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(ReadFile(SaveFile()), before);
    EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".tmp"));
    ProgressStore::Commit();
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("LevelHighScore-499", -1), 499);
}

}  // namespace
