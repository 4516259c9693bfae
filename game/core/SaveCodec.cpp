// SaveCodec: escaping, the type tags and the entry-by-entry reading of a save-file text.
#include "game/core/SaveCodec.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "engine/Log.h"
#include "game/core/TextNumbers.h"

namespace SaveCodec {
namespace {

// The spaces belong to the separators. Since escape() puts a backslash before every ; and :, a
// text such as "a ; b" is saved as "a \; b" and no longer matches, so Decode can split first and
// unescape afterwards.
constexpr std::string_view kEntrySeparator = " ; ";
constexpr std::string_view kFieldSeparator = " : ";
// Editors on some systems put one at the start of a text file they save.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A broken file can hold thousands of bad entries; past this many the rest are only counted.
constexpr int kMaxBadEntryLines = 20;

// Works in one pass from left to right and never searches the text it has put in, so doubling
// backslashes comes to an end and halving turns a run of four into two. `from` must not be empty,
// or the search would stay at the same position forever.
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
    // Backslashes have to go first: doubled last, the ones just put before ; and : would be
    // doubled too, and ";" would end up as "\\;" instead of "\;".
    replaceAll(s, "\\", "\\\\");
    replaceAll(s, ";", "\\;");
    replaceAll(s, ":", "\\:");
    return s;
}

std::string unescape(std::string s) {
    // In escaped text each ; and : has its own backslash right before it, and these two steps
    // remove just that one. The doubled ones are left for the last step: "\\\;" becomes "\\;" and
    // then "\;".
    replaceAll(s, "\\;", ";");
    replaceAll(s, "\\:", ":");
    replaceAll(s, "\\\\", "\\");
    return s;
}

// The lead byte gives the number of continuation bytes and the top bits of the code point, and
// each continuation byte adds six more. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC.
// Empty text is valid.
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
        // The last byte of the sequence is at i + extra, so a character cut off by the end of the
        // text is refused before anything past the end is read.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by the number of continuation bytes: the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused as overlong; surrogates and
        // values above 0x10FFFF are refused as well.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The parts are views into `text`, so they hold only as long as the characters behind it do.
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

// tolower needs the cast: a plain char may be negative for bytes above 0x7F, which is outside the
// range it accepts.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class Conversion { Ok, UnknownTag, BadValue };

// Tags must match exactly, while True and False are read in either case. `out` is set only when
// the result is Ok. Numbers are not clamped: "3000000000" is a BadValue as System.Int32 but reads
// well as System.Int64.
Conversion convert(std::string_view tag, const std::string& text, Value& out) {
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

// Only strings go through escape(), as the text of numbers and booleans holds no backslash,
// semicolon or colon.
void appendValueText(std::string& out, const Value& v) {
    struct Writer {
        std::string& out;
        void operator()(const std::string& s) const { out += escape(s); }
        void operator()(std::int32_t i) const { out += std::to_string(i); }
        void operator()(bool b) const { out += b ? "True" : "False"; }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(float f) const { out += TextNumbers::FormatFloat(f); }
    };
    std::visit(Writer{out}, v);
}

// Lives for one Decode call: it writes the first reports in full and, when destroyed, one line for
// the rest. With 25 reports, 20 are written and the last line says 5 more.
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
        // Counts before testing the limit, so count() also covers the reports that are not
        // written.
        if (++count_ > kMaxBadEntryLines) return;
        if (isError)
            engine::Debug::LogError(source_ + ": " + line);
        else
            engine::Debug::LogWarning(source_ + ": " + line);
    }
    std::string source_;
    int count_ = 0;
};

}  // namespace

// The array is indexed by the variant's alternative, so its order must follow that of Value, and
// its strings must match those convert() compares with. A new value type needs all three changed
// together.
const char* TypeTag(const Value& v) {
    static constexpr const char* kTags[] = {"System.String", "System.Int32", "System.Boolean", "System.Single",
                                            "System.Int64"};
    return kTags[v.index()];
}

// Cuts by bytes, not characters, and turns each byte outside printable ASCII into '?', so a line
// break or a broken sequence in a save file can't upset the log line.
std::string Excerpt(std::string_view s) {
    constexpr size_t kMax = 48;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMax; ++i) {
        unsigned char c = s[i];
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (s.size() > kMax) out += "...";
    return out + "\"";
}

std::string ValueText(const Value& value) {
    std::string out;
    appendValueText(out, value);
    return out;
}

// An integer 5 under "Coin" becomes "Coin : 5 : System.Int32". The tag is always the last field,
// so the line end Decode removes from the end of a text is never part of a value.
std::string Encode(const Table& table) {
    std::string out;
    out.reserve(table.size() * 40);
    bool first = true;
    for (const auto& [key, value] : table) {
        if (!first) out += kEntrySeparator;
        first = false;
        out += escape(key);
        out += kFieldSeparator;
        appendValueText(out, value);
        out += kFieldSeparator;
        out += TypeTag(value);
    }
    // Decode drops one byte-order mark at the start, so a first key that begins with U+FEFF keeps
    // it only behind one more.
    if (out.starts_with(kByteOrderMark)) out.insert(0, kByteOrderMark);
    return out;
}

int Decode(std::string_view text, const std::string& source, Table& table) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // An empty text is an empty table, not an error: nothing is logged and 0 is returned.
    if (text.empty()) return 0;
    if (text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    EntryReporter report(source);
    int number = 0;
    // Empty pieces between separators are dropped here without a report, and they don't count
    // towards the entry numbers in the log.
    for (std::string_view piece : split(text, kEntrySeparator, false)) {
        ++number;
        const std::string where = "entry " + std::to_string(number) + " " + Excerpt(piece);
        // Empty fields must be kept: an empty string value is saved as "key :  : System.String",
        // and without its empty middle part the entry would have only two fields.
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
        Value value;
        // Each `continue` goes on to the next entry of the loop, so a failed conversion leaves the
        // table as it was.
        switch (convert(parts[2], valueText, value)) {
            case Conversion::UnknownTag:
                report.error("Unsupported type: " + std::string(parts[2]) + " (" + where + "; skipped)");
                continue;
            case Conversion::BadValue:
                report.warning(where + ": value " + Excerpt(valueText) + " is not a " + std::string(parts[2]) +
                               "; skipped");
                continue;
            case Conversion::Ok:
                break;
        }
        // Keys already in `table` before the call are replaced and reported in the same way. The
        // log line uses it->first because `key` has been moved from.
        auto [it, inserted] = table.insert_or_assign(std::move(key), std::move(value));
        if (!inserted)
            report.warning(where + ": key " + Excerpt(it->first) + " appears again; the later value is used");
    }
    return report.count();
}

}  // namespace SaveCodec
