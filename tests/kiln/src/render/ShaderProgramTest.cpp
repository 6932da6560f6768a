// Shader programs: the name hash, the ".psb"/".vsb" reader (fixtures written
// here), the constant uploads on the null device, and the program cache.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "kiln/src/render/ShaderProgram.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/support/TestSupport.h"

using namespace kiln;
using rendertest::DeviceRenderer;
using testing::Contains;
using testsupport::CapturedOutput;

namespace {

// One entry of a fixture's constant table. In these tests set 0 goes with pixel shader constants,
// set 1 with vertex shader constants and set 2 with neither; index is the first register and count
// the number of registers, so {0, 3, 4, 8} covers registers 8 to 11.
struct ConstantRecord {
    uint32_t set, kind, count, index;
    std::string name;
};

// Shifting out the low byte first fixes the byte order whatever the host's is: 250 becomes FA 00
// 00 00.
void word(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Writes the layout the reader expects: the number of constants, then for each one four words, the
// name's length and the name without a terminator, and last the byte code behind its size. With no
// constants and four code words that makes 4 + 4 + 16 = 24 bytes.
std::string shaderFile(const std::vector<ConstantRecord>& constants, size_t codeWords = 4) {
    std::string out;
    word(out, static_cast<uint32_t>(constants.size()));
    for (const ConstantRecord& c : constants) {
        word(out, c.set);
        word(out, c.kind);
        word(out, c.count);
        word(out, c.index);
        word(out, static_cast<uint32_t>(c.name.size()));
        out += c.name;
    }
    // The size is stored in bytes, not words: four code words are written as 16.
    word(out, static_cast<uint32_t>(codeWords * 4));
    for (size_t i = 0; i < codeWords; ++i) word(out, 0xFFFF0200u + static_cast<uint32_t>(i));
    return out;
}

// A device that takes shader byte code, in a scratch working folder.
class ShaderTest : public ::testing::Test {
protected:
    ShaderTest() : cwd_(dir_.path()) {
        auto script = std::make_shared<d3d9::NullScript>();
        // Both versions must be set before the renderer is made. A DeviceRenderer built without
        // them refuses the byte code, as the end of MalformedFilesAndRefusedByteCodeGiveNoProgram
        // shows.
        script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = 2;
        renderer_ = std::make_unique<DeviceRenderer>(script);
    }
    // The cache outlives a single test, so it is emptied here: a name used again would otherwise
    // find an older program. TearDown runs before the members are destroyed, so the renderer still
    // exists while the programs go.
    void TearDown() override { clearShaderPrograms(); }

    // Programs are loaded by "<stem>.hlsl", but no such file is ever written: the two precompiled
    // files beside that name are all a load needs.
    void writeProgram(const std::string& stem, const std::vector<ConstantRecord>& ps,
                      const std::vector<ConstantRecord>& vs) {
        testsupport::writeFile(dir_.file(stem + ".psb"), shaderFile(ps));
        testsupport::writeFile(dir_.file(stem + ".vsb"), shaderFile(vs));
    }

    DeviceRenderer& renderer() { return *renderer_; }
    // Reads registers back from the null device, four floats each, so element 12 of a
    // four-register read is the first component of the last register.
    std::vector<float> pixel(uint32_t reg, uint32_t count = 1) {
        std::vector<float> v(count * 4);
        EXPECT_EQ(renderer().nullDevice()->getPixelShaderConstantF(reg, v.data(), count), d3d9::Result::Ok);
        return v;
    }
    std::vector<float> vertex(uint32_t reg, uint32_t count = 1) {
        std::vector<float> v(count * 4);
        EXPECT_EQ(renderer().nullDevice()->getVertexShaderConstantF(reg, v.data(), count), d3d9::Result::Ok);
        return v;
    }

    // Members are built in this order and destroyed in reverse. cwd_ is initialised from dir_'s
    // path, so dir_ has to stay declared before it.
    testsupport::TempDir dir_;
    testsupport::ScopedCwd cwd_;
    std::unique_ptr<DeviceRenderer> renderer_;
};

}  // namespace

TEST(MurmurHash3, MatchesThePublishedValues) {
    struct Case {
        const char* text;
        // Kept apart from the text because one case is four zero bytes, which strlen would count
        // as none. Lengths 3, 13 and 43 are not multiples of four, so they also reach the hash's
        // handling of left-over bytes.
        size_t length;
        uint32_t seed, hash;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7},
        {"", 0, 0xFFFFFFFF, 0x81F16F39},
        {"\0\0\0\0", 4, 0, 0x2362F9DE},
        {"aaaa", 4, 0x9747B28C, 0x5A97808A},
        {"abc", 3, 0, 0xB3DD93FA},
        {"Hello, world!", 13, 0x9747B28C, 0x24884CBA},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD},
    };
    for (const Case& c : cases) EXPECT_EQ(murmurHash3(c.text, c.length, c.seed), c.hash) << c.text;
}

