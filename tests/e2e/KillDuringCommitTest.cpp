// A process killed at random instants of its commits, written behind the frame as the game writes
// them: the save file left behind always loads whole and holds every coin that was committed before
// the kill, a commit counting as committed once the writer has finished it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "core/CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/GlobalData.h"
#include "game/core/ProgressStore.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCommitsAtATime = 2;

// What the committing child tells the test through a pipe, before each commit and after the writer.
struct Note {
    int coins;
    bool done;  // false: the commit of `coins` begins; true: the writer has finished it
};

// The child: a full table (three keys per level), then commit after commit, one more coin each,
// two at a time: the second finds the writer busy with the first and waits in its slot.
[[noreturn]] void CommitForever(const std::string& dir, int out) {
    engine::Storage::SetPersistentDataPath(dir);
    ProgressStore::ResetForTests();
    ProgressStore::SetBackgroundWrites(true);
    int coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level) {
        ProgressStore::WriteBool(ProgressStore::LevelUnlockedKey(level), true);
        ProgressStore::WriteInt(ProgressStore::LevelStarKey(level), level % 4);
        ProgressStore::WriteInt(ProgressStore::LevelHighScoreKey(level), 1000 * level);
    }
    while (true) {
        for (int commit = 0; commit < kCommitsAtATime; ++commit) {
            ProgressStore::WriteInt(ProgressStore::COIN_KEY, ++coins);
            Note begin{coins, false};
            if (::write(out, &begin, sizeof begin) != sizeof begin) ::_exit(1);
            ProgressStore::Commit();
        }
        ProgressStore::FinishWrites();
        Note end{coins, true};
        if (::write(out, &end, sizeof end) != sizeof end) ::_exit(1);
    }
}

bool ReadNote(int in, Note& note) {
    return ::read(in, &note, sizeof note) == sizeof note;
}

}  // namespace

TEST(KillDuringCommit, TheSaveAlwaysLoadsWholeWithEveryCommittedCoin) {
    constexpr int kKills = 40;
    constexpr size_t kEntries = 3 * GlobalData::LEVEL_COUNT + 1;
    coretest::TempFolder dir;
    std::mt19937 random(20240611);
    int killedInsideACommit = 0;
    int committedBefore = 0;  // coins of the last commit known to have returned before the kill

    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            CommitForever(dir.str(), fds[1]);
        }
        ::close(fds[1]);

        // Learn how long a commit takes here, then kill somewhere inside the next one.
        Note note{};
        Clock::duration spent{};
        Clock::time_point began;
        for (int seen = 0; seen < 3;) {
            ASSERT_TRUE(ReadNote(fds[0], note));
            if (!note.done) {
                began = Clock::now();
                continue;
            }
            spent += Clock::now() - began;
            ++seen;
            committedBefore = note.coins;
        }
        do {
            ASSERT_TRUE(ReadNote(fds[0], note));
            if (note.done) committedBefore = note.coins;
        } while (note.done);
        std::uniform_int_distribution<long long> delay(0, std::chrono::nanoseconds(spent).count() / 3);
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        bool inside = true;
        while (ReadNote(fds[0], note)) {
            if (note.done) committedBefore = note.coins;
            inside = !note.done;
        }
        ::close(fds[0]);
        killedInsideACommit += inside;

        engine::Storage::SetPersistentDataPath(dir.str());
        ProgressStore::ResetForTests();
        engine::LogCapture log;
        int coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1);
        ASSERT_TRUE(log.lines().empty()) << "kill " << kill << ": " << log.lines().front();
        ASSERT_EQ(ProgressStore::Count(), kEntries) << "kill " << kill;
        // The commits under way at the kill may or may not have landed; none before them is lost.
        ASSERT_GE(coins, committedBefore) << "kill " << kill;
        ASSERT_LE(coins, committedBefore + kCommitsAtATime) << "kill " << kill;
        ASSERT_EQ(ProgressStore::ReadInt(ProgressStore::LevelHighScoreKey(120), 0), 120000);
        committedBefore = coins;
        ProgressStore::ResetForTests();
    }
    std::printf("%d kills, %d of them inside a commit, 0 broken saves\n", kKills, killedInsideACommit);
    ::testing::Test::RecordProperty("killsInsideACommit", killedInsideACommit);
    EXPECT_GT(killedInsideACommit, kKills / 4) << "the kills should mostly land while a commit runs";
}
