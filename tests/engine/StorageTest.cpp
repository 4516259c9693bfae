// The settings store and the one atomic file replace, against a scratch data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "FileText.h"
#include "ScratchFolder.h"
#include "engine/AppIdentity.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"

namespace fs = std::filesystem;
using engine::Settings;
using engine::platform::FileOp;

namespace {

using testsupport::ReadAll;

// Counts the direct entries of a folder. A subfolder counts as one whatever it holds, so a
// temporary file left beside a target shows up as one entry too many.
size_t CountEntries(const fs::path& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder's name, so test processes running
        // side by side do not empty each other's folder.
        dir = fs::temp_directory_path() / ("br-storage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The reset comes before the path is set, because it makes the store forget the folder it
        // had.
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        // A test's injector captures locals of the test body by reference, and a failed ASSERT
        // leaves the body before it can clear the injector itself. Clearing it here keeps a dead
        // reference from being called.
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
    // The injector answers with an errno value to make an operation fail, or 0 to let it through.
    // Here reads of the settings file fail, and writes would still succeed.
    engine::platform::SetFaultInjectorForTests(
        [&](FileOp op, const std::string& p) { return op == FileOp::Read && p == path ? EIO : 0; });

    engine::LogCapture log;
    EXPECT_EQ(Settings::GetString("SOUND_STATE", "on"), "on");
    // An ASSERT, since the next line indexes the first log line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    // Memory now lacks MUSIC_STATE, so a save that went through would lose the player's stored
    // choice. The file must keep its text, and the skipped save adds no second log line.
    Settings::SetString("SOUND_STATE", "on");
    Settings::Save();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ReadAll(dir / "settings.txt"), stored);

    engine::platform::SetFaultInjectorForTests({});
    // Drops the values held in memory so that the file is read again. The "off" can come only from
    // the file, as both the default and the value set above are "on".
    Settings::ResetForTests();
    EXPECT_EQ(Settings::GetString("SOUND_STATE", "on"), "off");
}

TEST_F(StorageTest, AReplaceThatFailsLeavesTheOldFileAndNoTemporaryBehind) {
    const fs::path target = dir / "report.json";
    // An empty string means success; otherwise the returned text says which step failed.
    EXPECT_EQ(engine::platform::ReplaceFile(target.string(), "first"), "");
    EXPECT_EQ(engine::platform::ReplaceFile(target.string(), "second"), "");
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_EQ(CountEntries(dir), 1u);

    // A folder in the target's place cannot be renamed over.
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "inside");
    std::string fault = engine::platform::ReplaceFile(blocked.string(), "text");
    EXPECT_NE(fault.find("cannot rename"), std::string::npos) << fault;
    // The two entries are report.json and blocked; "inside" lies one level deeper and is not
    // counted.
    EXPECT_EQ(CountEntries(dir), 2u) << "the temporary file is gone";

    // Missing parent folders are not made, so this fails at creating the file, before there is
    // anything to rename.
    fault = engine::platform::ReplaceFile((dir / "no/such/folder/file").string(), "text");
    EXPECT_NE(fault.find("cannot create"), std::string::npos) << fault;
}

// A variable set for this scope only, and put back as it was.
class ScopedVariable {
public:
    // A null value unsets the variable for the scope. The old value is copied into a string,
    // because the pointer from getenv may not outlive the setenv that follows.
    ScopedVariable(std::string name, const std::string* value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedVariable() {
        // An empty optional means the variable did not exist, which differs from one set to empty
        // text, so it is unset again.
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// With nothing given on the command line, each program finds its data by its own variable, else in
// its own folder; one that names neither keeps it in the working folder, and says so.
TEST(StorageFolder, EachProgramHasItsOwnVariableAndFolder) {
    testsupport::ScratchFolder home("storage-home");
    const std::string fromVariable = home.str() + "/from-variable";
    const std::string strangers = home.str() + "/another-programs";
    const engine::AppIdentity other{
        .title = "Other", .folderName = "other-game", .dataDirVariable = "OTHER_GAME_DATA", .rendererVariable = ""};
    const struct {
        const char* what;
        engine::AppIdentity identity;
        const std::string* otherVariable;  // OTHER_GAME_DATA; null: unset
        fs::path expected;
        bool logged;
    } cases[] = {
        {"its variable", other, &fromVariable, fromVariable, false},
        {"its folder", other, nullptr, home / ".local/share/other-game", false},
        {"no identity", {}, &fromVariable, ".", true},
    };
    // HOME points into the scratch folder for the whole loop, so the default folder lands there
    // and not in the real home.
    const std::string homeDir = home.str();
    ScopedVariable homeVariable("HOME", &homeDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SetAppIdentity(c.identity);
        ScopedVariable own("OTHER_GAME_DATA", c.otherVariable);
        // The game's variable is the engine's business no more.
        ScopedVariable game("BUBBLE_RESCUE_DATA_DIR", &strangers);
        // The folder found in the previous case is remembered, so it must be forgotten before the
        // new identity and variables can count.
        engine::Storage::ResetForTests();
        engine::LogCapture log;
        EXPECT_EQ(fs::path(engine::Storage::PersistentDataPath()), c.expected);
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
        engine::Storage::PersistentDataPath();
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u) << "said once";
    }
    engine::SetAppIdentity({});
    engine::Storage::ResetForTests();
}

}  // namespace
