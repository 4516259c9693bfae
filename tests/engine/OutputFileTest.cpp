// Writing an output someone named: devices, pipes and streams are written in place, files are
// replaced whole through their links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "FileText.h"
#include "engine/platform/File.h"

namespace fs = std::filesystem;
using engine::platform::FileOp;
using engine::platform::WriteOutput;

namespace {

using testsupport::ReadAll;

// Reads until the end of the pipe, which comes only when every write end is closed. A caller that
// still holds one open would wait here for ever. A read error also ends the loop and returns what
// came so far.
std::string ReadPipe(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    return text;
}

// lstat does not follow links, so a link is reported as S_IFLNK and not as the thing it leads to.
// A path that cannot be looked up gives 0, which matches none of the kinds compared with.
mode_t KindAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "br-output-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer, and the folder is taken from that string afterwards.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override {
        // The injector is not part of the fixture and would stay set for the tests that follow.
        engine::platform::SetFaultInjectorForTests({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // No rename can land anywhere while this holds: should the writer ever take a device for a
    // file again, the machine's own /dev/null and /dev/full stay what they are.
    void RefuseEveryReplace() {
        // Returning 0 lets the operation go ahead; only the replace step is refused, so writing in
        // place still works.
        engine::platform::SetFaultInjectorForTests(
            [](FileOp op, const std::string&) { return op == FileOp::Replace ? EROFS : 0; });
    }
    fs::path dir;
};

// /dev/full can be opened but fails every write with ENOSPC, which gives a real write error
// without filling a disk.
TEST_F(OutputFileTest, DevicesAreWrittenInPlaceAndTheirFaultsReported) {
    RefuseEveryReplace();
    EXPECT_EQ(WriteOutput("/dev/null", "report\n"), "");
    EXPECT_EQ(KindAt("/dev/null"), S_IFCHR);

    std::string fault = WriteOutput("/dev/full", "report\n");
    EXPECT_NE(fault.find("/dev/full"), std::string::npos) << fault;
    EXPECT_NE(fault.find(std::strerror(ENOSPC)), std::string::npos) << fault;
    EXPECT_EQ(KindAt("/dev/full"), S_IFCHR);
}

// Both folders name the open descriptors of this process by number, so the path leads to the
// pipe's write end.
TEST_F(OutputFileTest, TheStreamsThisProcessHoldsAreWrittenToAsTheyAre) {
    RefuseEveryReplace();
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Nobody reads until the write has returned, so the text has to fit in the pipe's buffer;
        // a text larger than that would block.
        EXPECT_EQ(WriteOutput(prefix + std::to_string(fds[1]), "through the pipe"), "") << prefix;
        ::close(fds[1]);
        // The write end was closed just before. Had WriteOutput kept a copy of it open, this read
        // would never see the end.
        EXPECT_EQ(ReadPipe(fds[0]), "through the pipe") << prefix;
        ::close(fds[0]);
    }
}

// With the read end closed, a write fails with EPIPE and raises SIGPIPE, whose default action ends
// the whole process.
TEST_F(OutputFileTest, AReaderThatLeavesFailsTheWriteAndNotTheProgram) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const std::string path = "/dev/fd/" + std::to_string(fds[1]);
    std::string fault = WriteOutput(path, "nobody reads this");
    ::close(fds[1]);
    EXPECT_NE(fault.find(path), std::string::npos) << fault;
    EXPECT_NE(fault.find(std::strerror(EPIPE)), std::string::npos) << fault;
    // A SIGPIPE that was blocked during the write but not collected would still be waiting here.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the signal the write raised was taken back";
}