TEST_F(ShaderTest, ConstantsUploadToTheRegistersOfTheirShader) {
    writeProgram("fx/lit", {{0, 3, 1, 2, "fAlpha"}, {0, 3, 4, 8, "lightsDiffuse"}, {0, 3, 1, 9, "fAlpha"}},
                 {{1, 3, 4, 0, "mWorld"}, {1, 3, 3, 4, "mNormal"}, {2, 3, 1, 30, "elsewhere"}});
    ShaderProgram* p = loadShaderProgram("fx/lit.hlsl");
    ASSERT_NE(p, nullptr);
    auto& dx = static_cast<ShaderDirectX&>(*p);
    EXPECT_EQ(dx.getName(), "fx/lit.hlsl");
    // Six records were written. "elsewhere" still counts although neither shader takes it, which
    // leaves two pixel constants and three others.
    ASSERT_EQ(dx.constants().size(), 5u);  // the second "fAlpha" is dropped
    // The first record of a repeated name wins: register 2, not 9.
    EXPECT_EQ(dx.findConstant("fAlpha")->registerIndex, 2);

    // A float after a float4 changes only the first component.
    p->setFloat4("fAlpha", 1, 2, 3, 4);
    EXPECT_THAT(pixel(2), testing::ElementsAre(1, 2, 3, 4));
    p->setFloat("fAlpha", 9);
    EXPECT_THAT(pixel(2), testing::ElementsAre(9, 2, 3, 4));
    p->setFloat2("fAlpha", 5, 6);
    EXPECT_THAT(pixel(2), testing::ElementsAre(5, 6, 3, 4));

    // Arrays fill the first floats of consecutive registers, no further than the entries given.
    const float colours[8] = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f};
    // The constant spans four registers but only two entries are given, so registers 8 and 9 are
    // written and 10 and 11 still read zero.
    p->setFloat4Array("lightsDiffuse", colours, 2);
    EXPECT_THAT(pixel(8, 4), testing::ElementsAre(1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0));
    const float rows[6] = {7, 7, 7, 8, 8, 8};
    // The source is tightly packed, three floats an entry, yet each entry starts a new register.
    // The fourth components, 1 and 0.5, are left from the upload before.
    p->setFloat3Array("lightsDiffuse", rows, 2);
    EXPECT_THAT(pixel(8, 2), testing::ElementsAre(7, 7, 7, 1, 8, 8, 8, 0.5f));

    // Vertex constants: matrices go row by row.
    Matrix4 m;
    // Each element holds its own index, so a swapped row and column would show in the comparison
    // below.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    p->setMatrix("mWorld", m);
    EXPECT_THAT(vertex(0, 4), testing::ElementsAreArray(m.m));
    const float normal[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Nine packed floats spread over three registers, with the fourth component of each staying 0.
    p->setMatrix3("mNormal", normal);
    EXPECT_THAT(vertex(4, 3), testing::ElementsAre(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0));

    // A bit pattern in all four components; the kept values stay.
    p->setValue("fAlpha", 1);
    // The integer 1 reinterpreted as a float is a tiny denormal, so the test compares bits and not
    // float values.
    const std::vector<float> bits = pixel(2);
    EXPECT_EQ(std::bit_cast<uint32_t>(bits[3]), 1u);
    // The result 3, 6, 3, 4 builds on the 5, 6, 3, 4 kept since setFloat2: setValue reached the
    // device but did not replace the values that later partial writes are merged with.
    p->setFloat("fAlpha", 3);
    EXPECT_THAT(pixel(2), testing::ElementsAre(3, 6, 3, 4));

    // Names the program does not have, and constants of no shader, upload nothing.
    renderer().nullDevice()->clearCalls();
    p->setFloat("mView", 1);
    p->setFloat("elsewhere", 1);
    EXPECT_TRUE(renderer().nullDevice()->calls().empty());
}

TEST_F(ShaderTest, BindSetsTheTransposedTransformsAndTheShaders) {
    // The three matrices take four registers each, at 0, 4 and 8, so a read at 8 sees the
    // projection alone.
    writeProgram("plain", {}, {{1, 3, 4, 0, "mWorld"}, {1, 3, 4, 4, "mView"}, {1, 3, 4, 8, "mProjection"}});
    ShaderProgram* p = loadShaderProgram("plain.hlsl");
    ASSERT_NE(p, nullptr);
    d3d9::Matrix world = d3d9::Matrix::identity();
    world.m[12] = 5;  // a translation, row-major
    ASSERT_EQ(renderer().nullDevice()->setTransform(d3d9::TransformState::World, world), d3d9::Result::Ok);
    p->bind();
    EXPECT_EQ(vertex(0, 4)[3], 5.0f);  // transposed: row 0, column 3
    EXPECT_EQ(vertex(0, 4)[12], 0.0f);
    EXPECT_EQ(vertex(8, 1)[0], 1.0f);  // the identity projection
    EXPECT_THAT(renderer().nullDevice()->calls(), Contains("setPixelShader shader"));
    EXPECT_THAT(renderer().nullDevice()->calls(), Contains("setVertexShader shader"));
    // This upload does not transpose: the 5 that bind() put at element 3 is back at element 12,
    // where the world matrix has it.
    p->uploadTransforms();
    EXPECT_EQ(vertex(0, 4)[12], 5.0f);
    p->unbind();
    EXPECT_THAT(renderer().nullDevice()->calls(), Contains("setPixelShader null"));
}

