// The progress store against hand-written save files and a save folder in a scratch directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include "CaseNames.h"
#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "game/core/GameGlobals.h"
#include "game/core/ProgressStore.h"

namespace {

using coretest::Entries;
using coretest::ReadFile;
using coretest::WriteFile;
using Set = std::multiset<std::string>;

// Checks the store from both ends: save files written by hand are read through it, and values
// written through it are compared with the file's text. An entry reads "key : value : type", and
// entries are compared as sets because their order is not defined. The fixture gives storage a
// scratch folder, and Restart drops the table in memory so that the next read comes from disk.
// Later fixtures build on it to inject file faults, write from a background thread, or share the
// folder with a second copy. Forked children show what a killed or competing process leaves
// behind.
class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.str());
        ResetGameGlobals();
    }
    // The scratch folder is a member and goes with the fixture's destructor, so it still exists
    // while these resets run.
    void TearDown() override {
        ResetGameGlobals();
        engine::Storage::ResetForTests();
    }
    // What a fresh process would see.
    void Restart() { ProgressStore::ResetForTests(); }
    std::filesystem::path SaveFile() const { return dir.path() / "SaveData.txt"; }
    // Lists the folder itself as well as the save, so a forgotten temporary file or an unexpected
    // copy makes the comparison fail.
    Set FolderNames() const {
        Set names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        return names;
    }

    coretest::TempFolder dir;
};

TEST_F(ProgressStoreTest, FirstStartWritesNothingUntilACommitThenWritesReadDefaultsToo) {
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 0);
    EXPECT_EQ(ProgressStore::ReadInt("LevelStar-5", 0), 0);
    EXPECT_FALSE(ProgressStore::ReadBool("LevelUnlocked-1", false));
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    ProgressStore::Commit();
    // Reading an absent key puts its default into the table, so the commit writes three entries
    // although nothing was set.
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
    // The table is one line with no line break at its end.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"})) << "no temporary file is left beside it";
}

TEST_F(ProgressStoreTest, KeysAndValuesWithSeparatorsAndEscapesSurviveCommitAndReload) {
    // Each pair is a key and its form in the file, where a backslash goes before a semicolon, a
    // colon and another backslash. The key " ; " becomes " \; " and so no longer looks like the
    // separator, which also lets the Entries helper split the text without knowing about escapes.
    // The empty key is legal and gives " : 7 : System.Int32".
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
    // Reading keys that are present changes nothing, so no commit is due.
    EXPECT_FALSE(ProgressStore::HasChanges());
}

TEST_F(ProgressStoreTest, ValuesOfEveryAcceptedTypeAreWrittenBackAsTheyWere) {
    const Set entries = {"Name : semi\\;colon\\: and back\\\\slash : System.String", "Big : 9000000000 : System.Int64",
                         "Ratio : 0.25 : System.Single", "Flag : tRuE : System.Boolean", "Coin : 7 : System.Int32"};
    std::string text;
    for (const auto& e : entries) text += (text.empty() ? "" : " ; ") + e;
    WriteFile(SaveFile(), text);
    EXPECT_TRUE(ProgressStore::ReadBool("Flag", false));
    // One changed key makes the commit write the whole table, so the untouched entries pass
    // through parsing and formatting too. The flag shows it: "tRuE" comes back as "True", while
    // the texts and the other numbers keep their form.
    ProgressStore::WriteInt("Coin", 8);
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())),
              (Set{"Name : semi\\;colon\\: and back\\\\slash : System.String", "Big : 9000000000 : System.Int64",
                   "Ratio : 0.25 : System.Single", "Flag : True : System.Boolean", "Coin : 8 : System.Int32"}));
}

// Pairs the bytes after the last entry with whether that entry can still be read. A single "\n" or
// "\r\n" is dropped; a lone "\r" or a second "\n" stays attached to the last type name and spoils
// it.
struct Ending {
    const char* suffix;
    bool lastEntryRead;
};

class LineEndingTest : public ProgressStoreTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LineEndingTest, OneTrailingLineBreakIsIgnored) {
    WriteFile(SaveFile(), std::string("Rated : True : System.Boolean ; Coin : 12 : System.Int32") + GetParam().suffix);
    engine::LogCapture quiet;
    // The first entry must load with each ending, so the damage stays within the last one.
    EXPECT_TRUE(ProgressStore::ReadBool("Rated", false));
    EXPECT_EQ(ProgressStore::ReadInt("Coin", -1), GetParam().lastEntryRead ? 12 : -1);
}

