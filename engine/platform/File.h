// The file primitives that storage needs (read whole, probe, replace in one step, remove, lock a
// folder). The system calls behind them live in posix/File.cpp and nowhere else.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// A whole file read into memory.
struct FileRead {
    enum class Status { Read, Absent, Failed };
    Status status = Status::Absent;
    std::string text;   // the file's bytes when Read
    std::string fault;  // what went wrong when Failed ("Permission denied", ...)
};
// Reads the regular file at `path` if it holds at most `limit` bytes. Anything else fails without
// waiting or filling memory: a FIFO, a device or a socket put (or linked) where a file belongs
// ("not a regular file (a FIFO)"), and a file larger than `limit` ("larger than the 4 MB this file may hold").
// Every reader names the limit that suits its kind of file.
FileRead ReadFile(const std::string& path, size_t limit);

// Whether something stands at a path. Unknown means the folder could not be searched (permissions,
// I/O error): the file may well be there, so callers must not act as if it were not.
enum class Presence { Absent, Present, Unknown };
Presence Probe(const std::string& path, std::string* fault = nullptr);

// Replaces the file at `path` with `text` so that a crash at any instant leaves the old file or the
// new one, never a mix: the text goes to a temporary file of its own beside the target (a name no
// other writer, in this process or another, uses), is flushed, renamed over the target, and the
// folder entry is flushed. `durable` false skips both flushes (benchmarks, scratch files).
// Returns an empty string when done, else what went wrong; no temporary file is left behind.
std::string ReplaceFile(const std::string& path, std::string_view text, bool durable = true);

// Writes an output that someone named (a report, a picture) to what stands at `path`. A device, a
// pipe or a terminal gets the text in its place, as `echo text > path` would give it, and
// /dev/stdout, /dev/stderr and /dev/fd/N are the streams this process already holds; a regular file
// or none is replaced as ReplaceFile does, the file a symbolic link leads to rather than the link.
// Returns an empty string when done, else what went wrong, naming `path`.
std::string WriteOutput(const std::string& path, std::string_view text);

// Whether this process may make files in the folder `dir`: the system's own answer, with the user's
// groups and privileges, not a reading of the folder's permission bits.
bool MayWriteIn(const std::string& dir);

// Removes a file; one that is not there counts as removed. Returns an empty string or the fault.
std::string RemoveFile(const std::string& path);

// Removes the temporary files that ReplaceFile left in `dir` when its process was killed mid-write;
// only names made the way ReplaceFile makes them, so other programs' files in the folder stay.
// Only safe while nobody else writes there, that is while the folder's lock is held.
void RemoveStaleTemporaries(const std::string& dir);

// An advisory lock on a folder, held by this process until Release or destruction. Another process
// (or another FolderLock in this one) trying the same folder meanwhile gets Busy.
class FolderLock {
public:
    enum class Result { Held, Busy, Failed };
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // `fault` says what went wrong when Failed, and who holds the lock when Busy if the lock knows.
    Result Acquire(const std::string& dir, std::string* fault = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;  // the locked folder's descriptor, -1 when not held
};

// Tests make the file layer fail on purpose: the injector sees each operation with its path and
// returns an errno value to fail it with, or 0 to let it run. An empty function removes it.
enum class FileOp { Probe, Read, Replace, Remove };
void SetFaultInjectorForTests(std::function<int(FileOp, const std::string& path)> injector);

}  // namespace engine::platform
