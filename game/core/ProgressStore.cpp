// ProgressStore: loading, the save-file text, and the commit that replaces the file in one step.
#include "game/core/ProgressStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/SaveCipher.h"
#include "game/core/TextNumbers.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEntrySeparator = " ; ";
constexpr std::string_view kFieldSeparator = " : ";
// A broken file can hold thousands of bad entries; past this many the rest are only counted.
constexpr int kMaxBadEntryLines = 20;

struct StoreState {
    bool loaded = false;
    bool changed = false;
    bool fromSecure = false;
    // An encrypted file that could not be deciphered is never deleted: it may be the only copy of
    // the player's progress (another device id, another key setting).
    bool secureUnreadable = false;
    std::string savePath;
    std::string securePath;
    std::unordered_map<std::string, ProgressStore::Value> table;
};

StoreState& state() {
    static StoreState s;
    return s;
}
bool syncToDisk = true;

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (s.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(s.size() + 8);
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

std::string escape(std::string s) {
    replaceAll(s, "\\", "\\\\");
    replaceAll(s, ";", "\\;");
    replaceAll(s, ":", "\\:");
    return s;
}

std::string unescape(std::string s) {
    replaceAll(s, "\\;", ";");
    replaceAll(s, "\\:", ":");
    replaceAll(s, "\\\\", "\\");
    return s;
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A short, printable piece of a broken entry for the log line.
std::string excerpt(std::string_view s) {
    constexpr size_t kMax = 48;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMax; ++i) {
        unsigned char c = s[i];
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (s.size() > kMax) out += "...";
    return out + "\"";
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator, bool keepEmpty) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(separator, pos);
        std::string_view part = text.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos);
        if (keepEmpty || !part.empty()) parts.push_back(part);
        if (hit == std::string_view::npos) break;
        pos = hit + separator.size();
    }
    return parts;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class Conversion { Ok, UnknownTag, BadValue };

Conversion convert(std::string_view tag, const std::string& text, ProgressStore::Value& out) {
    if (tag == "System.String") {
        out = text;
    } else if (tag == "System.Int32") {
        auto v = TextNumbers::ParseInt32(text);
        if (!v) return Conversion::BadValue;
        out = *v;
    } else if (tag == "System.Boolean") {
        if (equalsIgnoreCase(text, "True"))
            out = true;
        else if (equalsIgnoreCase(text, "False"))
            out = false;
        else
            return Conversion::BadValue;
    } else if (tag == "System.Single") {
        auto v = TextNumbers::ParseFloat(text);
        if (!v) return Conversion::BadValue;
        out = *v;
    } else if (tag == "System.Int64") {
        auto v = TextNumbers::ParseInt64(text);
        if (!v) return Conversion::BadValue;
        out = *v;
    } else {
        return Conversion::UnknownTag;
    }
    return Conversion::Ok;
}

const char* typeTag(const ProgressStore::Value& v) {
    static constexpr const char* kTags[] = {"System.String", "System.Int32", "System.Boolean", "System.Single",
                                            "System.Int64"};
    return kTags[v.index()];
}