INSTANTIATE_TEST_SUITE_P(Endings, LineEndingTest,
                         ::testing::Values(Ending{"", true}, Ending{"\n", true}, Ending{"\r\n", true},
                                           Ending{"\r", false}, Ending{"\n\n", false}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             std::string name = "EndsWith";
                             // Test names allow no control characters, so "\r\n" is spelled out as
                             // EndsWithCrLf. The empty suffix adds nothing and gets a name of its
                             // own below.
                             for (const char* c = info.param.suffix; *c; ++c) name += *c == '\r' ? "Cr" : "Lf";
                             return name == "EndsWith" ? "EndsWithTheLastEntry" : name;
                         });

TEST_F(ProgressStoreTest, AByteOrderMarkAtTheStartIsNotPartOfTheFirstKey) {
    // The text is split after the mark because a hex escape takes in as many hex digits as follow,
    // and the C of "Coin" is one.
    WriteFile(SaveFile(),
              "\xEF\xBB\xBF"
              "Coin : 12 : System.Int32 ; Rated : True : System.Boolean\r\n");
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", -1), 12);
    EXPECT_TRUE(ProgressStore::ReadBool("Rated", false));
    // Had the mark stuck to the first key, the read of "Coin" would have added its default as a
    // third entry.
    EXPECT_EQ(ProgressStore::Count(), 2u);
    EXPECT_TRUE(log.lines().empty());
}

// A well-formed entry whose type is not the one the caller asks for.
struct Mistyped {
    const char* entry;  // key "K"
    bool readAsFlag;    // else as an integer
};

class MistypedReadTest : public ProgressStoreTest, public ::testing::WithParamInterface<Mistyped> {};

TEST_P(MistypedReadTest, GivesTheDefaultSaysSoOnceAndKeepsTheStoredEntry) {
    const Mistyped c = GetParam();
    WriteFile(SaveFile(), std::string(c.entry) + " ; LevelStar-1 : 2 : System.Int32");
    engine::LogCapture log;
    // Three reads of the same key and one log line: the complaint is made once per key, not once
    // per read.
    for (int i = 0; i < 3; ++i) {
        if (c.readAsFlag)
            EXPECT_TRUE(ProgressStore::ReadBool("K", true));
        else
            EXPECT_EQ(ProgressStore::ReadInt("K", 7), 7);
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("\"K\""), std::string::npos) << log.lines()[0];

    // Writing another key forces a rewrite of the file. The mistyped entry must come back
    // unchanged, so the default handed out was not stored in its place.
    ProgressStore::WriteInt("LevelStar-1", 3);
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())), (Set{c.entry, "LevelStar-1 : 3 : System.Int32"}));
}

INSTANTIATE_TEST_SUITE_P(Types, MistypedReadTest,
                         ::testing::Values(Mistyped{"K : 10 : System.Single", false},
                                           Mistyped{"K : True : System.Boolean", false},
                                           Mistyped{"K : 9000000000 : System.Int64", false},
                                           Mistyped{"K : 1 : System.Int32", true},
                                           Mistyped{"K : True : System.String", true}),
                         [](const ::testing::TestParamInfo<Mistyped>& info) {
                             // The case is named after the stored type: "K : 10 : System.Single"
                             // gives "Single read as int" before it is turned into an identifier.
                             const std::string entry = info.param.entry;
                             return casenames::Identifier(entry.substr(entry.rfind('.') + 1) +
                                                          (info.param.readAsFlag ? " read as flag" : " read as int"));
                         });

// The coin purse mistyped by hand: what the log says of it must be what the save then holds.
struct MistypedCoins {
    const char* name;
    const char* entry;
    int coinsRead;
    std::vector<const char*> logSays;  // all in the log, in any of its lines; none for no log at all
    const char* heldUntilWritten;      // the purse's entry after a commit of another key
    const char* heldAfterACoin;        // ... and after 5 coins are earned and committed
};

class MistypedCoinsTest : public ProgressStoreTest, public ::testing::WithParamInterface<MistypedCoins> {};

// Runs through two commits. The first follows a change to another key, so it shows what a mere
// read left of the purse; the second follows a change to the purse itself.
TEST_P(MistypedCoinsTest, TheLogSaysWhatTheSaveHoldsAfterACommit) {
    const MistypedCoins c = GetParam();
    WriteFile(SaveFile(), std::string(c.entry) + " ; LevelStar-1 : 2 : System.Int32");
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), c.coinsRead);
    std::string said;
    for (const std::string& line : log.lines()) said += line + "\n";
    // An Int64 that fits an integer is simply read as one, so that case must leave the log empty.
    if (c.logSays.empty()) {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_NE(said.find(SaveFile().string()), std::string::npos) << said;
    }
    for (const char* words : c.logSays) EXPECT_NE(said.find(words), std::string::npos) << words << " in\n" << said;

    ProgressStore::WriteInt("LevelStar-1", 3);
    ProgressStore::Commit();
    // An entry that parsed but had the wrong type is written back as it stood. One that was
    // skipped is not in the table, so the read added its default, and the commit writes "Coin : 0
    // : System.Int32".
    EXPECT_EQ(Entries(ReadFile(SaveFile())), (Set{c.heldUntilWritten, "LevelStar-1 : 3 : System.Int32"}));
    // The sum starts from the value the read gave, 12 + 5 = 17 or 0 + 5 = 5, and is stored as a
    // System.Int32 whatever type stood there before.
    EXPECT_EQ(ProgressStore::AddInt("Coin", 5), c.coinsRead + 5);
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())), (Set{c.heldAfterACoin, "LevelStar-1 : 3 : System.Int32"}));
}

