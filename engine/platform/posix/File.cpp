// The file primitives on POSIX: open/read/write/fsync/rename, stat, unlink and flock.
#include "engine/platform/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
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

}  // namespace

FileRead ReadFile(const std::string& path) {
    FileRead result;
    if (int err = injectedFault(FileOp::Read, path)) {
        result.status = FileRead::Status::Failed;
        result.fault = std::strerror(err);
        return result;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = meansAbsent(errno) ? FileRead::Status::Absent : FileRead::Status::Failed;
        result.fault = std::strerror(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) result.text.reserve(size_t(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = FileRead::Status::Failed;
            result.fault = std::strerror(errno);
            result.text.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.text.append(buffer, size_t(n));
    }
    ::close(fd);
    result.status = FileRead::Status::Read;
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
        const std::string name = entry.path().filename().string();
        const size_t marker = name.find(kTemporaryMarker);
        const size_t suffix = std::strlen(kTemporarySuffix);
        if (marker == std::string::npos || marker == 0 || name.size() < suffix ||
            name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
            continue;
        std::error_code kindError;
        if (entry.is_regular_file(kindError)) ::unlink(entry.path().c_str());
    }
}

FolderLock::Result FolderLock::Acquire(const std::string& dir, std::string* fault) {
    if (held()) return Result::Held;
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