// Opening a FIFO waits for the other side, so the reader needs its own thread. The thread fills
// `received`, which may be looked at only after the join.
TEST_F(OutputFileTest, APipeGetsTheTextAndStaysAPipe) {
    const std::string fifo = (dir / "reader").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        received = ReadPipe(fd);
        ::close(fd);
    });
    // Kept for after the join instead of asserted here: leaving the test with the thread still
    // joinable would call std::terminate.
    const std::string fault = WriteOutput(fifo, "to the reader");
    if (!fault.empty()) {
        // Let the reader go should the writer have missed the pipe.
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // The non-blocking open fails at once when no reader is there. If it succeeds, closing
        // gives the reader an end of file, so the join returns.
        if (fd >= 0) ::close(fd);
    }
    reader.join();
    EXPECT_EQ(fault, "");
    EXPECT_EQ(received, "to the reader");
    EXPECT_EQ(KindAt(fifo), S_IFIFO);
}

struct LinkCase {
    const char* name;
    const char* link;    // what the link at "out" holds ("/" for the file's absolute path); empty: no link
    const char* before;  // the text at "sub/real" beforehand; nullptr: no file there
};

class OutputThroughLinks : public OutputFileTest, public ::testing::WithParamInterface<LinkCase> {};

// Each case ends with the text in sub/real, however many links lead there. For "hop" the chain is
// out, hop, sub/real, and the second link is made only for that case.
TEST_P(OutputThroughLinks, TheFileIsReplacedWholeAndTheLinkKept) {
    const LinkCase& c = GetParam();
    fs::create_directories(dir / "sub");
    // Without a link the output is named directly by the path of the file.
    const fs::path out = *c.link ? dir / "out" : dir / "sub" / "real";
    if (*c.link) {
        // The "/" stands in for a path that is known only once SetUp has made the folder, while
        // the cases are fixed before that. Relative links are resolved from the folder that holds
        // them. A link may be made before its target exists.
        fs::create_symlink(std::string(c.link) == "/" ? dir / "sub" / "real" : fs::path(c.link), out);
        if (std::string(c.link) == "hop") fs::create_symlink("sub/real", dir / "hop");
    }
    // With no text beforehand the link leads nowhere yet, and the write has to create the file
    // behind it.
    if (c.before) std::ofstream(dir / "sub" / "real") << c.before;

    EXPECT_EQ(WriteOutput(out.string(), "the report"), "");
    EXPECT_EQ(ReadAll(dir / "sub" / "real"), "the report");
    if (*c.link) {
        EXPECT_EQ(KindAt(out.string()), S_IFLNK) << "the link still leads to the file";
    }
    for (const auto& entry : fs::directory_iterator(dir / "sub"))
        EXPECT_EQ(entry.path().filename(), "real") << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputThroughLinks,
                         ::testing::Values(LinkCase{"NewFile", "", nullptr}, LinkCase{"OldFile", "", "old"},
                                           LinkCase{"LinkToAFile", "sub/real", "old"},
                                           LinkCase{"LinkToALinkToAFile", "hop", "old"},
                                           LinkCase{"AbsoluteLink", "/", "old"},
                                           LinkCase{"LinkToAFileNotYetThere", "sub/real", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three of the errors are real: a link to itself gives ELOOP, a folder EISDIR and a missing parent
// ENOENT. The fourth, ENOSPC, is injected for one path only, so the others keep their own errors.
TEST_F(OutputFileTest, WhatCannotBeWrittenIsReportedWithItsPath) {
    fs::create_symlink("loop", dir / "loop");
    fs::create_directories(dir / "folder");
    const std::string blocked = (dir / "blocked").string();
    std::ofstream(blocked) << "old";
    engine::platform::SetFaultInjectorForTests(
        [&](FileOp op, const std::string& path) { return op == FileOp::Replace && path == blocked ? ENOSPC : 0; });
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{(dir / "loop").string(), ELOOP}, Case{(dir / "folder").string(), EISDIR},
                          Case{(dir / "none" / "file").string(), ENOENT}, Case{blocked, ENOSPC}}) {
        std::string fault = WriteOutput(c.path, "text");
        EXPECT_NE(fault.find(c.path), std::string::npos) << fault;
        EXPECT_NE(fault.find(std::strerror(c.error)), std::string::npos) << fault;
    }
    // The refused replace came after the old text was written, so finding it whole shows that the
    // target was not emptied first.
    EXPECT_EQ(ReadAll(blocked), "old");
}

}  // namespace