// The two messages match two outcomes. This one goes with an entry that parsed but cannot serve as
// an integer and is kept; the next goes with an entry that could not be parsed and is lost at the
// next commit.
constexpr const char* kUntilWritten =
    "0 is used, and the stored value stays in the save until the game writes this key";
constexpr const char* kLeftOut = "the next commit writes the save without the entries that could not be read";

// The first three cases parse and stay until the purse is written; the last three do not parse and
// are dropped. 3000000000 appears on both sides: it is a sound Int64 beyond the integer's
// 2147483647, and no Int32 at all.
INSTANTIATE_TEST_SUITE_P(
    Entries, MistypedCoinsTest,
    ::testing::Values(
        MistypedCoins{
            "Int64OutOfRange",
            "Coin : 3000000000 : System.Int64",
            0,
            {"\"Coin\" holds the System.Int64 \"3000000000\", outside the range of an integer", kUntilWritten},
            "Coin : 3000000000 : System.Int64",
            "Coin : 5 : System.Int32"},
        MistypedCoins{
            "Int64InRange", "Coin : 12 : System.Int64", 12, {}, "Coin : 12 : System.Int64", "Coin : 17 : System.Int32"},
        MistypedCoins{"AnotherTypesName",
                      "Coin : 12 : System.Single",
                      0,
                      {"\"Coin\" holds the System.Single \"12\", not an integer", kUntilWritten},
                      "Coin : 12 : System.Single",
                      "Coin : 5 : System.Int32"},
        MistypedCoins{"NoTypesName",
                      "Coin : 12 : System.Int16",
                      0,
                      {"Unsupported type: System.Int16", "skipped", kLeftOut},
                      "Coin : 0 : System.Int32",
                      "Coin : 5 : System.Int32"},
        MistypedCoins{"GarbageValue",
                      "Coin : lots : System.Int32",
                      0,
                      {"value \"lots\" is not a System.Int32; skipped", kLeftOut},
                      "Coin : 0 : System.Int32",
                      "Coin : 5 : System.Int32"},
        MistypedCoins{"TooBigForItsType",
                      "Coin : 3000000000 : System.Int32",
                      0,
                      {"value \"3000000000\" is not a System.Int32; skipped", kLeftOut},
                      "Coin : 0 : System.Int32",
                      "Coin : 5 : System.Int32"}),
    casenames::ByName());

// AddInt stops at the nearest limit instead of wrapping round, so a full purse does not turn
// negative.
TEST_F(ProgressStoreTest, SumsStopAtTheLimitsOfTheStoredInteger) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Sum {
        int stored, delta, want;
    };
    // The cases lie on both sides of the limit: 2147483632 + 15 lands exactly on 2147483647, and +
    // 14 stays one below it. The largest plus the smallest integer is -1, which fits, so opposite
    // signs must not be clamped.
    for (const Sum& c : {Sum{kMax, 15, kMax}, Sum{kMax - 15, 15, kMax}, Sum{kMax - 15, 14, kMax - 1},
                         Sum{kMin, -15, kMin}, Sum{kMax, kMin, -1}, Sum{10, -20, -10}}) {
        ProgressStore::WriteInt("Coin", c.stored);
        EXPECT_EQ(ProgressStore::AddInt("Coin", c.delta), c.want) << c.stored << " + " << c.delta;
        EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), c.want);
    }
    ProgressStore::WriteInt("Coin", kMax);
    ProgressStore::AddInt("Coin", 15);
    // An absent key counts from 0.
    EXPECT_EQ(ProgressStore::AddInt("Absent", 15), 15);
    ProgressStore::Commit();
    EXPECT_EQ(Entries(ReadFile(SaveFile())), (Set{"Coin : 2147483647 : System.Int32", "Absent : 15 : System.Int32"}));
}

