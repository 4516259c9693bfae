// ProgressStore: the table in memory and its policy: when the file is read, which file wins, what a
// read of a missing or mistyped key does, and when a commit may replace the file at all. The text
// format itself is SaveCodec's.
#include "game/core/ProgressStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Storage.h"
#include "engine/platform/File.h"
#include "game/core/GameGlobals.h"
#include "game/core/SaveCipher.h"
#include "game/core/SaveCodec.h"

namespace fs = std::filesystem;
using engine::platform::FileRead;

namespace {
const GlobalReset kReset{&ProgressStore::ResetForTests};

struct StoreState {
    bool loaded = false;
    bool changed = false;
    bool fromSecure = false;
    // The progress came from the encrypted file and it is still on disk: loading prefers it, so a
    // commit that only wrote the plain file would be undone by the next start. Never set for an
    // encrypted file that could not be deciphered, which is never deleted: it may be the only copy
    // of the player's progress (another device id, another key setting).
    bool companionPending = false;
    // Set when a save file exists but could not be read, or the folder could not be searched: the
    // file on disk may hold more than the table, so no commit may replace it. Said once, at loading.
    bool commitsRefused = false;
    // What the player is told of the last commit's failure ("the disk is full"); empty once one
    // succeeds.
    std::string commitFailure;
    std::string savePath;
    std::string securePath;
    SaveCodec::Table table;
    // Keys whose stored type did not match a read, already reported (reads can come every frame).
    std::set<std::string> mistypedReported;
};

StoreState& state() {
    static StoreState s;
    return s;
}
bool syncToDisk = true;

// A write fault (ReplaceFile's text ends with the system's message) in the player's words.
std::string failureInWords(const std::string& fault) {
    auto says = [&](int error) { return fault.ends_with(std::strerror(error)); };
    if (says(ENOSPC) || says(EDQUOT)) return "the disk is full";
    if (says(EROFS)) return "the disk is read-only";
    return "the save file cannot be written";
}

// A commit's write, taken whole on the main thread: the writer never touches the table.
struct WriteJob {
    std::string savePath;
    std::string securePath;
    std::string text;
    bool removeSecure = false;  // the encrypted file is replaced by the plain one once it is written
    bool durable = true;
};

// What became of one write, told to the main thread.
struct WriteOutcome {
    std::string fault;           // empty when the file was replaced
    bool removedSecure = false;  // the job asked for the encrypted file to go, and it went
    std::string removeFault;     // the encrypted file stayed behind
};

WriteOutcome writeNow(const WriteJob& job) {
    WriteOutcome out;
    out.fault = engine::platform::ReplaceFile(job.savePath, job.text, job.durable);
    if (out.fault.empty() && job.removeSecure) {
        out.removeFault = engine::platform::RemoveFile(job.securePath);
        out.removedSecure = out.removeFault.empty();
    }
    return out;
}

void applyOutcome(StoreState& st, const WriteOutcome& out) {
    if (!out.fault.empty()) {
        engine::Debug::LogWarning(st.savePath + ": progress not saved (" + out.fault +
                                  "); it is kept in memory and the next commit tries again");
        st.commitFailure = failureInWords(out.fault);
        return;
    }
    if (!out.removeFault.empty()) {
        engine::Debug::LogWarning(st.savePath + ": progress not saved (" + out.removeFault +
                                  ", and the next start would read that file instead); it is kept in memory "
                                  "and the next commit tries again");
        st.commitFailure = "the save file cannot be written";
        return;
    }
    if (out.removedSecure) st.companionPending = false;
    st.commitFailure.clear();
}

bool backgroundWrites = false;

#ifndef __EMSCRIPTEN__
// The writer behind the frame. A write with its sync can take tens of milliseconds on a phone and
// longer on a busy disk, so commits only hand over the file's text and the thread does the rest:
// - One slot: a commit made while a write runs takes the slot, replacing a text still waiting
//   there. Each text holds the whole table, so the newest says everything the ones it replaced
//   did; the file never goes back to an older commit and is at most one write behind the newest.
// - Each write is ReplaceFile's, so the file on the disk is always a whole save.
// - The thread logs nothing and changes no state of the store: what became of each write waits
//   here until the main thread takes it (each commit, each frame's NotSavingReason, FinishWrites).
// - Ending the writer writes what waits in the slot first, so no commit is lost at the run's end.
class Writer {
public:
    Writer() : thread_([this] { Run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Hand(WriteJob job) {
        {
            std::lock_guard lock(mutex_);
            pending_ = std::move(job);
        }
        wake_.notify_all();
    }
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !pending_ && !writing_; });
    }
    std::vector<WriteOutcome> TakeOutcomes() {
        std::lock_guard lock(mutex_);
        return std::exchange(outcomes_, {});
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return pending_ || stopping_; });
            if (!pending_) return;
            WriteJob job = std::move(*pending_);
            pending_.reset();
            writing_ = true;
            lock.unlock();
            WriteOutcome out = writeNow(job);
            lock.lock();
            writing_ = false;
            outcomes_.push_back(std::move(out));
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // a text arrived, or the writer is to end
    std::condition_variable idle_;  // a write finished
    std::optional<WriteJob> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<WriteOutcome> outcomes_;
    std::thread thread_;  // last: it starts once everything above exists
};

