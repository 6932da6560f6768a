// Damaged, truncated and hostile CRN files: each must be refused, with a
// text that says what was wrong, without reading outside the input (the
// sanitizer build runs these). Each case edits a sound file in one place —
// a known-answer file or one from the test writer — and, unless the case is
// about the checksums, reseals it so the edit reaches the check meant for it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/crn/CrnToDds.h"
#include "tests/platform/crn/CrnWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace field = crntest::field;

// Reads the file again on each call and returns its own copy, so a case can damage the bytes
// without affecting another case.
Bytes knownAnswer(const std::string& name) {
    const std::string bytes = testsupport::readFile(testsupport::testDataFolder() + "/crn/crn/" + name + ".crn");
    return Bytes(bytes.begin(), bytes.end());
}

// 13×7 DXT1, one level, 148 bytes.
Bytes tiny() {
    // With one level the header is 70 fixed bytes plus one 4-byte level offset, 74 in all. That is
    // why the cases cut this file at 73 bytes for a header one byte short and at 74 for a whole
    // header with nothing after it.
    return knownAnswer("tiny13x7_dxt1");
}

// 64×64 DXT5 with all seven levels.
Bytes mipChain() {
    // Seven level offsets make this header 70 + 4 × 7 = 98 bytes, so a header size of 97 is one
    // byte short.
    return knownAnswer("a64_dxt5_mips");
}

// `file` with big-endian `value` (`size` bytes) at `at`, resealed.
Bytes withField(Bytes file, size_t at, uint32_t value, int size) {
    // Nothing checks the range here: `at` + `size` must lie within the file.
    crntest::putBigEndian(file, at, value, size);
    // Resealing does nothing when the edited header size exceeds the data size, or the data size
    // exceeds the file. A header size of 200 or a data size of 149 in the 148-byte file therefore
    // keeps its old checksums, and the expected text appears only if the converter compares these
    // sizes before it looks at the checksums.
    crntest::reseal(file);
    return file;
}

// `size` must be below the file's own size, since a larger one would pad with zeros instead of
// cutting. No reseal follows: the header still states the full data size, and reseal() leaves such
// a file alone.
Bytes truncated(Bytes file, size_t size) {
    file.resize(size);
    return file;
}

// A 16×8 DXT1 texture from the writer: two chunks, eight colour endpoints
// and six selectors, every model a fixed-length code.
crntest::CrnParts writerParts() {
    crntest::Texture texture;
    texture.format = crntest::kDxt1;
    texture.width = 16;
    texture.height = 8;
    // Eight entries give the endpoint index model eight symbols of three bits.
    // IndexBeyondThePalette relies on this count when it sends nine.
    for (uint16_t i = 0; i < 8; ++i) texture.colourEndpoints.push_back({uint16_t(0x1111 * i), uint16_t(0xFFFF - i)});
    for (uint8_t i = 0; i < 6; ++i) {
        std::array<uint8_t, 16> codes{};
        codes.fill(uint8_t(i % 4));
        // One pixel differs from the fill, at a position that depends on i. This keeps entries
        // with the same fill apart: entries 1 and 5 are both filled with 1, but hold their 2 at
        // pixels 1 and 5.
        codes[i] = 3 - i % 4;
        texture.colourSelectors.push_back(codes);
    }
    // Called for x = 0 and x = 1, as 16×8 pixels are 4×2 blocks and so 2×1 chunks. The last index
    // of each list follows x, which makes the two chunks differ.
    texture.chunk = [](uint32_t, uint32_t, uint32_t x, uint32_t) {
        crntest::Chunk chunk;
        // Encoding 7 has four tiles, so all four endpoint indices below are sent.
        chunk.encoding = 7;
        // Indices are sent as differences modulo the palette size, and this order makes them wrap:
        // 1, 7, 3, 0 goes out as 1, 6, 4, 5 modulo 8. Index 7 here and 5 below are the last
        // entries of their palettes.
        chunk.colourEndpoints = {1, 7, 3, x};
        chunk.colourSelectors = {5, 0, 2, x};
        return chunk;
    };
    // Returned as parts, not bytes, so that a case can change one section and let assemble() work
    // out offsets, sizes and checksums that fit the change.
    return crntest::encode(texture);
}