TEST_F(ProgressStoreTest, EmptyPiecesAreSkippedSilently) {
    // Separators at the start, in the middle and at the end leave pieces with nothing in them.
    // They count neither as entries nor as faults, unlike a piece with text but too few fields.
    WriteFile(SaveFile(), " ; Coin : 3 : System.Int32 ;  ;  ; LevelStar-1 : 2 : System.Int32 ; ");
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 3);
    EXPECT_EQ(ProgressStore::ReadInt("LevelStar-1", 0), 2);
    EXPECT_EQ(ProgressStore::Count(), 2u);
    EXPECT_TRUE(log.lines().empty());
}

// One faulty entry with the words the log must use for it.
struct BadEntry {
    const char* name;
    const char* entry;
    const char* fault;
    int badValueReads;  // what ReadInt("Bad", -1) gives afterwards
};

class BadEntryTest : public ProgressStoreTest, public ::testing::WithParamInterface<BadEntry> {};

// The faulty entry stands between two sound ones, so reading both shows that parsing carried on
// after it.
TEST_P(BadEntryTest, SoundEntriesLoadAndTheBadOneIsLoggedOnce) {
    const BadEntry c = GetParam();
    const std::string original =
        std::string("Coin : 40 : System.Int32 ; ") + c.entry + " ; LevelUnlocked-3 : True : System.Boolean";
    WriteFile(SaveFile(), original);
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 40);
    EXPECT_TRUE(ProgressStore::ReadBool("LevelUnlocked-3", false));
    // Only the first line has to name the file and the fault; further lines are allowed.
    ASSERT_GE(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos) << log.lines()[0];
    // A copy of the file as it was, before a commit writes only what could be read.
    EXPECT_EQ(ReadFile(dir.path() / ProgressStore::UNREADABLE_COPY_NAME), original);
    log.clear();
    // The value is -1 where the entry was skipped, because that is the default passed in. Only the
    // entry with a fourth field still gives its 5.
    EXPECT_EQ(ProgressStore::ReadInt("Bad", -1), c.badValueReads);
    ProgressStore::Commit();
    // The commit has written the save without what was skipped, and the sound entries must load
    // from that new file.
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 40);
}

// The two UTF-8 cases fail for different reasons: \xC3 opens a two-byte character but a space
// follows it, and \xED\xA0\x80 would encode a surrogate, which UTF-8 does not allow. 99999999999
// has only digits but exceeds the integer's range.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(BadEntry{"one field", "Bad", "has 1 field(s)", -1},
                      BadEntry{"two fields", "Bad : 5", "has 2 field(s)", -1},
                      BadEntry{"unknown type", "Bad : 5 : System.Decimal", "Unsupported type: System.Decimal", -1},
                      BadEntry{"word for a number", "Bad : five : System.Int32", "is not a System.Int32", -1},
                      BadEntry{"number too big", "Bad : 99999999999 : System.Int32", "is not a System.Int32", -1},
                      BadEntry{"word for a flag", "Bad : yes : System.Boolean", "is not a System.Boolean", -1},
                      BadEntry{"key not UTF-8", "Bad\xC3 : 5 : System.Int32", "not valid UTF-8", -1},
                      BadEntry{"text not UTF-8", "Bad : \xED\xA0\x80 : System.String", "not valid UTF-8", -1},
                      BadEntry{"four fields", "Bad : 5 : System.Int32 : extra", "has 4 fields; the first 3 are used",
                               5}),
    casenames::ByName());

TEST_F(ProgressStoreTest, ACommitWithNothingChangedLeavesTheFileAlone) {
    // The leading zeros and the line break would both be lost if the file were written again, so
    // identical bytes show that the commit wrote nothing.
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

    // The read above has put its default of -1 into the table. This second restart throws that
    // away before the score is written again.
    Restart();
    ProgressStore::WriteInt("EndlessHighScore", 900);
    ProgressStore::WriteInt("Coin", 5);
    // A commit writes the whole table, not just the key it was meant for, so the score is saved
    // along with the coins.
    ProgressStore::Commit();
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("EndlessHighScore", -1), 900);
}

TEST_F(ProgressStoreTest, ACommitThatCannotWriteWarnsKeepsTheTableAndTheNextOneSucceeds) {
    // Root may write anywhere, so the folder is made unusable by a file standing where it should be.
    const auto blocker = dir.path() / "blocker";
    // The data folder would lie beneath a regular file, so it cannot be created while that file
    // stands there.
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
    // A failed commit leaves the changes marked as unsaved. That is why the commit further down
    // writes the coins without another WriteInt.
    EXPECT_TRUE(ProgressStore::HasChanges());
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 25);

    std::filesystem::remove(blocker);
    std::filesystem::create_directories(data);
    engine::LogCapture log;
    ProgressStore::Commit();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ReadFile(data / "SaveData.txt"), "Coin : 25 : System.Int32");
}

