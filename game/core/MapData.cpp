// Level file reader. The format is deliberately loose (elements by name, in any order); anything it
// cannot read ends the load with one log line rather than a half-built board.
#include "game/core/MapData.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/platform/File.h"
#include "game/core/BubbleKinds.h"
#include "game/core/TextNumbers.h"

namespace {

// Thrown only inside this file; LoadFromText turns it into the log line.
struct LevelFault {
    // The fault without the file's name, which the catch in TryLoadFromText puts in front.
    std::string what;
};

// Cuts long text so that a damaged file cannot fill the log: 41 characters show as the first 40
// and "...".
std::string quoted(std::string_view s) {
    constexpr size_t kMax = 40;
    std::string out = "\"";
    out += s.size() > kMax ? std::string(s.substr(0, kMax)) + "..." : std::string(s);
    return out + "\"";
}

// A file full of bad cells would flood the log; past this many per file the rest are only counted.
constexpr int kMaxCellLines = 20;

// Cells that were read but left empty, reported once the whole file has been read.
class CellNotes {
public:
    void add(std::string note) {
        // The count goes on after the list is full: 25 bad cells give 20 lines and then "5 more
        // cells left empty".
        if (++count_ <= kMaxCellLines) notes_.push_back(std::move(note));
    }
    void report(const std::string& source) const {
        for (const std::string& note : notes_) engine::Debug::LogWarning(source + ": " + note);
        if (count_ > kMaxCellLines)
            engine::Debug::LogWarning(source + ": " + std::to_string(count_ - kMaxCellLines) +
                                      " more cells left empty");
    }

private:
    std::vector<std::string> notes_;
    int count_ = 0;
};

// All of an element's text: a comment or a CDATA section splits it into several pieces.
std::string elementText(const pugi::xml_node& game, const std::string& name) {
    // When a name occurs twice, the first element is the one read.
    pugi::xml_node node = game.child(name.c_str());
    if (!node) throw LevelFault{"missing element <" + name + ">"};
    std::string text;
    for (pugi::xml_node part : node.children())
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
    return text;
}

int elementInt(const pugi::xml_node& game, const std::string& name) {
    std::string text = elementText(game, name);
    std::optional<int> value = TextNumbers::ParseInt32(text);
    if (!value) throw LevelFault{"<" + name + "> is not an integer: " + quoted(text)};
    return *value;
}

// Refuses a count outside 0 to most, which bounds the row loop in TryLoadFromText before it
// starts.
int elementCount(const pugi::xml_node& game, const std::string& name, int most) {
    int value = elementInt(game, name);
    if (value < 0 || value > most)
        throw LevelFault{"<" + name + "> is " + std::to_string(value) + "; it must be 0 to " + std::to_string(most)};
    return value;
}

// Splits one row at its commas and adds a record per bubble. In Row2, "170,10,220" leaves column 1
// empty and adds {2, -2, 10} and {3, -2, 150}. Text that is no number ends the whole load, while a
// number the board cannot use costs only its own cell.
void readRow(const pugi::xml_node& game, int fileRow, std::vector<std::array<int, 3>>& out, CellNotes& notes) {
    const std::string name = "Row" + std::to_string(fileRow);
    const std::string text = elementText(game, name);
    std::string_view rest = text;
    int column = 1;
    while (true) {
        size_t comma = rest.find(',');
        // Without a further comma the length is npos, so the piece is all that remains.
        std::string_view piece = rest.substr(0, comma);
        if (piece == MapData::CELL_READ_AS_150) piece = "150";
        // Empty cells are skipped before the column check, so a row may run past column nine with
        // them and cause no note.
        if (piece != MapData::EMPTY_CELL) {
            std::optional<int> code = TextNumbers::ParseInt32(piece);
            const std::string where = "<" + name + "> column " + std::to_string(column);
            // Tested before the column limit, so bad text past the ninth column still refuses the
            // file.
            if (!code) throw LevelFault{where + " is not an integer: " + quoted(piece)};
            if (column > MapData::COLUMNS)
                notes.add(where + ": a row has " + std::to_string(MapData::COLUMNS) + " columns; cell " +
                          quoted(piece) + " left out");
            else if (!MapData::IsBubbleCell(*code))
                notes.add(where + ": cell " + quoted(piece) + " is no bubble kind; left empty");
            else
                out.push_back({column, -fileRow, *code});
        }
        // Leaving only after the last piece is handled keeps the final cell, which has no comma
        // behind it.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
        ++column;
    }
}

}  // namespace

bool MapData::IsBubbleCell(int code) {
    // Negative codes are turned away before the split into kind and digit. Code 180 is kind 18 and
    // passes; 175 is kind 17 and does not.
    if (code < 0) return false;
    return BubbleKind::IsBoardKind(LevelCell::KindOf(code));
}

std::string MapData::ResourceName(int level) {
    return "levels/Level" + std::to_string(level);
}

bool MapData::LoadData(int level) {
    std::string fault = TryLoadData(level);
    if (!fault.empty()) engine::Debug::LogError(fault);
    return fault.empty();
}

bool MapData::LoadFromText(const std::string& text, const std::string& source) {
    std::string fault = TryLoadFromText(text, source);
    if (!fault.empty()) engine::Debug::LogError(fault);
    return fault.empty();
}

std::string MapData::TryLoadData(int level) {
    const std::string path = engine::Resources::PathFor(ResourceName(level));
    // A level of the largest board is a few kilobytes of XML.
    constexpr size_t kMaxLevelBytes = size_t(256) << 10;
    // The size limit, 262144 bytes, keeps a wrong file under a level's name from being taken into
    // memory whole.
    engine::platform::FileRead file = engine::platform::ReadFile(path, kMaxLevelBytes);
    switch (file.status) {
        case engine::platform::FileRead::Status::Read:
            return TryLoadFromText(file.text, path);
        case engine::platform::FileRead::Status::Absent:
            return path + ": level " + std::to_string(level) + " cannot be read (no such file)";
        case engine::platform::FileRead::Status::Failed:
            // Leaves the switch for the return below, which adds the reader's own reason to the
            // message.
            break;
    }
    return path + ": level " + std::to_string(level) + " cannot be read (" + file.fault + ")";
}

// Everything is read into a local record that replaces this one only at the end, so a fault at any
// step leaves the current board, targets and moves as they were.
std::string MapData::TryLoadFromText(const std::string& text, const std::string& source) {
    try {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed)
            throw LevelFault{std::string("not a valid XML document (") + parsed.description() + " at byte " +
                             std::to_string(parsed.offset) + ")"};
        pugi::xml_node game = doc.child("Game");
        if (!game) throw LevelFault{"no <Game> root element"};

        MapData read;
        CellNotes notes;
        read.MapSizeY = elementCount(game, "Row", MAX_ROWS);
        read.isStartWithLeft = true;
        // A count of 3 needs Row0, Row1 and Row2, stored as rows 0, -1 and -2; if one is missing,
        // elementText throws and the level is refused.
        for (int i = 0; i < read.MapSizeY; ++i) readRow(game, i, read.BubbleData, notes);
        read.Targets = {elementInt(game, "Star1"), elementInt(game, "Star2"), elementInt(game, "Star3")};
        read.Moves = elementCount(game, "Move", MAX_MOVES);
        *this = std::move(read);
        // Reached only when the level was accepted, so a refused file gives its one fault and no
        // cell warnings.
        notes.report(source);
        return {};
    } catch (const LevelFault& fault) {
        // Only LevelFault becomes a returned text; other exceptions, such as running out of
        // memory, pass on to the caller.
        return source + ": " + fault.what;
    }
}
