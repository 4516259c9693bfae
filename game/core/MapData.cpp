// Level file reader. The format is deliberately loose (elements by name, in any order); anything it
// cannot read ends the load with one log line rather than a half-built board.
#include "game/core/MapData.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/TextNumbers.h"

namespace {

// Thrown only inside this file; LoadFromText turns it into the log line.
struct LevelFault {
    std::string what;
};

std::string quoted(std::string_view s) {
    constexpr size_t kMax = 40;
    std::string out = "\"";
    out += s.size() > kMax ? std::string(s.substr(0, kMax)) + "..." : std::string(s);
    return out + "\"";
}

std::string elementText(const pugi::xml_node& game, const std::string& name) {
    pugi::xml_node node = game.child(name.c_str());
    if (!node) throw LevelFault{"missing element <" + name + ">"};
    return node.text().get();
}

int elementInt(const pugi::xml_node& game, const std::string& name) {
    std::string text = elementText(game, name);
    std::optional<int> value = TextNumbers::ParseInt32(text);
    if (!value) throw LevelFault{"<" + name + "> is not an integer: " + quoted(text)};
    return *value;
}

void readRow(const pugi::xml_node& game, int fileRow, std::vector<std::array<int, 3>>& out) {
    const std::string name = "Row" + std::to_string(fileRow);
    const std::string text = elementText(game, name);
    std::string_view rest = text;
    int column = 1;
    while (true) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        if (piece == MapData::CELL_READ_AS_150) piece = "150";
        if (piece != MapData::EMPTY_CELL) {
            std::optional<int> code = TextNumbers::ParseInt32(piece);
            if (!code)
                throw LevelFault{"<" + name + "> cell " + std::to_string(column) +
                                 " is not an integer: " + quoted(piece)};
            out.push_back({column, -fileRow, *code});
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
        ++column;
    }
}

}  // namespace

std::string MapData::ResourceName(int level) {
    return "levels/Level" + std::to_string(level);
}

bool MapData::LoadData(int level) {
    const std::string name = ResourceName(level);
    const std::string path = engine::Resources::PathFor(name);
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) {
        engine::Debug::LogError(path + ": level " + std::to_string(level) + " cannot be read (no such file)");
        return false;
    }
    return LoadFromText(*text, path);
}

bool MapData::LoadFromText(const std::string& text, const std::string& source) {
    try {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed)
            throw LevelFault{std::string("not a valid XML document (") + parsed.description() + " at byte " +
                             std::to_string(parsed.offset) + ")"};
        pugi::xml_node game = doc.child("Game");
        if (!game) throw LevelFault{"no <Game> root element"};

        MapData read;
        read.MapSizeY = elementInt(game, "Row");
        read.isStartWithLeft = true;
        for (int i = 0; i < read.MapSizeY; ++i) readRow(game, i, read.BubbleData);
        read.Targets = {elementInt(game, "Star1"), elementInt(game, "Star2"), elementInt(game, "Star3")};
        read.Moves = elementInt(game, "Move");
        *this = std::move(read);
        return true;
    } catch (const LevelFault& fault) {
        engine::Debug::LogError(source + ": " + fault.what);
        return false;
    }
}