// The game's writes behind the frame: a write held on the disk keeps the commits that follow from
// waiting, the newest of them replaces the ones still waiting for the writer, and a failure reaches
// the player's notice from the main thread once the writer is done.
class BackgroundWriteTest : public ProgressStoreTest {
protected:
    void SetUp() override {
        ProgressStoreTest::SetUp();
        ProgressStore::SetBackgroundWrites(true);
    }
    // The order matters. The held write is let go first, or FinishWrites would sit out its time
    // limit; the writer is finished next, because the injector it calls uses members of this
    // fixture; only then are the injector and the storage reset.
    void TearDown() override {
        held = false;
        ProgressStore::FinishWrites();
        engine::platform::SetFaultInjectorForTests({});
        ProgressStoreTest::TearDown();
    }
    // Replace calls are counted; the first is held on the disk while `held`, failed with `fails`.
    void InjectWrites(int fails) {
        // The injector is asked before a file operation: 0 lets it go ahead, and an errno value
        // makes it fail with that error. It runs on the writer's thread here, so what it shares
        // with the test is atomic.
        engine::platform::SetFaultInjectorForTests([this, fails](engine::platform::FileOp op, const std::string&) {
            if (op != engine::platform::FileOp::Replace) return 0;
            // The counter is compared before it grows, so only the first call waits. The wait
            // gives up after 5000 rounds of a millisecond, so a test that goes wrong still ends.
            if (replaces++ == 0)
                for (int ms = 0; held && ms < 5000; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return fails;
        });
    }
    // Returns once the writer has entered its first Replace and is stuck there. The commits after
    // it are then certain to find the writer busy, which the counts in the tests depend on.
    void WaitForTheFirstWrite() {
        for (int ms = 0; replaces == 0 && ms < 5000; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(replaces, 1);
    }
    std::atomic<bool> held{true};
    std::atomic<int> replaces{0};
};

TEST_F(BackgroundWriteTest, CommitsDoNotWaitForTheDiskAndTheNewestWaitingTextWins) {
    InjectWrites(0);
    ProgressStore::WriteInt("Coin", 1);
    ProgressStore::Commit();
    WaitForTheFirstWrite();
    // Both commits arrive while the text with 1 coin is held. The text with 2 waits, then the text
    // with 3 takes its place, so the writer has just one more write to do.
    for (int coins : {2, 3}) {
        ProgressStore::WriteInt("Coin", coins);
        ProgressStore::Commit();
    }
    // Replace is the step that puts the finished text under the save's name, so no save exists
    // until the first one is let through.
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "the commits returned while the first write was held";
    held = false;
    ProgressStore::FinishWrites();
    EXPECT_EQ(replaces, 2) << "the first text, then the newest; the one between was replaced while it waited";
    EXPECT_EQ(ReadFile(SaveFile()), "Coin : 3 : System.Int32");
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"}));
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 3);
}

TEST_F(BackgroundWriteTest, AWriteThatFailsIsToldOnTheMainThreadAndTheNextCommitClearsIt) {
    InjectWrites(ENOSPC);
    ProgressStore::WriteInt("Coin", 7);
    ProgressStore::Commit();
    WaitForTheFirstWrite();
    EXPECT_EQ(ProgressStore::NotSavingReason(), "") << "the write is still under way";
    {
        // As the window's notice asks each frame, until the writer is done.
        engine::LogCapture log;
        // The capture is opened before the write is let go, so the failure's line cannot slip past
        // it.
        held = false;
        // Polled instead of calling FinishWrites, to show that asking for the reason is enough to
        // pick up the writer's result.
        for (int ms = 0; ProgressStore::NotSavingReason().empty() && ms < 5000; ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(SaveFile().string() + ": progress not saved"), std::string::npos)
            << log.lines()[0];
    }
    EXPECT_EQ(ProgressStore::NotSavingReason(), "the disk is full");
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));

    // With the fault gone, a commit that succeeds clears the reason as well as writing the file.
    engine::platform::SetFaultInjectorForTests({});
    ProgressStore::WriteInt("Coin", 8);
    ProgressStore::Commit();
    ProgressStore::FinishWrites();
    EXPECT_EQ(ProgressStore::NotSavingReason(), "");
    EXPECT_EQ(ReadFile(SaveFile()), "Coin : 8 : System.Int32");
}