TEST_F(ShaderTest, TheCacheHandsOutOneProgramAndKeepsNoFailure) {
    writeProgram("a", {{0, 0, 1, 0, "x"}}, {});
    ShaderProgram* first = loadShaderProgram("a.hlsl");
    ASSERT_NE(first, nullptr);
    // With both files gone, only a cached program can answer the next load.
    std::remove(dir_.file("a.psb").c_str());
    std::remove(dir_.file("a.vsb").c_str());
    EXPECT_EQ(loadShaderProgram("a.hlsl"), first);  // no file read again

    // A failed load is not cached: once the missing file is there, it loads.
    testsupport::writeFile(dir_.file("b.psb"), shaderFile({}));
    CapturedOutput out;
    EXPECT_EQ(loadShaderProgram("b.hlsl"), nullptr);
    EXPECT_TRUE(out.contains("Compiling of main_vs failed:\n Unknown"));
    testsupport::writeFile(dir_.file("b.vsb"), shaderFile({}));
    EXPECT_NE(loadShaderProgram("b.hlsl"), nullptr);

    // Shader resources count their holders; the last release drops the program.
    writeProgram("c", {}, {});
    // Two acquires make two holders, so the first release leaves the program cached. The plain
    // load that follows finds it but adds no holder, which is why a single further release is
    // enough to drop it.
    ShaderProgram* c = acquireShaderProgram("c.hlsl");
    ASSERT_EQ(acquireShaderProgram("c.hlsl"), c);
    releaseShaderProgram(c);
    EXPECT_EQ(loadShaderProgram("c.hlsl"), c);
    releaseShaderProgram(c);
    std::remove(dir_.file("c.psb").c_str());
    EXPECT_EQ(loadShaderProgram("c.hlsl"), nullptr);  // gone: read again, and the file is missing
}

TEST_F(ShaderTest, MalformedFilesAndRefusedByteCodeGiveNoProgram) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string nameRunsOut = shaderFile({{0, 0, 1, 0, "abcdef"}});
    // Keeps the count (4), the four words of the record (16), the name's length (4) and three of
    // the six name bytes, so the stated length runs past the end of the file.
    nameRunsOut.resize(4 + 16 + 4 + 3);
    std::string oddCode = shaderFile({});
    oddCode += "xy";
    // Starts from the zero constant count alone. All six bytes of code are present, so the one
    // thing wrong is a size that is not a multiple of four.
    std::string codeSize = oddCode.substr(0, 4);
    word(codeSize, 6);
    codeSize += "abcdef";
    std::string outside;
    word(outside, 1);
    // In file order: set 0, kind 0, count 8, index 250, name length 1. Eight registers from 250
    // would end at 257.
    for (uint32_t v : {0u, 0u, 8u, 250u, 1u}) word(outside, v);
    outside += "x";
    word(outside, 0);
    std::string tooMany;
    // Promises 2,147,483,647 constants in a file that ends after the count itself.
    word(tooMany, 0x7FFFFFFF);
    const Case cases[] = {
        {"empty", ""},
        {"name past the end", nameRunsOut},
        {"byte code of odd size", codeSize},
        {"constant past the registers", outside},
        {"too many constants", tooMany},
    };
    for (const Case& c : cases) {
        // Each case reuses the same name, which works only because failed loads are not cached.
        // The vertex file is well formed, so the failure has to come from the pixel shader's file.
        testsupport::writeFile(dir_.file("bad.psb"), c.bytes);
        testsupport::writeFile(dir_.file("bad.vsb"), shaderFile({}));
        CapturedOutput out;
        EXPECT_EQ(loadShaderProgram("bad.hlsl"), nullptr) << c.what;
        EXPECT_TRUE(out.contains("Compiling of main_ps failed")) << c.what;
    }

    // A device without shader versions refuses the byte code, with a line of its own.
    DeviceRenderer plain;
    writeProgram("good", {}, {});
    CapturedOutput out;
    EXPECT_EQ(loadShaderProgram("good.hlsl"), nullptr);
    EXPECT_TRUE(out.contains("precompiled shader byte code cannot run on this device"));
    EXPECT_TRUE(out.contains("Could not create a pixel shader object."));
}

TEST(ShaderPrograms, TheRenderKindDecidesWhatIsMade) {
    DeviceRenderer none(std::make_shared<d3d9::NullScript>(), kRenderKindNone);
    EXPECT_EQ(none.createShaderProgram(), nullptr);
    DeviceRenderer other(std::make_shared<d3d9::NullScript>(), 7);
    CapturedOutput out;
    EXPECT_EQ(other.createShaderProgram(), nullptr);
    EXPECT_TRUE(out.contains("Renderer::createShaderProgram() Unknown render"));
    DeviceRenderer d3d;
    // The caller owns the program it gets. Being declared after d3d, it is destroyed while its
    // renderer still exists.
    std::unique_ptr<ShaderProgram> p(d3d.createShaderProgram());
    EXPECT_NE(dynamic_cast<ShaderDirectX*>(p.get()), nullptr);
}