// The writer's file with its tables replaced: a chunk encoding model of
// `chunkModel`'s bits, then the file's own index models.
Bytes withChunkModel(const std::function<void(crntest::BitWriter&)>& chunkModel) {
    crntest::CrnParts parts = writerParts();
    crntest::BitWriter tables;
    // The chunk encoding model comes first in the tables, so a fault in it is met before the two
    // models that follow.
    chunkModel(tables);
    // Eight and six symbols match writerParts()'s palettes, which leaves the chunk model as the
    // only thing wrong.
    crntest::putModel(tables, crntest::Code::fixed(8));
    crntest::putModel(tables, crntest::Code::fixed(6));
    parts.tables = tables.bytes();
    return crntest::assemble(parts);
}

// A model header by hand: N, then a code-length code giving all 21
// code-length symbols five bits (so symbol s is sent as the 5-bit value s).
void putModelStart(crntest::BitWriter& bits, uint32_t symbols) {
    bits.put(symbols, 14);
    bits.put(21, 5);
    // Equal lengths make the sending order irrelevant. Canonical codes then run from 0 to 20 in
    // symbol order, and 21 of the 32 five-bit words are used, so this code is not over-subscribed
    // itself.
    for (int i = 0; i < 21; ++i) bits.put(5, 3);
}

// Code-length symbols (with their extra bits) after putModelStart.
void putLengths(crntest::BitWriter& bits, std::initializer_list<std::pair<uint32_t, int>> symbols) {
    // Each pair is a value and its width in bits. A run or repeat symbol takes two pairs, the
    // symbol and then its extra bits: {17, 5}, {3, 3}.
    for (const auto& [value, width] : symbols) bits.put(value, width);
}

