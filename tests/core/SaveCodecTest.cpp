// The save-file codec: tables that must come back whole from their own text.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/core/SaveCodec.h"

TEST(SaveCodec, TablesComeBackWholeFromTheirOwnText) {
    const std::string bom = "\xEF\xBB\xBF";
    const SaveCodec::Table cases[] = {
        {},
        {{"Coin", std::int32_t(77)}},
        // A key that begins with U+FEFF: a file that starts with it reads as a byte-order mark.
        {{bom + "four", std::int32_t(1)}},
        {{bom, std::string(bom)}},
        {{" ; : \\", std::string(" : ; \\\\")}, {"", std::string()}},
    };
    for (const SaveCodec::Table& table : cases) {
        std::string text = SaveCodec::Encode(table);
        SaveCodec::Table back;
        engine::LogCapture log;
        EXPECT_EQ(SaveCodec::Decode(text, "SaveData.txt", back), 0) << text;
        EXPECT_TRUE(log.lines().empty()) << text;
        EXPECT_EQ(back, table) << text;
    }
}
