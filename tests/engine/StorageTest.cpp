// The settings store and the one atomic file replace, against a scratch data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"

namespace fs = std::filesystem;
using engine::Settings;
using engine::platform::FileOp;

namespace {

// A file that is missing or cannot be opened reads as an empty string here, not as an error, so
// compare with known contents.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts only direct entries, so a folder counts as one whatever it holds.
size_t CountEntries(const fs::path& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
}

// The process id and test name in the folder's name keep test processes running side by side out
// of each other's files.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("br-storage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        // This comes first because an ASSERT that ends a test early would leave an injector
        // holding references to that test's dead locals.
        engine::platform::SetFaultInjectorForTests({});
        engine::Storage::ResetForTests();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(StorageTest, SettingsThatCannotBeReadAreNotReplacedByTheDefaults) {
    const std::string stored = "MUSIC_STATE=off\nSOUND_STATE=off\n";
    std::ofstream(dir / "settings.txt") << stored;
    const std::string path = (dir / "settings.txt").string();
    // A non-zero result is the errno the operation fails with, 0 lets it through. Only reads of
    // this one path fail, so writing stays possible and an unchanged file below shows that Save
    // held back.
    engine::platform::SetFaultInjectorForTests(
        [&](FileOp op, const std::string& p) { return op == FileOp::Read && p == path ? EIO : 0; });

    engine::LogCapture log;
    // The file says off, so "on" can only be the caller's default.
    EXPECT_EQ(Settings::GetString("SOUND_STATE", "on"), "on");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    Settings::SetString("SOUND_STATE", "on");
    Settings::Save();
    // Still one line: neither the set nor the save reports the fault again.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadAll(dir / "settings.txt"), stored);

    engine::platform::SetFaultInjectorForTests({});
    // Forgets what was read under the fault, so the next lookup goes to the file again and finds
    // the stored "off".
    Settings::ResetForTests();
    EXPECT_EQ(Settings::GetString("SOUND_STATE", "on"), "off");
}

TEST_F(StorageTest, AReplaceThatFailsLeavesTheOldFileAndNoTemporaryBehind) {
    const fs::path target = dir / "report.json";
    EXPECT_EQ(engine::platform::ReplaceFile(target.string(), "first"), "");
    EXPECT_EQ(engine::platform::ReplaceFile(target.string(), "second"), "");
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_EQ(CountEntries(dir), 1u);

    // A folder in the target's place cannot be renamed over.
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "inside");
    std::string fault = engine::platform::ReplaceFile(blocked.string(), "text");
    EXPECT_NE(fault.find("cannot rename"), std::string::npos) << fault;
    // The two entries are report.json and blocked; a leftover temporary file would make three.
    EXPECT_EQ(CountEntries(dir), 2u) << "the temporary file is gone";

    // The parent folder does not exist, so this fails one step earlier, before there is anything
    // to rename.
    fault = engine::platform::ReplaceFile((dir / "no/such/folder/file").string(), "text");
    EXPECT_NE(fault.find("cannot create"), std::string::npos) << fault;
}

}  // namespace