// The store's writer, made at the first background commit and ended (its last write done) when the
// process ends or a test resets the store. A child made by fork would inherit the writer but not its
// thread, so tests fork only after the reset.
std::unique_ptr<Writer>& writerSlot() {
    static std::unique_ptr<Writer> writer;
    return writer;
}

void endWriter() {
    writerSlot().reset();
}

Writer* backgroundWriter(bool create) {
    std::unique_ptr<Writer>& writer = writerSlot();
    if (!writer && create) {
        // Registered after the file layer's own statics came to be (the save was read first), so
        // the last write runs at exit before they are gone.
        static const bool endsAtExit = std::atexit(endWriter) == 0;
        (void)endsAtExit;
        writer = std::make_unique<Writer>();
    }
    return writer.get();
}
#else
// The page writes each commit before it returns (SetBackgroundWrites leaves it so): there is never
// a writer.
struct Writer {
    void Hand(WriteJob) {}
    void WaitUntilIdle() {}
    std::vector<WriteOutcome> TakeOutcomes() { return {}; }
};
Writer* backgroundWriter(bool) {
    return nullptr;
}
void endWriter() {}
#endif

void takeOutcomes(StoreState& st) {
    Writer* writer = backgroundWriter(false);
    if (!writer) return;
    for (const WriteOutcome& out : writer->TakeOutcomes()) applyOutcome(st, out);
}

void refuseCommits(StoreState& st, const std::string& path, const std::string& fault) {
    st.commitsRefused = true;
    engine::Debug::LogError(path + ": cannot be read (" + fault +
                            "). It is left untouched and nothing is saved while the game runs: the progress of "
                            "this run is kept in memory only. Make it readable again (check its owner and "
                            "permissions, or move it away) and restart the game.");
}

// The text of a save file, or nothing when there is none or it cannot be read (then said once).
std::optional<std::string> readSaveFile(StoreState& st, const std::string& path) {
    // A save of every level and item is a few kilobytes; the cap (the ciphered companion's included)
    // keeps a file that is no save, or a link to a device, from filling memory.
    constexpr size_t kMaxSaveBytes = size_t(8) << 20;
    FileRead file = engine::platform::ReadFile(path, kMaxSaveBytes);
    if (file.status == FileRead::Status::Read) return std::move(file.text);
    if (file.status == FileRead::Status::Failed) refuseCommits(st, path, file.fault);
    return std::nullopt;
}