void appendValueText(std::string& out, const ProgressStore::Value& v) {
    struct Writer {
        std::string& out;
        void operator()(const std::string& s) const { out += escape(s); }
        void operator()(std::int32_t i) const { out += std::to_string(i); }
        void operator()(bool b) const { out += b ? "True" : "False"; }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(float f) const {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
            out.append(buf, ec == std::errc() ? end : buf);
        }
    };
    std::visit(Writer{out}, v);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

class EntryReporter {
public:
    explicit EntryReporter(std::string source) : source_(std::move(source)) {}
    ~EntryReporter() {
        if (count_ > kMaxBadEntryLines)
            engine::Debug::LogWarning(source_ + ": " + std::to_string(count_ - kMaxBadEntryLines) +
                                      " more unreadable entries skipped");
    }
    void warning(const std::string& line) { report(line, false); }
    void error(const std::string& line) { report(line, true); }
    int count() const { return count_; }

private:
    void report(const std::string& line, bool isError) {
        if (++count_ > kMaxBadEntryLines) return;
        if (isError)
            engine::Debug::LogError(source_ + ": " + line);
        else
            engine::Debug::LogWarning(source_ + ": " + line);
    }
    std::string source_;
    int count_ = 0;
};

// Reads the entries of a save-file text; returns the number of entries that were not read whole.
int parseEntries(std::string_view text, const std::string& source, StoreState& st) {
    if (text.empty()) return 0;
    if (text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    EntryReporter report(source);
    int number = 0;
    for (std::string_view piece : split(text, kEntrySeparator, false)) {
        ++number;
        const std::string where = "entry " + std::to_string(number) + " " + excerpt(piece);
        std::vector<std::string_view> parts = split(piece, kFieldSeparator, true);
        if (parts.size() < 3) {
            report.warning(where + " has " + std::to_string(parts.size()) + " field(s), 3 expected; skipped");
            continue;
        }
        if (parts.size() > 3)
            report.warning(where + " has " + std::to_string(parts.size()) + " fields; the first 3 are used");
        std::string key = unescape(std::string(parts[0]));
        std::string valueText = unescape(std::string(parts[1]));
        if (!validUtf8(key) || !validUtf8(valueText)) {
            report.warning(where + " is not valid UTF-8; skipped");
            continue;
        }
        ProgressStore::Value value;
        switch (convert(parts[2], valueText, value)) {
            case Conversion::UnknownTag:
                report.error("Unsupported type: " + std::string(parts[2]) + " (" + where + "; skipped)");
                continue;
            case Conversion::BadValue:
                report.warning(where + ": value " + excerpt(valueText) + " is not a " + std::string(parts[2]) +
                               "; skipped");
                continue;
            case Conversion::Ok:
                break;
        }
        auto [it, inserted] = st.table.insert_or_assign(std::move(key), std::move(value));
        if (!inserted)
            report.warning(where + ": key " + excerpt(it->first) + " appears again; the later value is used");
    }
    return report.count();
}

void keepCopyOfUnreadable(const std::string& source, std::string_view text) {
    std::string copy = (fs::path(source).parent_path() / ProgressStore::UNREADABLE_COPY_NAME).string();
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    if (out)
        engine::Debug::LogWarning(source + ": a copy of the file as it was is kept in " + copy);
    else
        engine::Debug::LogWarning(copy + ": cannot keep a copy of the unreadable save file");
}

void load() {
    StoreState& st = state();
    if (st.loaded) return;
    st = StoreState{};
    st.loaded = true;
    const fs::path dir = engine::Storage::PersistentDataPath();
    st.savePath = (dir / ProgressStore::SAVE_FILE_NAME).string();
    st.securePath = (dir / ProgressStore::SECURE_FILE_NAME).string();

    std::optional<std::string> text;
    std::string source;
    if (fileExists(st.securePath)) {
        std::string fault = "cannot be read";
        if (std::optional<std::string> sealed = readWholeFile(st.securePath))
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
    if (!text && fileExists(st.savePath)) {
        text = readWholeFile(st.savePath);
        source = st.savePath;
        if (!text) engine::Debug::LogWarning(st.savePath + ": cannot be read; progress starts empty");
    }
    if (!text) return;
    if (parseEntries(*text, source, st) > 0) keepCopyOfUnreadable(source, *text);
}

bool writeAll(int fd, const std::string& text) {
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

// Writes beside the target and renames over it, so a crash or a full disk mid-write leaves the
// previous file whole. Returns an empty string on success, else what went wrong.
std::string replaceFile(const std::string& target, const std::string& text) {
    const std::string tmp = target + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    std::string fault;
    if (!writeAll(fd, text))
        fault = "cannot write " + tmp + ": " + std::strerror(errno);
    else if (syncToDisk && ::fsync(fd) != 0)
        fault = "cannot flush " + tmp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && fault.empty()) fault = "cannot close " + tmp + ": " + std::strerror(errno);
    if (fault.empty() && std::rename(tmp.c_str(), target.c_str()) != 0)
        fault = "cannot rename " + tmp + ": " + std::strerror(errno);
    if (!fault.empty()) {
        ::unlink(tmp.c_str());
        return fault;
    }
    if (syncToDisk) {
        // The rename itself is only durable once the folder's entry is on disk.
        std::string folder = fs::path(target).parent_path().string();
        int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return {};
}

}  // namespace

int ProgressStore::ReadInt(const std::string& key, int defaultValue) {
    load();
    StoreState& st = state();
    auto it = st.table.find(key);
    if (it != st.table.end()) {
        if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
        if (auto* v = std::get_if<std::int64_t>(&it->second);
            v && *v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
            return int(*v);
        engine::Debug::LogWarning(st.savePath + ": key " + excerpt(key) + " holds a " + typeTag(it->second) +
                                  ", not an integer; " + std::to_string(defaultValue) + " is used");
    }
    st.table[key] = std::int32_t(defaultValue);
    st.changed = true;
    return defaultValue;
}

void ProgressStore::WriteInt(const std::string& key, int value) {
    load();
    state().table[key] = std::int32_t(value);
    state().changed = true;
}

bool ProgressStore::ReadBool(const std::string& key, bool defaultValue) {
    load();
    StoreState& st = state();
    auto it = st.table.find(key);
    if (it != st.table.end()) {
        if (auto* v = std::get_if<bool>(&it->second)) return *v;
        engine::Debug::LogWarning(st.savePath + ": key " + excerpt(key) + " holds a " + typeTag(it->second) +
                                  ", not a flag; " + (defaultValue ? "True" : "False") + " is used");
    }
    st.table[key] = defaultValue;
    st.changed = true;
    return defaultValue;
}

void ProgressStore::WriteBool(const std::string& key, bool value) {
    load();
    state().table[key] = value;
    state().changed = true;
}

std::string ProgressStore::BuildFileText() {
    load();
    std::string out;
    out.reserve(state().table.size() * 40);
    bool first = true;
    for (const auto& [key, value] : state().table) {
        if (!first) out += kEntrySeparator;
        first = false;
        out += escape(key);
        out += kFieldSeparator;
        appendValueText(out, value);
        out += kFieldSeparator;
        out += typeTag(value);
    }
    return out;
}

void ProgressStore::Commit() {
    load();
    StoreState& st = state();
    if (!st.changed) return;
    std::string fault = replaceFile(st.savePath, BuildFileText());
    if (!fault.empty()) {
        engine::Debug::LogWarning(st.savePath + ": progress not saved (" + fault +
                                  "); it is kept in memory and the next commit tries again");
        return;
    }
    if (!st.secureUnreadable && fileExists(st.securePath)) {
        std::error_code ec;
        fs::remove(st.securePath, ec);
        if (ec) engine::Debug::LogWarning(st.securePath + ": cannot be deleted: " + ec.message());
    }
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
