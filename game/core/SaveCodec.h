// SaveCodec: the save file's text and the typed table it stands for, both ways. It knows the
// format only (separators, escaping, type tags); what the game does with the table, and when the
// file is read or written, is ProgressStore's business.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace SaveCodec {

// The value types a save file can hold, in the order of their type tags.
using Value = std::variant<std::string, std::int32_t, bool, float, std::int64_t>;
using Table = std::unordered_map<std::string, Value>;

// "System.Int32", "System.Boolean", ...
const char* TypeTag(const Value& value);

// A value's text as the file holds it ("3000000000", "True", ...), escaped.
std::string ValueText(const Value& value);

// The file text of a table: entries joined by " ; ", fields by " : ", in the table's order.
std::string Encode(const Table& table);

// Adds the entries of a file text to `table`. An entry that cannot be read whole is skipped (or, with
// surplus fields, read from its first three) and logged with `source`, the file's name; at most a
// few such lines are logged per text. Returns the number of entries that were not read whole.
int Decode(std::string_view text, const std::string& source, Table& table);

// A short, printable, quoted piece of a text, for log lines.
std::string Excerpt(std::string_view text);

}  // namespace SaveCodec