void keepCopyOfUnreadable(const std::string& source, std::string_view text) {
    if (!engine::Storage::WritesAllowed()) return;
    std::string copy = (fs::path(source).parent_path() / ProgressStore::UNREADABLE_COPY_NAME).string();
    std::string fault = engine::platform::ReplaceFile(copy, text, syncToDisk);
    if (fault.empty())
        engine::Debug::LogWarning(source + ": a copy of the file as it was is kept in " + copy +
                                  "; the next commit writes the save without the entries that could not be read");
    else
        engine::Debug::LogWarning(copy + ": cannot keep a copy of the unreadable save file (" + fault + ")");
}

// Loading prefers the encrypted file, so while it exists a commit to the plain file alone counts for
// nothing. Rather than comparing file times (copied folders, clock changes and coarse timestamps all
// make those lie), its progress becomes the plain file before the game changes anything, and only
// then is it removed: a kill between the two steps leaves two files holding the same progress, and
// from here on commits write one file only.
void retireCompanion(StoreState& st, std::string_view text) {
    if (st.commitsRefused || !engine::Storage::WritesAllowed()) return;
    std::string fault = engine::platform::ReplaceFile(st.savePath, text, syncToDisk);
    if (fault.empty()) fault = engine::platform::RemoveFile(st.securePath);
    if (fault.empty()) {
        st.companionPending = false;
        return;
    }
    engine::Debug::LogWarning(st.securePath + ": its progress cannot be moved to " + ProgressStore::SAVE_FILE_NAME +
                              " (" + fault + "); each commit tries again");
}

void load() {
    StoreState& st = state();
    if (st.loaded) return;
    st = StoreState{};
    st.loaded = true;
    const fs::path dir = engine::Storage::PersistentDataPath();
    st.savePath = (dir / ProgressStore::SAVE_FILE_NAME).string();
    st.securePath = (dir / ProgressStore::SECURE_FILE_NAME).string();

    std::string folderFault;
    if (engine::platform::Probe(dir.string(), &folderFault) == engine::platform::Presence::Unknown) {
        refuseCommits(st, dir.string() + " (the save folder)", folderFault);
        return;
    }

    std::optional<std::string> text;
    std::string source;
    if (std::optional<std::string> sealed = readSaveFile(st, st.securePath)) {
        std::string fault = "cannot be deciphered";
        text = SaveCipher::Decrypt(*sealed, SaveCipher::DeviceKey(), &fault);
        if (text) {
            source = st.securePath;
            st.fromSecure = true;
            st.companionPending = true;
        } else {
            engine::Debug::LogError(st.securePath + ": " + fault + "; it is left in place and " +
                                    ProgressStore::SAVE_FILE_NAME + " is read instead");
        }
    }
    // With an unreadable encrypted file the plain one still gives this run its progress in memory.
    if (!text) {
        text = readSaveFile(st, st.savePath);
        source = st.savePath;
    }
    if (!text) return;
    if (SaveCodec::Decode(*text, source, st.table) > 0) keepCopyOfUnreadable(source, *text);
    if (st.companionPending) retireCompanion(st, *text);
}

// A stored value of another type is reported once and left as it is: commits write it back until the
// game writes the key itself (a coin earned, a level won), which replaces it.
// `unfit` says why the value cannot be used ("not a flag").
void reportMistyped(StoreState& st, const std::string& key, const SaveCodec::Value& stored, const char* unfit,
                    const std::string& used) {
    if (!st.mistypedReported.insert(key).second) return;
    engine::Debug::LogWarning(st.savePath + ": key " + SaveCodec::Excerpt(key) + " holds the " +
                              SaveCodec::TypeTag(stored) + " " + SaveCodec::Excerpt(SaveCodec::ValueText(stored)) +
                              ", " + unfit + "; " + used +
                              " is used, and the stored value stays in the save until the game writes this key");
}

}  // namespace

