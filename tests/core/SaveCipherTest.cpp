// The encrypted save companion: its cipher against a file made by another DES implementation, its
// precedence over the plain file, and what happens when it cannot be read.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "CoreTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/GameGlobals.h"
#include "game/core/ProgressStore.h"
#include "game/core/SaveCipher.h"

namespace {

using coretest::ReadFile;
using coretest::WriteFile;

// Checks the encrypted save from the bare cipher up to its effect on loading and committing. SetUp
// places a device id and a plain save in a scratch folder, and a test adds the encrypted file at
// Secure() when it needs one. The first read of ProgressStore then builds the key, tries the
// encrypted file and falls back to the plain one if that fails. Files, settings and key parts must
// therefore be in place before the first read.
class SaveCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::ResetForTests();
        engine::Storage::SetPersistentDataPath(dir.str());
        ResetGameGlobals();
        // A known device id, so that the key is known: "Bubl" + "c0ff".
        for (const char* name : {"device-id.txt", "SaveData.txt"})
            std::filesystem::copy_file(coretest::Fixtures() / "secure" / name, dir.path() / name);
    }
    void TearDown() override {
        ResetGameGlobals();
        engine::Storage::ResetForTests();
    }
    std::filesystem::path Secure() const { return dir.path() / "SaveDataSecure.txt"; }

    coretest::TempFolder dir;
    const std::string fixtureText = ReadFile(coretest::Fixtures() / "secure/SaveDataSecure.txt");
    const std::string fixturePlain =
        "Coin : 345 : System.Int32 ; LevelUnlocked-2 : True : System.Boolean ; LevelStar-1 : 3 : System.Int32";
};

TEST_F(SaveCipherTest, AgreesWithAnotherDesImplementationBothWays) {
    // Of the id, just "c0ff" enters the key. With the four fixed characters that makes eight, the
    // length of a DES key.
    const SaveCipher::Key key = SaveCipher::MakeKey("Bubl", "c0ffee00");
    // The same text and key give the same output each time, so the result can be compared exactly
    // with the stored fixture.
    EXPECT_EQ(SaveCipher::Encrypt(fixturePlain, key), fixtureText);
    std::string fault;
    EXPECT_EQ(SaveCipher::Decrypt(fixtureText, key, &fault), fixturePlain) << fault;
}

TEST_F(SaveCipherTest, EncryptedFileWinsOverThePlainOneAndTheNextCommitReplacesBoth) {
    std::filesystem::copy_file(coretest::Fixtures() / "secure/SaveDataSecure.txt", Secure());
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 345);
    EXPECT_TRUE(ProgressStore::ReadBool("LevelUnlocked-2", false));
    EXPECT_TRUE(ProgressStore::LoadedFromSecureFile());
    ProgressStore::WriteInt("Coin", 350);
    ProgressStore::Commit();
    // The encrypted file has to go once its content is in the plain one. If it stayed, it would
    // win again at the next start and bring back 345 coins.
    EXPECT_FALSE(std::filesystem::exists(Secure()));
    EXPECT_EQ(coretest::Entries(ReadFile(dir.path() / "SaveData.txt")),
              (std::multiset<std::string>{"Coin : 350 : System.Int32", "LevelUnlocked-2 : True : System.Boolean",
                                          "LevelStar-1 : 3 : System.Int32"}));
}

TEST_F(SaveCipherTest, TheFourFixedKeyCharactersComeFromTheSettings) {
    engine::Settings::SetString(SaveCipher::KEY_PART_SETTING, "Zq9!");
    // The file is encrypted with the changed key part, so it can be read only if the store takes
    // that part from the setting made above.
    WriteFile(Secure(), SaveCipher::Encrypt("Coin : 77 : System.Int32", SaveCipher::MakeKey("Zq9!", "c0ff")));
    engine::LogCapture log;
    EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 77);
    EXPECT_TRUE(log.lines().empty());
}

struct Unreadable {
    const char* name;
    // An owning string, because the text of one case is computed by Encrypt when the parameters
    // are built.
    std::string text;
};

class UnreadableSecureTest : public SaveCipherTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSecureTest, IsReportedLeftInPlaceAndThePlainFileIsUsed) {
    WriteFile(Secure(), GetParam().text);
    {
        engine::LogCapture log;
        EXPECT_EQ(ProgressStore::ReadInt("Coin", 0), 5);  // from the plain fixture
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(Secure().string()), std::string::npos) << log.lines()[0];
    }
    ProgressStore::WriteInt("Coin", 6);
    ProgressStore::Commit();
    // A commit removes an encrypted file that was loaded, but one that could not be read stays
    // byte for byte, as it may hold progress that the plain file lacks.
    EXPECT_EQ(ReadFile(Secure()), GetParam().text);
    EXPECT_EQ(ReadFile(dir.path() / "SaveData.txt"), "Coin : 6 : System.Int32");
}

// WrongKey is properly encrypted text under another fixed key part, so its format is sound and the
// key alone makes it unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSecureTest,
    ::testing::Values(Unreadable{"NotBase64", "%%% not base64 %%%"}, Unreadable{"NotWholeBlocks", "qLkmM5q00Z4="},
                      Unreadable{"WrongKey",
                                 SaveCipher::Encrypt("Coin : 9 : System.Int32", SaveCipher::MakeKey("Nope", "c0ff"))},
                      Unreadable{"Empty", ""}),
    casenames::ByName());

}  // namespace