TEST_F(ProgressStoreTest, KillingTheProcessDuringACommitLeavesAWholeSaveFile) {
    // The table is this large so that a commit takes long enough for a kill to land inside one.
    constexpr int kKeys = 20000;
    auto key = [](int i) { return "LevelHighScore-" + std::to_string(i); };
    for (int i = 0; i < kKeys; ++i) ProgressStore::WriteInt(key(i), 0);
    // A complete save at version 0 exists before the first child starts, so a child killed before
    // its first commit still leaves a whole file.
    ProgressStore::Commit();

    // The delays are spread out so that the kills fall at different points of a commit.
    for (int delayMs : {2, 5, 9, 14, 20, 27, 35, 44, 54, 65, 77, 90}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgressStore::SetSyncToDisk(false);  // more commits per second, more chances to be cut short
            // The loop has no end, and the child leaves it only by SIGKILL. It therefore never
            // runs the fixture's destructor, which would delete the scratch folder the parent
            // still needs.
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
        // Which version survives depends on the moment of the kill, so it is taken from the first
        // key and not compared with a fixed number.
        const int version = ProgressStore::ReadInt(key(0), -1);
        EXPECT_TRUE(log.lines().empty()) << "killed after " << delayMs << " ms: " << log.lines()[0];
        EXPECT_EQ(ProgressStore::Count(), size_t(kKeys)) << "killed after " << delayMs << " ms";
        // A commit gives each key the same version, so two versions in one file would mean parts
        // of two commits. Checking keys 1, 998, 1995 and so on samples the whole length of the
        // file.
        for (int i = 1; i < kKeys; i += 997) EXPECT_EQ(ProgressStore::ReadInt(key(i), -1), version);
    }
}

TEST_F(ProgressStoreTest, ADiskThatFillsDuringACommitLeavesThePreviousFileWhole) {
    ProgressStore::WriteInt("Coin", 1);
    ProgressStore::Commit();
    const std::string before = ReadFile(SaveFile());
    // At about 40 bytes an entry, 500 entries come to some 20 KB, well over the 4096 bytes allowed
    // below.
    for (int i = 0; i < 500; ++i) ProgressStore::WriteInt("LevelHighScore-" + std::to_string(i), i);

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the store can handle.
    auto* previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    ProgressStore::Commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    // The limit and the signal handler are put back before this first check, because a failed
    // ASSERT returns at once and would leave them in force for later tests.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(ReadFile(SaveFile()), before);
    EXPECT_FALSE(std::filesystem::exists(SaveFile().string() + ".tmp"));
    // Nothing is written to the table in between: the failed commit kept its changes, and this one
    // saves them.
    ProgressStore::Commit();
    Restart();
    EXPECT_EQ(ProgressStore::ReadInt("LevelHighScore-499", -1), 499);
}

// ---- a save that exists but cannot be read is never replaced ----

struct ReadFault {
    // Names one operation on one path and the error it fails with; other operations go through as
    // usual.
    const char* name;
    engine::platform::FileOp op;
    const char* failingPath;  // relative to the data folder; "" is the folder itself
    int error;
    int coinsInMemory;  // what this run plays with
};

class UnreadableSaveTest : public ProgressStoreTest, public ::testing::WithParamInterface<ReadFault> {
protected:
    // The injector refers to local variables of the test. A failed ASSERT can leave it in place
    // after they are gone, so it is removed before the base class touches the storage.
    void TearDown() override {
        engine::platform::SetFaultInjectorForTests({});
        ProgressStoreTest::TearDown();
    }
};

TEST_P(UnreadableSaveTest, TheFileIsLeftUntouchedAndTheRunPlaysOnInMemory) {
    const ReadFault c = GetParam();
    const std::string plain = "Coin : 77 : System.Int32 ; LevelUnlocked-2 : True : System.Boolean";
    const std::string sealed = "not read in this test";
    WriteFile(SaveFile(), plain);
    if (std::string(c.failingPath) == "SaveDataSecure.txt") WriteFile(dir.path() / "SaveDataSecure.txt", sealed);
    // An empty path stands for the data folder itself, the case where the store cannot even look
    // inside it.
    const std::string failing = *c.failingPath ? (dir.path() / c.failingPath).string() : dir.str();
    engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string& path) {
        return op == c.op && path == failing ? c.error : 0;
    });

    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), c.coinsInMemory);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(failing), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(std::strerror(c.error)), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("restart"), std::string::npos) << "says what to do: " << log.lines()[0];
    // From a failed read on, commits are refused for the whole run. Writing the table then would
    // replace a save whose contents the store has not seen.
    EXPECT_TRUE(ProgressStore::CommitsRefused());

    // The run goes on: a won level, coins, more commits.
    ProgressStore::AddInt("Coin", 15);
    ProgressStore::WriteBool("LevelUnlocked-3", true);
    ProgressStore::Commit();
    // Committed twice to show that the refusal is not logged again; the line from the failed read
    // has already told the player.
    ProgressStore::Commit();
    // The purse still adds up in memory: 0 + 15 where the plain save could not be read, 77 + 15
    // where only the second file failed.
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), c.coinsInMemory + 15);
    EXPECT_EQ(log.lines().size(), 1u) << "said once: " << log.lines().back();
    EXPECT_EQ(ReadFile(SaveFile()), plain);
    if (std::string(c.failingPath) == "SaveDataSecure.txt") {
        EXPECT_EQ(ReadFile(dir.path() / "SaveDataSecure.txt"), sealed);
    }

    // Once the fault is gone, the next run has everything the file held.
    engine::platform::SetFaultInjectorForTests({});
    Restart();
    // The saved 77, without the 15 coins of the refused run.
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 77);
}