int ProgressStore::ReadInt(const std::string& key, int defaultValue) {
    load();
    StoreState& st = state();
    auto it = st.table.find(key);
    if (it == st.table.end()) {
        st.table.emplace(key, std::int32_t(defaultValue));
        st.changed = true;
        return defaultValue;
    }
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    const bool isInt64 = std::holds_alternative<std::int64_t>(it->second);
    if (auto* v = std::get_if<std::int64_t>(&it->second);
        v && *v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
        return int(*v);
    reportMistyped(st, key, it->second, isInt64 ? "outside the range of an integer" : "not an integer",
                   std::to_string(defaultValue));
    return defaultValue;
}

void ProgressStore::WriteInt(const std::string& key, int value) {
    load();
    state().table[key] = std::int32_t(value);
    state().changed = true;
}

int ProgressStore::AddInt(const std::string& key, int delta) {
    const int sum = engine::SaturatingAdd(ReadInt(key, 0), delta);
    WriteInt(key, sum);
    return sum;
}

bool ProgressStore::ReadBool(const std::string& key, bool defaultValue) {
    load();
    StoreState& st = state();
    auto it = st.table.find(key);
    if (it == st.table.end()) {
        st.table.emplace(key, defaultValue);
        st.changed = true;
        return defaultValue;
    }
    if (auto* v = std::get_if<bool>(&it->second)) return *v;
    reportMistyped(st, key, it->second, "not a flag", defaultValue ? "True" : "False");
    return defaultValue;
}

void ProgressStore::WriteBool(const std::string& key, bool value) {
    load();
    state().table[key] = value;
    state().changed = true;
}

std::string ProgressStore::BuildFileText() {
    load();
    return SaveCodec::Encode(state().table);
}

void ProgressStore::Commit() {
    load();
    StoreState& st = state();
    takeOutcomes(st);
    // Both refusals were said once already (at loading, and when the data folder's lock was refused).
    if (!st.changed || st.commitsRefused || !engine::Storage::WritesAllowed()) return;
    // The encrypted file goes after the write only when moving its progress failed at loading:
    // until it is gone, the next start would read it instead of what was just written.
    WriteJob job{st.savePath, st.securePath, BuildFileText(), st.companionPending, syncToDisk};
    if (backgroundWrites) {
        backgroundWriter(true)->Hand(std::move(job));
        return;
    }
    applyOutcome(st, writeNow(job));
}

void ProgressStore::SetBackgroundWrites(bool on) {
#ifdef __EMSCRIPTEN__
    // The page has no threads to spare, and its files live in memory until the page stores them.
    (void)on;
#else
    // Writes in flight finish before commits write on their own again: one writer at a time.
    if (!on) FinishWrites();
    backgroundWrites = on;
#endif
}

void ProgressStore::FinishWrites() {
    if (Writer* writer = backgroundWriter(false)) writer->WaitUntilIdle();
    takeOutcomes(state());
}

bool ProgressStore::CommitsRefused() {
    load();
    return state().commitsRefused;
}

std::string ProgressStore::NotSavingReason() {
    if (!engine::Storage::WritesAllowed()) return engine::Storage::WritesRefusedReason();
    StoreState& st = state();
    // Asked every frame: this is where a write that failed behind the frame reaches the player.
    takeOutcomes(st);
    if (st.commitsRefused) return "the save file cannot be read";
    if (!st.commitFailure.empty()) return st.commitFailure;
    // The file was written, but where the platform keeps the folder elsewhere it may not get there.
    return engine::Storage::KeepingFault();
}

std::string ProgressStore::SavePath() {
    load();
    return state().savePath;
}
std::string ProgressStore::SecurePath() {
    load();
    return state().securePath;
}
bool ProgressStore::LoadedFromSecureFile() {
    load();
    return state().fromSecure;
}
bool ProgressStore::HasChanges() {
    load();
    return state().changed;
}
size_t ProgressStore::Count() {
    load();
    return state().table.size();
}

void ProgressStore::SetSyncToDisk(bool sync) {
    syncToDisk = sync;
}

void ProgressStore::EraseAll() {
    load();
    state().table.clear();
    state().changed = true;
    Commit();
}

void ProgressStore::ResetForTests() {
    // A fresh process finds on the disk whatever the last one committed.
    endWriter();
    state() = StoreState{};
    syncToDisk = true;
    backgroundWrites = false;
}
