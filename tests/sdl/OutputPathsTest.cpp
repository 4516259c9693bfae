// The program's outputs (--report, --frame-stats, --screenshot, --record) reach whatever stands at the path
// they were given, and the picture of a run without a display goes to a folder of the user's own
// without following a link planted under its name. Devices are stand-ins made in a scratch folder:
// a writer that went wrong could only ever replace those.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(BR_BINARY_DIR) + "/bubble-rescue";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

mode_t KindAt(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A folder of the test's own, gone with the test whether it passes or not.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string name = (fs::temp_directory_path() / "br-outpaths-XXXXXX").string();
        if (::mkdtemp(name.data())) dir = name;
        ::chmod(dir.c_str(), 0755);  // another user (the unwritable-folder case) passes through
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct ProgramRun {
    int status = -1;
    std::string output;  // stderr, and stdout unless it went elsewhere
};

struct RunAs {
    uid_t uid = uid_t(-1);  // -1: this process's user
    gid_t gid = gid_t(-1);
};

// Runs a program with exactly the environment given; stdout goes to `stdoutFd` when one is given.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd = -1,
                      RunAs as = {}) {
    ProgramRun r;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(stdoutFd >= 0 ? stdoutFd : out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        if (as.uid != uid_t(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
    ::close(out[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Reads a named pipe while the program runs, as `cat fifo` would, and gives up once the program
// has ended without writing to it.
class FifoReader {
public:
    explicit FifoReader(const fs::path& fifo) {
        // Open at once (not waiting for a writer), so that the program's open finds a reader.
        fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this] { Loop(); });
    }
    ~FifoReader() { Finish(); }
    std::string Finish() {
        programEnded_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return bytes_;
    }

private:
    void Loop() {
        if (fd_ < 0) return;
        while (true) {
            const bool last = programEnded_;
            pollfd p{fd_, POLLIN, 0};
            // A pipe no writer has opened yet reports nothing (no hang-up) until one comes.
            if (::poll(&p, 1, 50) > 0) {
                char buf[65536];
                ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0) {
                    bytes_.append(buf, size_t(n));
                    continue;
                }
                if (n == 0 && (p.revents & POLLHUP)) return;  // the writer has closed it
            }
            if (last) return;
        }
    }
    int fd_ = -1;
    std::atomic<bool> programEnded_{false};
    std::string bytes_;
    std::thread thread_;
};

std::vector<std::string> QuietEnv(const Scratch& s) {
    return {"SDL_AUDIODRIVER=dummy", "BUBBLE_RESCUE_DATA_DIR=" + (s.dir / "data").string(),
            "HOME=" + (s.dir / "home").string(), "PATH=/usr/bin:/bin"};
}

// What each output starts with.
struct Output {
    const char* option;
    const char* suffix;
    std::string start;
};
const Output kOutputs[] = {{"--report", ".report", "{\"scene\": \"Demo\""},
                           {"--frame-stats", ".stats", "{"},
                           {"--screenshot", ".png", "\x89PNG"}};

std::vector<std::string> HeadlessDemo(const fs::path& base) {
    std::vector<std::string> args = {kProgram, "--headless", "--scene", "Demo", "--frames", "3"};
    for (const Output& o : kOutputs) {
        args.push_back(o.option);
        args.push_back(base.string() + o.suffix);
    }
    return args;
}

bool MakeDevice(const fs::path& path, unsigned major, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

TEST(OutputPaths, APipeGetsEachOutputAndStaysAPipe) {
    Scratch s;
    std::vector<std::unique_ptr<FifoReader>> readers;
    for (const Output& o : kOutputs) {
        const fs::path fifo = s.dir / (std::string("out") + o.suffix);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        readers.push_back(std::make_unique<FifoReader>(fifo));
    }
    ProgramRun r = RunProgram(HeadlessDemo(s.dir / "out"), QuietEnv(s));
    EXPECT_EQ(r.status, 0) << r.output;
    for (size_t i = 0; i < readers.size(); ++i) {
        const Output& o = kOutputs[i];
        std::string got = readers[i]->Finish();
        EXPECT_EQ(got.substr(0, o.start.size()), o.start) << o.option << " sent " << got.size() << " bytes";
        EXPECT_EQ(KindAt(s.dir / (std::string("out") + o.suffix)), S_IFIFO) << o.option;
    }
}

TEST(OutputPaths, ALinkLeadsEachOutputToItsFileAndStays) {
    Scratch s;
    fs::create_directories(s.dir / "kept");
    for (const Output& o : kOutputs) {
        // One link to a file that holds something, one to a file not yet there.
        std::ofstream(s.dir / "kept" / (std::string("old") + o.suffix)) << "old";
        fs::create_symlink(fs::path("kept") / (std::string("old") + o.suffix), s.dir / (std::string("a") + o.suffix));
        fs::create_symlink(fs::path("kept") / (std::string("new") + o.suffix), s.dir / (std::string("b") + o.suffix));
    }
    for (const char* base : {"a", "b"}) {
        ProgramRun r = RunProgram(HeadlessDemo(s.dir / base), QuietEnv(s));
        EXPECT_EQ(r.status, 0) << r.output;
    }
    for (const Output& o : kOutputs) {
        for (const char* name : {"old", "new"}) {
            std::string got = ReadAll(s.dir / "kept" / (name + std::string(o.suffix)));
            EXPECT_EQ(got.substr(0, o.start.size()), o.start) << o.option << " into the " << name << " file";
        }
        EXPECT_EQ(KindAt(s.dir / (std::string("a") + o.suffix)), S_IFLNK) << o.option;
        EXPECT_EQ(KindAt(s.dir / (std::string("b") + o.suffix)), S_IFLNK) << o.option;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir / "kept"), fs::directory_iterator{}), 6)
        << "no temporary file is left";
}

TEST(OutputPaths, ADeviceIsWrittenInPlaceAndItsFaultEndsTheRunWithStatusOne) {
    Scratch s;
    // Stand-ins for /dev/null (1, 3) and /dev/full (1, 7), which refuses every byte.
    struct Case {
        const char* name;
        unsigned minor;
        int status;
    };
    for (const Case& c : {Case{"null", 3, 0}, Case{"full", 7, 1}}) {
        for (const Output& o : kOutputs)
            if (!MakeDevice(s.dir / (c.name + std::string(o.suffix)), 1, c.minor))
                GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
        ProgramRun r = RunProgram(HeadlessDemo(s.dir / c.name), QuietEnv(s));
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.output;
        for (const Output& o : kOutputs) {
            const fs::path path = s.dir / (c.name + std::string(o.suffix));
            EXPECT_EQ(KindAt(path), S_IFCHR) << path;
            if (c.status != 0) {
                EXPECT_NE(r.output.find(path.string() + ": cannot write"), std::string::npos) << r.output;
            }
        }
        if (c.status != 0) {
            EXPECT_NE(r.output.find(std::strerror(ENOSPC)), std::string::npos) << r.output;
        }
    }
}

TEST(OutputPaths, TheReportGoesToTheProgramsOwnStandardOutputInItsPlace) {
    // Standard output redirected to a file: the report comes between the lines printed before
    // and after it, as they were printed.
    Scratch s;
    const fs::path printed = s.dir / "printed.txt";
    int fd = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ProgramRun r = RunProgram({kProgram, "--scene", "Demo", "--frames", "3", "--report", "/proc/self/fd/1",
                               "--screenshot", (s.dir / "shot.png").string()},
                              QuietEnv(s), fd);
    ::close(fd);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string text = ReadAll(printed);
    EXPECT_EQ(text.rfind("bubble-rescue: no display", 0), 0u) << text;
    const auto report = text.find("\n{\"scene\": \"Demo\"");
    const auto after = text.find("\nbubble-rescue: screenshot written to ");
    EXPECT_NE(report, std::string::npos) << text;
    EXPECT_NE(after, std::string::npos) << text;
    EXPECT_LT(report, after) << text;
}

TEST(OutputPaths, ARecordingGoesIntoAPipeAndThroughALinkAndBothStay) {
    Scratch s;
    const fs::path fifo = s.dir / "game.fifo", link = s.dir / "game.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("kept.txt", link);
    for (const fs::path& path : {fifo, link}) {
        FifoReader reader(fifo);
        // Reading a pipe back would wait for ever: the time limit ends such a run.
        ProgramRun r = RunProgram({"/usr/bin/timeout", "60", kProgram, "--headless", "--scene", "Demo", "--frames", "3",
                                   "--record", path.string()},
                                  QuietEnv(s));
        EXPECT_EQ(r.status, 0) << path << "\n" << r.output;
        const std::string text = path == fifo ? reader.Finish() : ReadAll(s.dir / "kept.txt");
        EXPECT_NE(text.find("# Replay with: bubble-rescue --input FILE"), std::string::npos) << path << ": " << text;
    }
    EXPECT_EQ(KindAt(fifo), S_IFIFO);
    EXPECT_EQ(KindAt(link), S_IFLNK);
}

// The program copied into a folder of its own, run without a display: where does its picture go?
struct NoDisplayRun {
    Scratch s;
    fs::path bin = s.dir / "bin", cache = s.dir / "cache", victim = s.dir / "victim.txt";
    NoDisplayRun() {
        fs::create_directories(bin);
        fs::copy_file(kProgram, bin / "bubble-rescue");
        std::ofstream(victim) << "keep me";
    }
    void MakeBuildFolder() { std::ofstream(bin / "CMakeCache.txt") << "# a build folder\n"; }
    ProgramRun Run(RunAs as = {}) {
        std::vector<std::string> env = QuietEnv(s);
        env.push_back("XDG_CACHE_HOME=" + cache.string());
        return RunProgram({(bin / "bubble-rescue").string(), "--scene", "Demo", "--frames", "3"}, env, -1, as);
    }
    static std::string WrittenTo(const ProgramRun& r) {
        auto at = r.output.find("screenshot written to ");
        if (at == std::string::npos) return {};
        std::string path = r.output.substr(at + 22);
        return path.substr(0, path.find('\n'));
    }
    fs::path InCache() const { return cache / "bubble-rescue" / "no-display-screenshot.png"; }
};

bool IsPng(const fs::path& p) {
    return KindAt(p) == S_IFREG && ReadAll(p).substr(0, 4) == "\x89PNG";
}

TEST(NoDisplayPicture, AnInstalledProgramPutsItInTheUsersCache) {
    NoDisplayRun n;
    ProgramRun r = n.Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(NoDisplayRun::WrittenTo(r), n.InCache().string()) << r.output;
    EXPECT_TRUE(IsPng(n.InCache()));
    EXPECT_EQ(KindAt(n.bin / "no-display-screenshot.png"), 0) << "nothing beside an installed program";
}

TEST(NoDisplayPicture, ALinkPlantedUnderItsNameIsReplacedAndNotFollowed) {
    for (bool buildFolder : {true, false}) {
        NoDisplayRun n;
        if (buildFolder) n.MakeBuildFolder();
        const fs::path planted = buildFolder ? n.bin / "no-display-screenshot.png" : n.InCache();
        fs::create_directories(planted.parent_path());
        fs::create_symlink(n.victim, planted);
        ProgramRun r = n.Run();
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(NoDisplayRun::WrittenTo(r), planted.string()) << r.output;
        EXPECT_EQ(ReadAll(n.victim), "keep me") << (buildFolder ? "build folder" : "cache");
        EXPECT_TRUE(IsPng(planted)) << planted;
    }
}

TEST(NoDisplayPicture, ABuildFolderThisUserCannotWriteSendsItToTheCache) {
    NoDisplayRun n;
    n.MakeBuildFolder();
    RunAs as;
    if (::geteuid() == 0) {
        // The folder's owner may write there, the user who runs the game may not.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user 'nobody' to run the game as";
        as = {nobody->pw_uid, nobody->pw_gid};
        for (const fs::path& own : {n.s.dir / "data", n.s.dir / "home", n.cache}) {
            fs::create_directories(own);
            ASSERT_EQ(::chown(own.c_str(), as.uid, as.gid), 0) << own;
        }
    } else {
        fs::permissions(n.bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    ProgramRun r = n.Run(as);
    if (::geteuid() != 0) fs::permissions(n.bin, fs::perms::owner_all);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(NoDisplayRun::WrittenTo(r), n.InCache().string()) << r.output;
    EXPECT_TRUE(IsPng(n.InCache()));
}

}  // namespace