struct HostileCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A function, so the file is read or built when its test runs and not when the list is made.
    std::function<Bytes()> file;
    const char* phrase;  // a key phrase of the refusal's text
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failure would show the struct
// as raw bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases = {
        // The header's frame.
        {"Empty", [] { return Bytes{}; }, "too short for a CRN header"},
        {"ShorterThanAHeader", [] { return truncated(tiny(), 73); }, "too short for a CRN header"},
        {"TruncatedAfterTheHeader", [] { return truncated(tiny(), 74); }, "truncated"},
        {"TruncatedInThePalettes", [] { return truncated(tiny(), 100); }, "truncated"},
        {"TruncatedByOneByte", [] { return truncated(tiny(), 147); }, "truncated"},
        {"TruncatedInALaterLevel", [] { return truncated(mipChain(), 1700); }, "truncated"},
        {"BadSignature",
         [] {
             Bytes file = tiny();
             // Neither checksum covers byte 0 (the header's starts at byte 6, the data's after the
             // header), so no reseal is needed.
             file[0] = 'X';
             return file;
         },
         "signature"},
        {"HeaderSizeShortOfItsLevelOffsets", [] { return withField(mipChain(), field::kHeaderSize, 97, 2); },
         "too small for its 7 level offsets"},
        {"HeaderSizeBeyondTheData", [] { return withField(tiny(), field::kHeaderSize, 200, 2); },
         "more than the file's data size"},
        {"DataSizeBeyondTheFile", [] { return withField(tiny(), field::kDataSize, 149, 4); }, "truncated"},
        // The checksums (edits not resealed).
        {"HeaderChecksum",
         [] {
             Bytes file = tiny();
             // Turns the width from 13 into 12, which is just as valid a size, so only the
             // checksum can give the edit away.
             file[field::kWidth + 1] ^= 1;
             return file;
         },
         "header's checksum does not match"},
        {"DataChecksum",
         [] {
             Bytes file = tiny();
             file.back() ^= 0x40;
             return file;
         },
         "data's checksum does not match"},
        // The texture.
        {"ZeroWidth", [] { return withField(tiny(), field::kWidth, 0, 2); }, "outside 1 to 4096"},
        {"HugeWidth", [] { return withField(tiny(), field::kWidth, 5000, 2); }, "outside 1 to 4096"},
        {"ZeroHeight", [] { return withField(tiny(), field::kHeight, 0, 2); }, "outside 1 to 4096"},
        {"NoLevels", [] { return withField(tiny(), field::kLevels, 0, 1); }, "no mip levels"},
        {"SeventeenLevels", [] { return withField(tiny(), field::kLevels, 17, 1); }, "more than 16"},
        {"MoreLevelsThanTheSizeHas",
         [] {
             Bytes file = mipChain();
             // Both sides must shrink, because the larger one sets the level count. 32×32 has six
             // levels (32, 16, 8, 4, 2, 1) and the file still states seven. The single reseal in
             // withField() covers both edits.
             crntest::putBigEndian(file, field::kWidth, 32, 2);
             return withField(file, field::kHeight, 32, 2);
         },
         "has at most 6"},
        {"ThreeFaces", [] { return withField(tiny(), field::kFaces, 3, 1); }, "3 faces"},
        {"NoFaces", [] { return withField(tiny(), field::kFaces, 0, 1); }, "0 faces"},
        {"Dxt3", [] { return withField(tiny(), field::kFormat, 1, 1); }, "DXT3 is not decodable"},
        {"Etc1", [] { return withField(tiny(), field::kFormat, 10, 1); }, "ETC1 is not decodable"},
        {"UnknownFormat", [] { return withField(tiny(), field::kFormat, 11, 1); }, "format code 11 is unknown"},
        {"Segmented", [] { return withField(tiny(), field::kFlags, 1, 2); }, "segmented"},
        // A size the level data cannot hold: refused before the 8 MiB of
        // output such a texture would need is allocated.
        {"HugeSizeOnLittleData",
         [] {
             Bytes file = tiny();
             crntest::putBigEndian(file, field::kWidth, 4096, 2);
             return withField(file, field::kHeight, 4096, 2);
         },
         "level 0's data, 2 bytes, is too short"},
        // The palettes.
        {"PaletteTooLarge", [] { return withField(tiny(), field::kColourEndpoints + field::kPaletteEntries, 9000, 2); },
         "more than 8192"},
        {"PalettePastTheData",
         [] { return withField(tiny(), field::kColourSelectors + field::kPaletteOffset, 140, 3); },
         "colour selector palette's data lies outside"},
        {"PaletteInTheHeader", [] { return withField(tiny(), field::kColourSelectors + field::kPaletteOffset, 10, 3); },
         "colour selector palette's data lies outside"},
        {"EmptyPalette", [] { return withField(tiny(), field::kColourEndpoints + field::kPaletteSize, 0, 3); },
         "colour endpoint palette's data is empty"},
        {"SelectorPaletteMissing",
         [] { return withField(tiny(), field::kColourSelectors + field::kPaletteEntries, 0, 2); },
         "colour selector palette its format needs is missing"},
        {"PaletteTheFormatDoesNotUse",
         [] {
             Bytes file = tiny();
             // Copies the whole 8-byte descriptor (offset, size, entry count), so the alpha
             // palette points at sound data and only its presence in a DXT1 file is wrong.
             for (size_t i = 0; i < 8; ++i) file[field::kAlphaEndpoints + i] = file[field::kColourEndpoints + i];
             crntest::reseal(file);
             return file;
         },
         "alpha endpoint palette its format does not use"},
        {"FormatWithoutItsPalettes", [] { return withField(tiny(), field::kFormat, 9, 1); },
         "colour endpoint palette its format does not use"},
        {"PaletteStreamCutShort",
         [] {
             crntest::CrnParts parts = writerParts();
             // The selector palette takes 77 bytes: 327 bits of model, then 48 six-bit symbols.
             // The 67 bytes left still hold the whole model and 34 symbols, so the data runs out
             // in the fifth of six entries.
             parts.palettes[1].resize(parts.palettes[1].size() - 10);
             return crntest::assemble(parts);
         },
         "colour selector palette: its data ends before its last entry"},
        // The tables.
        {"EmptyTables", [] { return withField(tiny(), field::kTablesSize, 0, 2); }, "tables section is empty"},
        {"TablesPastTheData", [] { return withField(tiny(), field::kTablesSize, 40, 2); },
         "tables section lies outside"},
        {"TablesCutShort",
         [] {
             crntest::CrnParts parts = writerParts();
             // The three models take 2876 bits, or 360 bytes with four bits of padding. Without
             // the last byte, 2872 bits remain and the final code length is cut.
             parts.tables.pop_back();
             return crntest::assemble(parts);
         },
         "end before their last model"},
        // Models.
        {"ModelWithoutSymbols", [] { return withChunkModel([](crntest::BitWriter& bits) { bits.put(0, 14); }); },
         "chunk encoding model: it has no symbols"},
        {"ModelOverItsAlphabet",
         [] {
             return withChunkModel(
                 [](crntest::BitWriter& bits) { crntest::putModel(bits, crntest::Code::fixed(513)); });
         },
         "513 symbols, more than the 512"},
        {"NoCodeLengthLengths",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 bits.put(4, 14);
                 bits.put(0, 5);
             });
         },
         "sends 0 lengths"},
        {"TooManyCodeLengthLengths",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 bits.put(4, 14);
                 // The five-bit field can state up to 31 lengths, but there are only 21
                 // code-length symbols.
                 bits.put(22, 5);
             });
         },
         "sends 22 lengths"},
        {"CodeLengthCodeOverSubscribed",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 bits.put(4, 14);
                 bits.put(3, 5);
                 // Only two codes of one bit exist, so a third cannot fit.
                 for (int i = 0; i < 3; ++i) bits.put(1, 3);
             });
         },
         "code-length code: its codes are over-subscribed"},
        {"CodeLengthCodeEmpty",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 bits.put(4, 14);
                 bits.put(2, 5);
                 // Two 3-bit lengths, both zero, written in one call.
                 bits.put(0, 6);
             });
         },
         "code-length code: no symbol has a code"},
        {"RepeatAtTheStart",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 putModelStart(bits, 4);
                 // Symbol 19 repeats the previous length, and here there is none.
                 putLengths(bits, {{19, 5}, {0, 2}});
             });
         },
         "start with a repeat"},
        {"RepeatOfAnUnusedLength",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 putModelStart(bits, 8);
                 // The first length is 0, so the repeat has only an unused symbol's length to
                 // copy.
                 putLengths(bits, {{0, 5}, {19, 5}, {0, 2}});
             });
         },
         "repeat an unused symbol's length"},
        {"RunPastTheLastSymbol",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 putModelStart(bits, 4);
                 // One length and six zeros make seven, against the four symbols announced.
                 putLengths(bits, {{1, 5}, {17, 5}, {3, 3}});  // six zeros after one length
             });
         },
         "goes past its last symbol"},
        {"ModelWithoutCodes",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 putModelStart(bits, 3);
                 putLengths(bits, {{0, 5}, {0, 5}, {0, 5}});
             });
         },
         "chunk encoding model: no symbol has a code"},
        {"ModelOverSubscribed",
         [] {
             return withChunkModel([](crntest::BitWriter& bits) {
                 putModelStart(bits, 3);
                 putLengths(bits, {{1, 5}, {1, 5}, {1, 5}});
             });
         },
         "chunk encoding model: its codes are over-subscribed"},
        // An index model with more symbols than its palette has entries
        // could carry an index past the palette's end.
        {"IndexBeyondThePalette",
         [] {
             crntest::CrnParts parts = writerParts();
             crntest::BitWriter tables;
             crntest::putModel(tables, crntest::Code::fixed(512));
             // One symbol more than the palette's eight entries, the smallest excess. The models
             // on either side are sound.
             crntest::putModel(tables, crntest::Code::fixed(9));
             crntest::putModel(tables, crntest::Code::fixed(6));
             parts.tables = tables.bytes();
             return crntest::assemble(parts);
         },
         "colour endpoint index model: it has 9 symbols, more than the 8"},
        // Level streams.
        {"BitsThatAreNoCodeWord",
         [] {
             // A chunk encoding model of one symbol: its code is "0", so a
             // stream starting with "1" is no code word.
             crntest::CrnParts parts = writerParts();
             crntest::BitWriter tables;
             crntest::putModel(tables, crntest::Code(std::vector<uint8_t>{1}));
             crntest::putModel(tables, crntest::Code::fixed(8));
             crntest::putModel(tables, crntest::Code::fixed(6));
             parts.tables = tables.bytes();
             // Keeps the stream's length, so the refusal comes from the bit pattern and not from
             // running out of data.
             parts.levels[0].assign(parts.levels[0].size(), 0xFF);
             return crntest::assemble(parts);
         },
         "level 0: a bit pattern matches no code word of the chunk encoding model"},
        {"LevelCutShort",
         [] {
             crntest::CrnParts parts = writerParts();
             // The level needs 57 bits: 9 for the encodings, then 24 for each of two chunks. Three
             // bytes end after the first chunk's four endpoints and first selector.
             parts.levels[0].resize(3);
             return crntest::assemble(parts);
         },
         "level 0: its data ends before its last block"},
        {"LevelStartsInTheHeader", [] { return withField(tiny(), field::kLevelOffsets, 60, 4); },
         "level 0's data starts inside the header"},
        {"LevelStartsAtTheEnd", [] { return withField(tiny(), field::kLevelOffsets, 148, 4); },
         "level 0's data starts at or past the end"},
        {"LevelStartsFarPastTheEnd", [] { return withField(mipChain(), field::kLevelOffsets + 12, 0xFFFFFFF0, 4); },
         "level 3's data starts at or past the end"},
        {"LevelsOverlap",
         [] {
             Bytes file = mipChain();
             const uint32_t level1 = crntest::getBigEndian(file, field::kLevelOffsets + 4, 4);
             // Gives level 2 the same offset as level 1, which shows that equal offsets are
             // refused as well as descending ones.
             return withField(file, field::kLevelOffsets + 8, level1, 4);
         },
         "level 2's data does not start after level 1's"},
    };
    return cases;
}

class CrnHostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(CrnHostileTest, IsRefusedSayingWhatIsWrong) {
    const Bytes file = GetParam().file();
    // A value no refusal should leave behind, so the check for 0 below proves that the converter
    // wrote the size.
    size_t size = 12345;
    std::string error;
    // Exactly the file's bytes on the heap, so a read past them is caught.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), bytes.get());
    // The empty case passes a null pointer, because `new uint8_t[0]` would give a non-null one.
    uint8_t* dds = crn::convertToDds(file.empty() ? nullptr : bytes.get(), file.size(), &size, &error);
    // Comes before the checks so that an unexpected success does not leak. In a passing case the
    // pointer is null.
    crn::releaseDds(dds);
    EXPECT_EQ(dds, nullptr);
    EXPECT_EQ(size, 0u);
    // Looks for the phrase anywhere in the text. This check ties a case to its own fault, as a
    // file refused for another reason would pass the two checks above.
    EXPECT_NE(error.find(GetParam().phrase), std::string::npos) << "error: " << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, CrnHostileTest, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Guards the writer-based cases: if the undamaged file were refused, their refusals would prove
// nothing about the edits.
TEST(CrnHostileTest, TheWritersFileItselfIsSound) {
    // Every writer-based case above differs from this file in one place.
    const Bytes file = crntest::assemble(writerParts());
    size_t size = 0;
    std::string error;
    uint8_t* dds = crn::convertToDds(file.data(), file.size(), &size, &error);
    EXPECT_NE(dds, nullptr) << error;
    // A 128-byte DDS header, then 4 × 2 DXT1 blocks of 8 bytes each: 192 bytes.
    EXPECT_EQ(size, 128u + 8 * 8);
    crn::releaseDds(dds);
}

}  // namespace
