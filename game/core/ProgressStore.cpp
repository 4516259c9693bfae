// ProgressStore: the table in memory and its policy: when the file is read, which file wins, what a
// read of a missing or mistyped key does, and when a commit may replace the file at all. The text
// format itself is SaveCodec's.
#include "game/core/ProgressStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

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
    // An encrypted file that could not be deciphered is never deleted: it may be the only copy of
    // the player's progress (another device id, another key setting).
    bool secureUnreadable = false;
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
        engine::Debug::LogWarning(source + ": a copy of the file as it was is kept in " + copy);
    else
        engine::Debug::LogWarning(copy + ": cannot keep a copy of the unreadable save file (" + fault + ")");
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
        } else {
            st.secureUnreadable = true;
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
}

// A stored value of another type is reported once and left as it is: the next commit writes it back.
void reportMistyped(StoreState& st, const std::string& key, const SaveCodec::Value& stored, const char* wanted,
                    const std::string& used) {
    if (!st.mistypedReported.insert(key).second) return;
    engine::Debug::LogWarning(st.savePath + ": key " + SaveCodec::Excerpt(key) + " holds a " +
                              SaveCodec::TypeTag(stored) + ", not " + wanted + "; " + used +
                              " is used and the stored value is kept");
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
    if (auto* v = std::get_if<std::int64_t>(&it->second);
        v && *v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
        return int(*v);
    reportMistyped(st, key, it->second, "an integer", std::to_string(defaultValue));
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
    reportMistyped(st, key, it->second, "a flag", defaultValue ? "True" : "False");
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
    // Both refusals were said once already (at loading, and when the data folder's lock was refused).
    if (!st.changed || st.commitsRefused || !engine::Storage::WritesAllowed()) return;
    std::string fault = engine::platform::ReplaceFile(st.savePath, BuildFileText(), syncToDisk);
    if (!fault.empty()) {
        engine::Debug::LogWarning(st.savePath + ": progress not saved (" + fault +
                                  "); it is kept in memory and the next commit tries again");
        st.commitFailure = failureInWords(fault);
        return;
    }
    st.commitFailure.clear();
    if (!st.secureUnreadable) {
        std::string removeFault = engine::platform::RemoveFile(st.securePath);
        if (!removeFault.empty()) engine::Debug::LogWarning(st.securePath + ": " + removeFault);
    }
}

bool ProgressStore::CommitsRefused() {
    load();
    return state().commitsRefused;
}

std::string ProgressStore::NotSavingReason() {
    if (!engine::Storage::WritesAllowed()) return "another copy of the game is running";
    const StoreState& st = state();
    if (st.commitsRefused) return "the save file cannot be read";
    return st.commitFailure;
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

void ProgressStore::ResetForTests() {
    state() = StoreState{};
    syncToDisk = true;
}