// Three cases keep the plain save from being read, so the run starts with 0 coins. In the last one
// the plain save is read and gives 77, but commits are refused all the same because the other
// file's contents are unknown.
INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableSaveTest,
    ::testing::Values(ReadFault{"IoError", engine::platform::FileOp::Read, "SaveData.txt", EIO, 0},
                      ReadFault{"NoPermission", engine::platform::FileOp::Read, "SaveData.txt", EACCES, 0},
                      ReadFault{"FolderCannotBeSearched", engine::platform::FileOp::Probe, "", EACCES, 0},
                      ReadFault{"EncryptedFileIoError", engine::platform::FileOp::Read, "SaveDataSecure.txt", EIO, 77}),
    casenames::ByName());

TEST_F(ProgressStoreTest, AFolderStandingWhereTheSaveFileShouldBeIsNeitherReadNorReplaced) {
    // The inner folder lets the test see that the blocking folder keeps its contents and is not
    // cleared away to make room for a save.
    std::filesystem::create_directories(SaveFile() / "inside");
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(SaveFile().string()), std::string::npos) << log.lines()[0];
    ProgressStore::WriteInt("Coin", 5);
    ProgressStore::Commit();
    // The commit adds no line, since the read has already reported the folder.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(SaveFile() / "inside"));
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"}));
}

// ---- two copies of the game on one data folder ----

