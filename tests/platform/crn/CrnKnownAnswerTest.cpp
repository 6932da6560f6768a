// Every CRN file of the known-answer set (tests/testdata/crn, written by the
// crunch tool) must convert to exactly the DDS file the same tool unpacks it
// to: the header and the block data of every level, byte for byte.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/crn/CrnToDds.h"
#include "tests/support/TestSupport.h"

namespace {

class CrnKnownAnswerTest : public testing::TestWithParam<const char*> {};

std::string knownAnswerFile(const std::string& folder, const std::string& file) {
    return testsupport::readFile(testsupport::testDataFolder() + "/crn/" + folder + "/" + file);
}

// The first offset where two byte strings differ, as text for a failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    if (at == expected.size() && at == actual.size()) return "none";
    return "byte " + std::to_string(at) + (at < 128 ? " (in the DDS header)" : " (in the block data)");
}

TEST_P(CrnKnownAnswerTest, ConvertsToTheToolsDdsFile) {
    const std::string name = GetParam();
    const std::string crn = knownAnswerFile("crn", name + ".crn");
    const std::string expected = knownAnswerFile("dds", name + ".dds");
    ASSERT_FALSE(crn.empty());
    ASSERT_GT(expected.size(), 128u);

    size_t size = 0;
    std::string error;
    std::unique_ptr<uint8_t[], void (*)(uint8_t*)> dds(
        crn::convertToDds(reinterpret_cast<const uint8_t*>(crn.data()), crn.size(), &size, &error), crn::releaseDds);
    ASSERT_TRUE(dds) << error;
    const std::string actual(reinterpret_cast<const char*>(dds.get()), size);
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "first difference: " << firstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(KnownAnswers, CrnKnownAnswerTest,
                         testing::Values("tiny13x7_dxt1", "p128_dxt1", "p128_dxt1_mips", "g100x60_dxt1_mips",
                                         "a64_dxt5_mips", "p128x64_dxt5_q255_mips", "a64_dxt5a", "p128_dxn"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
