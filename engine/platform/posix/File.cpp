// The file primitives on POSIX: open/read/write/fsync/rename, stat, unlink and flock.
#include "engine/platform/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {
namespace {

std::function<int(FileOp, const std::string&)>& injector() {
    static std::function<int(FileOp, const std::string&)> f;
    return f;
}

int injectedFault(FileOp op, const std::string& path) {
    return injector() ? injector()(op, path) : 0;
}

// The marker between a target's name and the unique part of its temporary files.
constexpr const char* kTemporaryMarker = ".~";
constexpr const char* kTemporarySuffix = ".tmp";

// Unique among live processes (the pid) and within one (the counter); the random part keeps two
// machines sharing a network folder apart.
std::string temporaryNameFor(const std::string& target) {
    static const unsigned salt = std::random_device{}();
    static std::atomic<unsigned> counter{0};
    char unique[48];
    std::snprintf(unique, sizeof unique, "%ld-%u-%08x", long(::getpid()), counter++, salt);
    return target + kTemporaryMarker + unique + kTemporarySuffix;
}

// Whether a file name is one that temporaryNameFor makes: TARGET.~PID-COUNTER-SALT.tmp with all three
// parts exactly as printed there. Other programs' files (notes.~draft.tmp) never match, so clearing a
// folder of leftovers cannot take them, even when the data folder is someone's home.
bool isTemporaryName(const std::string& name) {
    const size_t suffix = std::strlen(kTemporarySuffix);
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) return false;
    const size_t marker = name.rfind(kTemporaryMarker);
    if (marker == std::string::npos || marker == 0) return false;
    const std::string unique = name.substr(marker + std::strlen(kTemporaryMarker),
                                           name.size() - suffix - marker - std::strlen(kTemporaryMarker));
    // PID-COUNTER-SALT: two runs of decimal digits, then eight lower-case hex digits.
    auto digitsFrom = [&](size_t at, char stop) -> size_t {
        size_t end = at;
        while (end < unique.size() && unique[end] >= '0' && unique[end] <= '9') ++end;
        if (end == at || end >= unique.size() || unique[end] != stop) return std::string::npos;
        return end + 1;
    };
    size_t at = digitsFrom(0, '-');
    if (at == std::string::npos) return false;
    at = digitsFrom(at, '-');
    if (at == std::string::npos || unique.size() - at != 8) return false;
    for (size_t i = at; i < unique.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(unique[i])) && (unique[i] < 'a' || unique[i] > 'f')) return false;
    return true;
}

bool writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool meansAbsent(int err) {
    // ENOTDIR: some part of the path is a plain file, so nothing can stand below it.
    return err == ENOENT || err == ENOTDIR;
}

// In the page, files live in memory and the page keeps the data folder in the browser's storage:
// each change is handed on as soon as it is whole (app/web/pre.js stores the folder in one step).
void changed() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.persistData) Module.persistData(););
#endif
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

// "larger than the 4 MB this file may hold", in the unit a reader of the log would use.
std::string tooLarge(size_t limit) {
    char size[32];
    if (limit >= (size_t(1) << 20) && limit % (size_t(1) << 20) == 0)
        std::snprintf(size, sizeof size, "%zu MB", limit >> 20);
    else if (limit >= 1024 && limit % 1024 == 0)
        std::snprintf(size, sizeof size, "%zu KB", limit >> 10);
    else
        std::snprintf(size, sizeof size, "%zu bytes", limit);
    return std::string("larger than the ") + size + " this file may hold";
}

}  // namespace

FileRead ReadFile(const std::string& path, size_t limit) {
    FileRead result;
    auto fail = [&](std::string fault) {
        result.status = FileRead::Status::Failed;
        result.fault = std::move(fault);
        result.text.clear();
        return result;
    };
    if (int err = injectedFault(FileOp::Read, path)) return fail(std::strerror(err));
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come. It changes
    // nothing for a regular file, the only kind read on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        fail(std::strerror(err));
        if (meansAbsent(err)) result.status = FileRead::Status::Absent;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(std::string("not a regular file (") + kindOf(st.st_mode) + ")");
    }
    if (uintmax_t(st.st_size) > limit) {
        ::close(fd);
        return fail(tooLarge(limit));
    }
    result.text.reserve(size_t(st.st_size));
    // The size is checked again while reading: the file may grow between fstat and the last read.
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        if (size_t(n) > limit - result.text.size()) {
            ::close(fd);
            return fail(tooLarge(limit));
        }
        result.text.append(buffer, size_t(n));
    }
    ::close(fd);
    result.status = FileRead::Status::Read;
    result.fault.clear();
    return result;
}

Presence Probe(const std::string& path, std::string* fault) {
    int err = injectedFault(FileOp::Probe, path);
    if (!err) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) return Presence::Present;
        err = errno;
    }
    if (fault) *fault = std::strerror(err);
    return meansAbsent(err) ? Presence::Absent : Presence::Unknown;
}

