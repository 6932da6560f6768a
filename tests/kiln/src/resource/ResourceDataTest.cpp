#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "kiln/src/resource/ResourceData.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::ResourceData;

TEST(ResourceData, KindComesFromTheLastExtensionExactly) {
    const std::pair<const char*, int> cases[] = {
        {"a.png", 20}, {"x/y.ogg", 42}, {"a.tar.wav", 40}, {"f.ttf", 50}, {"m.moxva", 13},
        {"a.PNG", 0},  {"png", 0},      {"a.png.bak", 0},  {"noext", 0},  {"dir.dds/file", 0},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(kiln::contentKindFromName(name), kind) << name;
    EXPECT_EQ(ResourceData("a.png", std::vector<uint8_t>{}, 23).kind(), 23);  // a kind given wins
}

// The same reads behave alike whether the bytes come from a file or memory.
TEST(ResourceData, ReadsStayInsideTheContent) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x7F};
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("r.bin"), std::string(bytes.begin(), bytes.end()));

    const std::function<std::unique_ptr<ResourceData>()> makers[] = {
        [&] { return std::make_unique<ResourceData>("r.bin", ::open(dir.file("r.bin").c_str(), O_RDONLY), 0); },
        [&] { return std::make_unique<ResourceData>("r.bin", bytes, 0); },
        [&] {  // a file switched to memory by data()
            auto data = std::make_unique<ResourceData>("r.bin", ::open(dir.file("r.bin").c_str(), O_RDONLY), 0);
            data->data();
            return data;
        },
    };
    for (const auto& make : makers) {
        std::unique_ptr<ResourceData> data = make();
        SCOPED_TRACE(data->source());
        ASSERT_TRUE(data->isValid());
        EXPECT_EQ(data->size(), 7);

        int32_t i32 = -1;
        EXPECT_TRUE(data->readInt32(i32));
        EXPECT_EQ(i32, 0x04030201);
        int16_t i16 = 0;
        EXPECT_TRUE(data->readInt16(i16));
        EXPECT_EQ(i16, -2);  // 0xFFFE
        EXPECT_EQ(data->position(), 6);
        EXPECT_FALSE(data->readInt32(i32));  // one byte left
        EXPECT_EQ(i32, 0);
        EXPECT_FALSE(data->readInt16(i16));
        EXPECT_EQ(i16, 0);
        uint8_t two[2] = {9, 9};
        EXPECT_EQ(data->read(two, 2), -1);  // more than remains: nothing copied
        EXPECT_EQ(two[0], 9);
        EXPECT_FALSE(data->readBytes(two, 2));
        EXPECT_EQ(two[0], 0);
        EXPECT_EQ(data->position(), 6);
        EXPECT_EQ(data->read(two, 1), 1);
        EXPECT_EQ(two[0], 0x7F);
        EXPECT_EQ(data->read(two, 0), 0);
        EXPECT_EQ(data->read(two, -1), 0);  // the rest: nothing
        EXPECT_EQ(data->read(nullptr, 1), -1);

        // Seeks past either end are refused and leave the position alone.
        EXPECT_EQ(data->seek(-1, 0), -1);
        EXPECT_EQ(data->seek(1, 2), -1);
        EXPECT_EQ(data->seek(-8, 1), -1);
        EXPECT_EQ(data->seek(5, 3), -1);
        EXPECT_EQ(data->position(), 7);
        EXPECT_EQ(data->seek(0, 2), 7);
        EXPECT_EQ(data->seek(-3, 1), 4);
        uint8_t rest[8] = {};
        EXPECT_EQ(data->read(rest, -1), 3);
        EXPECT_EQ(std::memcmp(rest, "\xFE\xFF\x7F", 3), 0);
        EXPECT_EQ(data->seek(2, 0), 2);

        // data() is the whole content plus NUL, and keeps the read position.
        const uint8_t* all = data->data();
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(std::memcmp(all, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(all[7], 0);
        EXPECT_EQ(data->source(), ResourceData::kSourceMemory);
        EXPECT_EQ(data->position(), 2);
        EXPECT_TRUE(data->readInt16(i16));
        EXPECT_EQ(i16, 0x0403);
    }
}

TEST(ResourceData, EmptyResourceReadsNothing) {
    ResourceData empty("missing.png");
    uint8_t byte = 5;
    int32_t value = 7;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.kind(), kiln::kContentUnknown);  // an empty resource has no kind
    EXPECT_EQ(empty.read(&byte, 1), -1);
    EXPECT_EQ(empty.read(&byte, -1), -1);
    EXPECT_EQ(empty.seek(0, 0), -1);
    EXPECT_FALSE(empty.readInt32(value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(empty.data(), nullptr);
}