TEST_F(ProgressStoreTest, TwoProcessesCommittingAtOnceNeverTakeEachOthersTemporaryFile) {
    // A table big enough that a write takes a while, so the two copies' commits overlap.
    for (int i = 0; i < 3000; ++i) ProgressStore::WriteInt("LevelHighScore-" + std::to_string(i), i);
    ProgressStore::WriteInt("Coin", 0);
    ProgressStore::Commit();
    std::vector<pid_t> children;
    // Both children start from the same table and write the same file. Each also has a key of its
    // own, so their texts differ.
    for (int copy = 0; copy < 2; ++copy) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit: a normal return would run the fixture's destructor
        // and delete the scratch folder under the other processes.
        if (child == 0) {
            ProgressStore::SetSyncToDisk(false);
            // A commit that fails logs a line, and the exit status carries that to the parent,
            // which cannot see the child's log.
            engine::LogCapture log;
            for (int i = 0; i < 300; ++i) {
                ProgressStore::WriteInt("Coin", i);
                ProgressStore::WriteInt("Copy" + std::to_string(copy), i);
                ProgressStore::Commit();
            }
            ::_exit(log.lines().empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a commit failed in a child";
    }
    Restart();
    engine::LogCapture log;
    // Both copies end on 299, so this holds whichever commit came last. Copy0 and Copy1 are not
    // checked, because each process writes its own table and the later one replaces the other's
    // final count.
    EXPECT_EQ(ProgressStore::ReadInt("Coin", -1), 299);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"}));
}

TEST_F(ProgressStoreTest, ASecondCopySaysSoOnceAndNeverWritesTheFirstCopysFiles) {
    const std::string saved = "Coin : 77 : System.Int32";
    WriteFile(SaveFile(), saved);
    // Plays the first copy of the game within this same process; the lock taken here is enough to
    // make the storage see the folder as held.
    engine::platform::FolderLock firstCopy;
    ASSERT_EQ(firstCopy.Acquire(dir.str()), engine::platform::FolderLock::Result::Held);

    engine::LogCapture log;
    EXPECT_EQ(engine::Storage::LockDataFolder(), engine::Storage::FolderLockResult::HeldByAnotherCopy);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("another copy"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(dir.str()), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(engine::Storage::WritesAllowed());

    // Reading goes on as usual, so the sum is 77 + 15 = 92 in memory although none of it may reach
    // the disk.
    EXPECT_EQ(ProgressStore::AddInt("Coin", 15), 92);
    ProgressStore::Commit();
    // Settings are refused as well as progress: the folder listing below must show no file besides
    // the save.
    engine::Settings::SetString("SOUND_STATE", "off");
    engine::Settings::Save();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadFile(SaveFile()), saved);
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"}));

    // Once the first copy has ended, the next run owns the folder and clears what a killed run left.
    firstCopy.Release();
    engine::Storage::ResetForTests();
    engine::Storage::SetPersistentDataPath(dir.str());
    // A temporary file as a killed run would leave it. Taking the lock clears it away, which has
    // to wait until the folder is owned, since until then it might belong to a running copy.
    WriteFile(dir.path() / "SaveData.txt.~123-0-0000abcd.tmp", "half a commit");
    EXPECT_EQ(engine::Storage::LockDataFolder(), engine::Storage::FolderLockResult::Held);
    EXPECT_TRUE(engine::Storage::WritesAllowed());
    EXPECT_EQ(FolderNames(), (Set{"SaveData.txt"}));
    Restart();
    ProgressStore::AddInt("Coin", 1);
    ProgressStore::Commit();
    // 77 + 1 = 78: the 15 coins of the locked-out run were never saved.
    EXPECT_EQ(ReadFile(SaveFile()), "Coin : 78 : System.Int32");
}

// Where the platform keeps the data folder in a store of its own (the page's browser storage), what
// it says of that store reaches the player, behind the game's own reasons, and commits go on writing
// the folder so that a store that recovers is handed everything.
struct KeepingCase {
    const char* name;
    const char* keepingFault;  // what the platform says of its store
    bool anotherCopy;          // another copy holds the data folder
    int writeError;            // the file layer fails the commit's write with this, or 0
    const char* reason;        // what the player is told
    bool written;              // the commit reached the save file
};

class KeepingFaultTest : public ProgressStoreTest, public ::testing::WithParamInterface<KeepingCase> {
protected:
    // The destructor runs even when a failed ASSERT ends the test early, so the next test does not
    // inherit the injected error.
    ~KeepingFaultTest() override { engine::platform::SetFaultInjectorForTests({}); }
};

TEST_P(KeepingFaultTest, ThePlayerIsToldAndTheFolderStillTakesEachCommit) {
    const KeepingCase& c = GetParam();
    const std::string saved = "Coin : 5 : System.Int32";
    WriteFile(SaveFile(), saved);
    // Lives until the end of the test, so in that case the folder is still held at the last check.
    engine::platform::FolderLock firstCopy;
    if (c.anotherCopy) {
        ASSERT_EQ(firstCopy.Acquire(dir.str()), engine::platform::FolderLock::Result::Held);
        engine::LogCapture quiet;
        engine::Storage::LockDataFolder();
    }
    if (c.writeError)
        engine::platform::SetFaultInjectorForTests([&](engine::platform::FileOp op, const std::string&) {
            // Only Replace fails, so the saved coins can still be read and the error strikes the
            // commit alone.
            return op == engine::platform::FileOp::Replace ? c.writeError : 0;
        });
    // This only records what the player should be told. It does not stop commits, which is why the
    // cases with nothing but a store fault still expect the file to be written.
    engine::Storage::ReportKeepingFault(c.keepingFault);
    EXPECT_EQ(ProgressStore::AddInt("Coin", 10), 15);
    {
        engine::LogCapture quiet;
        ProgressStore::Commit();
    }
    EXPECT_EQ(ProgressStore::NotSavingReason(), c.reason);
    // Either 5 + 10 = 15 has reached the file, or the text from before the commit is still there
    // unchanged.
    EXPECT_EQ(ReadFile(SaveFile()), c.written ? "Coin : 15 : System.Int32" : saved);

    // The store takes the folder again and the next commit goes through: nothing is left to tell,
    // unless another copy still owns the folder.
    engine::Storage::ReportKeepingFault("");
    engine::platform::SetFaultInjectorForTests({});
    // The extra coin gives the commit something to write, since a commit without changes would
    // leave the file alone.
    ProgressStore::AddInt("Coin", 1);
    ProgressStore::Commit();
    EXPECT_EQ(ProgressStore::NotSavingReason(), c.anotherCopy ? "another copy of the game is running" : "");
}

// The last two cases have two causes at once. The game's own reason, a full disk or another copy,
// is told before the platform's, and in both the commit does not reach the save.
INSTANTIATE_TEST_SUITE_P(Faults, KeepingFaultTest,
                         ::testing::Values(KeepingCase{"store kept", "", false, 0, "", true},
                                           KeepingCase{"store full", "the browser's storage is full", false, 0,
                                                       "the browser's storage is full", true},
                                           KeepingCase{"no store", "the browser keeps no data for this page", false, 0,
                                                       "the browser keeps no data for this page", true},
                                           KeepingCase{"store full and the disk too", "the browser's storage is full",
                                                       false, ENOSPC, "the disk is full", false},
                                           KeepingCase{"store full and another copy", "the browser's storage is full",
                                                       true, 0, "another copy of the game is running", false}),
                         casenames::ByName());

}  // namespace
