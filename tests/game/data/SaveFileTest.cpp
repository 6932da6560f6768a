// The save file format on its own: key material, cipher and sizes, the
// document text, and the file operations that never lose a previous save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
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

namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string toHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += {kDigits[b >> 4], kDigits[b & 0xF]};
    }
    return hex;
}

}  // namespace

// The transform checked against the published CBC-AES128 vectors (NIST
// SP 800-38A, F.2.1 and F.2.2), not against itself. Their plaintext is four
// whole blocks, so PKCS #7 adds a fifth block of sixteen bytes 0x10; its
// ciphertext here was worked out apart from this code.
TEST(SaveCipher, MatchesThePublishedCbcAes128Vectors) {
    savefile::CipherKey k;
    const std::string key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = fromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(key.begin(), key.end(), k.key.begin());
    std::copy(iv.begin(), iv.end(), k.iv.begin());
    const std::string plaintext = fromHex(
        "6bc1bee22e409f96e93d7e117393172a"
        "ae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    const std::string ciphertext =
        "7649abac8119b246cee98e9b12e9197d"
        "5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e22229516"
        "3ff1caa1681fac09120eca307586e1a7";
    const std::string paddingBlock = "8cb82807230e1321d3fae00d18cc2012";

    const std::string out = savefile::encryptWith(k, plaintext);
    ASSERT_EQ(out.size(), 80u) << "four blocks and one block of padding";
    EXPECT_EQ(toHex(out.substr(0, 64)), ciphertext) << "the four blocks of the encryption vector";
    EXPECT_EQ(toHex(out.substr(64)), paddingBlock) << "the PKCS #7 block of sixteen 0x10 bytes";

    std::string read;
    ASSERT_TRUE(savefile::decryptWith(k, fromHex(ciphertext + paddingBlock), read));
    EXPECT_EQ(toHex(read), toHex(plaintext)) << "the decryption vector, its padding taken off";
    // Without its padding block the last block ends in 0x10 but not in sixteen of them.
    EXPECT_FALSE(savefile::decryptWith(k, fromHex(ciphertext), read)) << "accepted as padding: " << toHex(read);
    EXPECT_EQ(toHex(read), "") << "a refused ciphertext leaves no plaintext";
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