std::string ReplaceFile(const std::string& path, std::string_view text, bool durable) {
    if (int err = injectedFault(FileOp::Replace, path)) return "cannot write " + path + ": " + std::strerror(err);
    const std::string tmp = temporaryNameFor(path);
    // O_EXCL: should the name be taken after all, fail rather than write into someone else's file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    std::string fault;
    if (!writeAll(fd, text))
        fault = "cannot write " + tmp + ": " + std::strerror(errno);
    else if (durable && ::fsync(fd) != 0)
        fault = "cannot flush " + tmp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && fault.empty()) fault = "cannot close " + tmp + ": " + std::strerror(errno);
    if (fault.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        fault = "cannot rename " + tmp + ": " + std::strerror(errno);
    if (!fault.empty()) {
        ::unlink(tmp.c_str());
        return fault;
    }
    if (durable) {
        // The rename itself is only durable once the folder's entry is on disk.
        int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    changed();
    return {};
}

namespace {

// The descriptor behind /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N, or -1. Opening
// such a name anew would start at the beginning of a file that stdout is redirected to (and cannot
// be done for a socket); writing to the stream itself carries on after what was printed.
int standardStream(const std::string& path) {
    int fd = -1;
    if (path == "/dev/stdout") {
        fd = STDOUT_FILENO;
    } else if (path == "/dev/stderr") {
        fd = STDERR_FILENO;
    } else {
        for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
            if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
            const char* first = path.data() + prefix.size();
            const char* last = path.data() + path.size();
            auto [end, ec] = std::from_chars(first, last, fd);
            if (ec != std::errc() || end != last) fd = -1;
        }
    }
    if (fd < 0 || ::fcntl(fd, F_GETFD) == -1) return -1;
    if (fd == STDOUT_FILENO) std::fflush(stdout);
    if (fd == STDERR_FILENO) std::fflush(stderr);
    return fd;
}

#ifndef __EMSCRIPTEN__
// A reader that leaves a pipe early makes the write fail with EPIPE instead of ending the process
// with SIGPIPE: the signal is held for the write and one it raised is taken back afterwards.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (!alreadyPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{}, old_{};
    bool alreadyPending_ = false;
};
#endif

std::string writeToStream(int fd, const std::string& path, std::string_view text) {
#ifndef __EMSCRIPTEN__
    PipeSignalHeld held;
#endif
    if (!writeAll(fd, text)) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
}

// Writes into the device, pipe or terminal at `target` (`path` leads there), as it is. Should a
// regular file have been put there meanwhile, it is replaced whole after all.
std::string writeInPlace(const std::string& target, const std::string& path, std::string_view text) {
    int fd;
    // A pipe opens once a reader has opened it too: like the shell's `>`, this waits for one.
    while ((fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReplaceFile(target, text);
    }
    std::string fault = writeToStream(fd, path, text);
    if (::close(fd) != 0 && fault.empty()) fault = "cannot close " + path + ": " + std::strerror(errno);
    return fault;
}

}  // namespace

std::string WriteOutput(const std::string& path, std::string_view text) {
    if (path.empty()) return "cannot write a file without a name";
    if (int fd = standardStream(path); fd >= 0) return writeToStream(fd, path, text);
    // The links are followed by hand so that the rename lands on the file they lead to: renaming
    // over a link would put a file where the link was and leave its target as it was.
    std::string target = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (meansAbsent(errno)) break;  // a new file, or the one a dangling link names
            return "cannot write " + path + ": " + std::strerror(errno);
        }
        if (S_ISREG(st.st_mode)) break;
        if (S_ISDIR(st.st_mode)) return "cannot write " + path + ": " + std::strerror(EISDIR);
        if (!S_ISLNK(st.st_mode)) return writeInPlace(target, path, text);
        if (links == 40) return "cannot write " + path + ": " + std::strerror(ELOOP);
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) return "cannot write " + path + ": " + ec.message();
        target = next.is_absolute() ? next.string() : (std::filesystem::path(folderOf(target)) / next).string();
    }
    return ReplaceFile(target, text);
}

bool MayWriteIn(const std::string& dir) {
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string RemoveFile(const std::string& path) {
    if (int err = injectedFault(FileOp::Remove, path)) return "cannot delete " + path + ": " + std::strerror(err);
    if (::unlink(path.c_str()) == 0) {
        changed();
        return {};
    }
    if (meansAbsent(errno)) return {};
    return "cannot delete " + path + ": " + std::strerror(errno);
}

void RemoveStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code kindError;
        if (isTemporaryName(entry.path().filename().string()) && entry.is_regular_file(kindError))
            ::unlink(entry.path().c_str());
    }
}

FolderLock::Result FolderLock::Acquire(const std::string& dir, std::string* fault) {
    if (held()) return Result::Held;
#ifdef __EMSCRIPTEN__
    // Each tab of the page has its own folder in memory, so a lock on it keeps no other tab out: the
    // page asks the browser for a Web Lock before the game starts (app/web/pre.js), and the tab that
    // holds it is the one that stores the folder.
    const int writer = EM_ASM_INT({ return Module.storageWriter ? Module.storageWriter() : 0; });
    if (writer == 2) {
        if (fault) *fault = "the game is open in another tab";
        return Result::Busy;
    }
    if (writer != 1) {
        if (fault) *fault = "this browser has no Web Locks";
        return Result::Failed;
    }
#endif
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (fault) *fault = std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        if (fault) *fault = std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the descriptor drops the lock
    fd_ = -1;
}

void SetFaultInjectorForTests(std::function<int(FileOp, const std::string&)> f) {
    injector() = std::move(f);
}

}  // namespace engine::platform
