// The save file format on its own: key material, cipher and sizes, the
// document text, and the file operations that never lose a previous save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "game/data/SaveFile.h"
#include "kiln/src/app/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

class SaveKeyTest : public ::testing::Test {
protected:
    void TearDown() override { savefile::resetKeyWords(); }
};

}  // namespace

TEST_F(SaveKeyTest, KeyIsWordsZeroToThreeAndIvIsFourXors) {
    const savefile::KeyWords builtIn = savefile::keyWords();
    const savefile::KeyWords words{{0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du, 0xA0000000u, 0x00B00000u}};
    EXPECT_NE(builtIn, words);
    savefile::setKeyWords(words);
    const savefile::CipherKey k = savefile::deriveCipherKey(savefile::keyWords());
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(k.key[i], i + 1) << i;  // little-endian words
    const std::array<uint8_t, 16> iv = {0x05, 0x06, 0x07, 0xA8,       // 4 ^ 1
                                        0x09, 0x0A, 0xBB, 0x0C,       // 5 ^ 2
                                        0x0D, 0x0E, 0x0F, 0xB0,       // 4 ^ 3
                                        0x01, 0x02, 0xB3, 0x04};      // 5 ^ 0
    EXPECT_EQ(k.iv, iv);
    savefile::resetKeyWords();
    EXPECT_EQ(savefile::keyWords(), builtIn);
}

TEST_F(SaveKeyTest, CipherRoundTripAndFileSizes) {
    const struct {
        size_t length;
        size_t fileSize;
    } cases[] = {{0, 16}, {14, 16}, {15, 32}, {16, 32}, {30, 32}, {31, 48}, {47, 64}, {4000, 4016}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'j');
        const std::string cipher = savefile::encrypt(text);
        EXPECT_EQ(cipher.size(), c.fileSize) << c.length;
        EXPECT_EQ(savefile::encryptedSize(c.length), c.fileSize) << c.length;
        std::string plain;
        ASSERT_TRUE(savefile::decrypt(cipher, plain));
        EXPECT_EQ(plain, text + '\0');
    }

    // Another key cannot read it: the padding or the document gives it away.
    Json::Value root(Json::objectValue);
    root["light_rings"] = 5;
    const std::string file = savefile::encodeDocument(root);
    Json::Value read;
    std::string error;
    ASSERT_TRUE(savefile::decodeDocument(file, read, error)) << error;
    EXPECT_EQ(read, root);
    savefile::setKeyWords({{1, 2, 3, 4, 5, 6}});
    EXPECT_FALSE(savefile::decodeDocument(file, read, error));
    EXPECT_FALSE(error.empty());
}

TEST(SaveDocument, CompactTextAndTolerantReading) {
    Json::Value root(Json::objectValue);
    root["b"] = true;
    root["n"]["x"] = Json::UInt64(18446744073709551615ull);
    root["v"] = static_cast<double>(1.1f);
    const std::string text = savefile::writeDocument(root);
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << text;

    Json::Value read;
    std::string error;
    ASSERT_TRUE(savefile::parseDocument(text + '\0' + "}} anything after the zero byte", read, error)) << error;
    EXPECT_EQ(read, root);
    EXPECT_EQ(static_cast<float>(read["v"].asDouble()), 1.1f);
    EXPECT_TRUE(savefile::parseDocument("/* old */ {\"a\": 1} // done", read, error)) << error;

    for (const std::string& bad : std::vector<std::string>{"", "[]", "3", "{\"a\":", std::string("\0{}", 3)}) {
        EXPECT_FALSE(savefile::parseDocument(bad, read, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SaveFiles, ReplaceWritesWholeFilesAndFailsCleanly) {
    testsupport::TempDir dir;
    const std::string path = dir.file("save0.g4s");
    std::string error;
    ASSERT_TRUE(savefile::replaceFile(path, "first", error)) << error;
    ASSERT_TRUE(savefile::replaceFile(path, "second", error)) << error;
    EXPECT_EQ(testsupport::readFile(path), "second");
    EXPECT_FALSE(kiln::fileExists(path + ".tmp"));

    std::string bytes;
    EXPECT_EQ(savefile::readFile(path, bytes, error), savefile::ReadResult::Ok);
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(savefile::readFile(dir.file("none.g4s"), bytes, error), savefile::ReadResult::Missing);

    // The rename cannot happen: a folder stands in the way. Nothing is left behind.
    const std::string blocked = dir.file("save1.g4s");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    testsupport::writeFile(blocked + "/inside", "x");
    EXPECT_FALSE(savefile::replaceFile(blocked, "bytes", error));
    EXPECT_NE(error.find("save1.g4s"), std::string::npos) << error;
    EXPECT_FALSE(kiln::fileExists(blocked + ".tmp"));
    EXPECT_EQ(savefile::readFile(blocked, bytes, error), savefile::ReadResult::Failed);

    // No folder at all.
    EXPECT_FALSE(savefile::replaceFile(dir.file("missing/save2.g4s"), "bytes", error));
}

TEST(SaveFiles, MoveAsideNeverOverwrites) {
    testsupport::TempDir dir;
    const std::string path = dir.file("save0.g4s");
    std::string movedTo, error;
    EXPECT_TRUE(savefile::moveAside(path, movedTo, error));  // nothing to move
    EXPECT_EQ(movedTo, "");

    for (const char* expected : {".bad", ".bad1", ".bad2"}) {
        testsupport::writeFile(path, expected);
        ASSERT_TRUE(savefile::moveAside(path, movedTo, error)) << error;
        EXPECT_EQ(movedTo, path + expected);
        EXPECT_FALSE(kiln::fileExists(path));
    }
    EXPECT_EQ(testsupport::readFile(path + ".bad"), ".bad");
    EXPECT_EQ(testsupport::readFile(path + ".bad2"), ".bad2");
}
