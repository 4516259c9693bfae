// The file layer's reading side: what stands where a file belongs is read only when it is a regular
// file within the reader's limit, and never waited on; and start-up clears only its own leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/File.h"

namespace fs = std::filesystem;
using engine::platform::FileRead;

namespace {

// Gives each test its own empty folder, named after the test and the process id, so tests that run
// at the same time in separate processes never plant files in each other's way.
class FileLayer : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("br-fileread-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // The checks depend on what is absent as much as on what is there, so anything left under
        // the same name goes first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // With an error code a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The temporary stream closes at the end of the statement, so all the bytes are in the file before
// the caller looks at it.
void Write(const fs::path& p, size_t bytes) {
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

struct ReadCase {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& folder)> plant;
    FileRead::Status status;
    const char* fault;  // a part of the fault, when it fails
};

// The expected fault text says "1 KB", so a change here has to be made there too.
constexpr size_t kLimit = 1024;

}  // namespace

// The limit is inclusive: 1024 bytes are read, 1025 fail. The FIFO has no writer, so an ordinary
// blocking open for reading would hang the test instead of failing it.
TEST_F(FileLayer, ReadsOnlyARegularFileWithinTheLimitAndNeverWaits) {
    const ReadCase cases[] = {
        {"a file under the limit", [](const fs::path& p, const fs::path&) { Write(p, 10); }, FileRead::Status::Read,
         ""},
        {"a file of exactly the limit", [](const fs::path& p, const fs::path&) { Write(p, kLimit); },
         FileRead::Status::Read, ""},
        {"a file one byte over", [](const fs::path& p, const fs::path&) { Write(p, kLimit + 1); },
         FileRead::Status::Failed, "larger than the 1 KB this file may hold"},
        {"a FIFO", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         FileRead::Status::Failed, "not a regular file (a FIFO)"},
        {"a link to /dev/zero", [](const fs::path& p, const fs::path&) { fs::create_symlink("/dev/zero", p); },
         FileRead::Status::Failed, "not a regular file (a character device)"},
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, FileRead::Status::Failed,
         "not a regular file (a folder)"},
        {"nothing", [](const fs::path&, const fs::path&) {}, FileRead::Status::Absent, ""},
        {"a link to nothing", [](const fs::path& p, const fs::path& folder) { fs::create_symlink(folder / "gone", p); },
         FileRead::Status::Absent, ""},
    };
    // Numbers the paths case0, case1 and so on, so that no case finds what an earlier one planted.
    int n = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / ("case" + std::to_string(n++));
        // An ASSERT inside a plant function returns only from that function; the checks below
        // still run.
        c.plant(p, dir);
        FileRead read = engine::platform::ReadFile(p.string(), kLimit);
        EXPECT_EQ(read.status, c.status) << read.fault;
        if (c.status == FileRead::Status::Failed) {
            EXPECT_NE(read.fault.find(c.fault), std::string::npos) << read.fault;
            EXPECT_TRUE(read.text.empty());
        }
        // Asked only after a successful read, since file_size throws when the path leads to
        // nothing.
        if (c.status == FileRead::Status::Read) {
            EXPECT_EQ(read.text.size(), fs::file_size(p));
        }
    }
}

// In the names removed here a target comes first, then ".~", two decimal numbers and eight
// lowercase hex digits joined by dashes, and ".tmp" at the very end. Each name that is kept breaks
// that shape in some way: "a.~4242-0-0123abc.tmp" has seven hex digits, "a.~4242-0123abcd.tmp" has
// one number too few.
TEST_F(FileLayer, StartUpRemovesOnlyTheTemporaryFilesTheGameItselfNames) {
    struct NameCase {
        const char* name;
        bool removed;
    };
    const NameCase cases[] = {
        {"SaveData.txt.~4242-0-0123abcd.tmp", true},  // as ReplaceFile names them
        {"settings.txt.~7-129-ffffffff.tmp", true},
        {"notes.~draft.tmp", false},
        {"notes.txt.~4242-0-0123abcd.tmp.bak", false},
        {".~4242-0-0123abcd.tmp", false},  // no target before the marker
        {"a.~4242-0-0123ABCD.tmp", false},
        {"a.~4242-0-0123abc.tmp", false},
        {"a.~4242-0123abcd.tmp", false},
        {"a.~-0-0123abcd.tmp", false},
        {"a.~42x-0-0123abcd.tmp", false},
        {"a.~.tmp", false},
    };
    // All names are in place before the one sweep, so it has to tell them apart side by side.
    for (const NameCase& c : cases) Write(dir / c.name, 3);
    engine::platform::RemoveStaleTemporaries(dir.string());
    for (const NameCase& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}
