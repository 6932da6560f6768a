// The VTA reader: both record layouts written by the scene tool read back to
// what was described; the format's own rules (half floats, string padding,
// channel 10, the 1 - v rule, sample tables, change flags); and damaged
// files fail with one error line without reading outside their bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kiln/src/graphics/VTAFormat.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using vtatest::modelOf;
using vtatest::sceneBytes;

// One object of each layout from the same lines.
std::string twoLayouts(const std::string& body) {
    return "length 1\nobject wide\n  layout full\n" + body + "object narrow\n  layout compact\n" + body;
}

const char* kTwoTriangles = R"(  parent root
  aux helper
  property  intensive = true
  property canchangecolor=TRUE
  property no equals sign
  material ambient 0xFF102030 diffuse 0x80FF0000 specular 0x01020304 emissive 0x40000080 twosided 1 w1 7 w8 0.25
  texture 1 tex wrap factor 0.5
  texture 6 tex
  texture 2 unused off
  channel 3 0:0 0.5:1
  vertex 0 0 0 0 0 1 0.5 0.25
  vertex 10 0 0 0 0 1 1 0.5
  vertex 10 10 0 0 0 1 1 1
  vertex 0 10 0 0 0 1 0.5 1
  triangle 0 1 2
  triangle 0 2 3
)";

void writeFloat(std::vector<uint8_t>& bytes, size_t at, float value) {
    std::memcpy(&bytes[at], &value, 4);
}
void writeInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
bool holdsWord(const std::vector<uint8_t>& bytes, uint32_t word) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        uint32_t w;
        std::memcpy(&w, &bytes[i], 4);
        if (w == word) return true;
    }
    return false;
}
uint32_t bitsOf(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

TEST(VTAHalf, ReadsNormalsSubnormalsInfinitiesAndNaNs) {
    EXPECT_EQ(kiln::halfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(kiln::halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(kiln::halfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(kiln::halfToFloat(0xC000), -2.0f);
    EXPECT_EQ(kiln::halfToFloat(0x7BFF), 65504.0f);
    EXPECT_TRUE(std::isnan(kiln::halfToFloat(0x7E00)));
    // The writer's conversion is its inverse on every half that is a number.
    for (uint32_t h = 0; h < 0x10000; ++h) {
        const float f = kiln::halfToFloat(static_cast<uint16_t>(h));
        if (std::isnan(f)) continue;
        ASSERT_EQ(vtabuild::floatToHalf(f), h) << std::hex << h;
    }
}

TEST(VTAReader, BothLayoutsReadBackWhatWasDescribed) {
    const std::vector<uint8_t> bytes = sceneBytes(twoLayouts(kTwoTriangles));
    const vtatest::ModelPtr model = modelOf(bytes);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->objects().size(), 2u);
    for (const kiln::VTAObject* o : model->objects()) {
        SCOPED_TRACE(o->name());
        const kiln::VTARecord& r = o->record();
        EXPECT_EQ(r.parentName, "root");
        EXPECT_EQ(r.auxName, "helper");
        EXPECT_FLOAT_EQ(r.objectLength, 1.0f);
        EXPECT_EQ(r.properties.size(), 3u);
        EXPECT_TRUE(o->intensive);
        EXPECT_TRUE(o->canChangeColor);
        // Colours keep their stored byte order; the emissive word is stored shifted left by one.
        EXPECT_EQ(r.material.ambient, 0xFF102030u);
        EXPECT_EQ(r.material.diffuse, 0x80FF0000u);
        EXPECT_EQ(r.material.specular, 0x01020304u);
        EXPECT_EQ(r.material.emissive, 0x40000080u);
        EXPECT_EQ(r.material.twoSided, 1);
        EXPECT_EQ(r.material.w1, 7);
        EXPECT_FLOAT_EQ(r.material.w8, 0.25f);
        EXPECT_EQ(r.slots[1].textureName, "tex");
        EXPECT_FALSE(r.slots[1].clamped());
        EXPECT_FLOAT_EQ(r.slots[1].factor, 0.5f);
        EXPECT_TRUE(r.slots[6].clamped());
        EXPECT_EQ(r.slots[2].enabled, 0);
        // Slots 1 and 6 are used; slot 2 is neither used nor enabled.
        EXPECT_EQ(o->textureName(1), "tex");
        EXPECT_EQ(o->textureName(6), "tex");
        EXPECT_EQ(o->textureName(2), "");
        EXPECT_EQ(o->drawImmediately, 0) << "an enabled opacity slot sorts the object";
        EXPECT_EQ(o->columnCount(), 8);
        EXPECT_TRUE(r.channels[3].varies);
        EXPECT_FALSE(r.tracks[0].varies);
    }
    const kiln::VTARecord& wide = model->objects()[0]->record();
    const kiln::VTARecord& narrow = model->objects()[1]->record();
    // The full layout draws three vertices per triangle in order; the compact one indexes four.
    EXPECT_EQ(wide.vertexCount, 6);
    EXPECT_TRUE(wide.indices.empty());
    EXPECT_EQ(narrow.vertexCount, 4);
    EXPECT_EQ(narrow.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // Vertex 0: position (0, 0, 0), texture (0.5, 0.25) in both.
    for (const kiln::VTARecord* r : {&wide, &narrow}) {
        EXPECT_FLOAT_EQ(r->tracks[6].values[0], 0.5f);
        EXPECT_FLOAT_EQ(r->tracks[7].values[0], 0.25f);
        EXPECT_FLOAT_EQ(r->tracks[5].values[0], 1.0f);
    }
    EXPECT_FLOAT_EQ(wide.tracks[0].values[2], 10.0f);
    EXPECT_FLOAT_EQ(narrow.tracks[1].values[2], 10.0f);
    // A v of 0.25 is stored as 0.75 in the full layout and as it is in the compact one.
    EXPECT_TRUE(holdsWord(bytes, bitsOf(0.75f)));
    EXPECT_TRUE(holdsWord(bytes, 0x80000100u)) << "the emissive word as stored";
}

TEST(VTAReader, StringsTakeTheirPaddingAndEndAtAZeroInTheCompactLayout) {
    // A string32 of 5 bytes occupies 4 + 5 + 3 bytes, one of 4 bytes 4 + 4;
    // a string16 of 5 bytes occupies 2 + 5, one of 4 bytes 2 + 4.
    auto recordSize = [](const std::string& layout, const std::string& name) {
        const std::vector<uint8_t> bytes = sceneBytes("object " + name + "\n  layout " + layout + "\n");
        kiln::VTARecord r;
        std::string error;
        const size_t used = kiln::readVTARecord(bytes.data() + 8, bytes.size() - 8, r, error);
        EXPECT_EQ(used, bytes.size() - 8) << error;
        EXPECT_EQ(r.name, name);
        return used;
    };
    EXPECT_EQ(recordSize("full", "abcde") - recordSize("full", "abcd"), 4u);
    EXPECT_EQ(recordSize("compact", "abcde") - recordSize("compact", "abcd"), 1u);
    // Bytes after a zero are not part of a compact name; every byte is part of a full one.
    std::vector<uint8_t> bytes = sceneBytes("object abcd\n  layout compact\n");
    bytes[8 + 16] = 0;  // the name's third byte (after version 4, tables 2, vertices 4, length 2, name length 2)
    vtatest::ModelPtr model = modelOf(bytes);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->objects()[0]->name(), "ab");
}

TEST(VTAReader, ChannelTenIsStoredFromFullVersionOneAndCompactVersionFour) {
    // A record without channel 10 has it as one key at time 0 of value 1;
    // stored sample tables then cover ten channels.
    struct Case {
        const char* layout;
        int version;
        bool stored;
    };
    for (const Case c : {Case{"full", 0, false}, Case{"full", 0, true}, Case{"full", 1, true}, Case{"compact", 3, true},
                         Case{"compact", 4, true}, Case{"full", 7, false}}) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.version));
        const std::string d = std::string("length 2\nobject o\n  layout ") + c.layout + "\n  version " +
                              std::to_string(c.version) + "\n  tables " + (c.stored ? "stored" : "built") +
                              "\n  channel 10 0:0.5 1:0.25\n  channel 4 0:3\n";
        const vtatest::ModelPtr model = modelOf(d);
        ASSERT_NE(model, nullptr);
        const kiln::VTAChannel& ten = model->objects()[0]->record().channels[10];
        const bool stored = c.layout == std::string("full") ? c.version >= 1 : c.version == 4;
        if (stored) {
            EXPECT_EQ(ten.values, (std::vector<float>{0.5f, 0.25f}));
        } else {
            EXPECT_EQ(ten.times, std::vector<float>{0.0f});
            EXPECT_EQ(ten.values, std::vector<float>{1.0f});
        }
        EXPECT_EQ(ten.samples.size(), 122u) << "every keyed channel has its table, stored or built";
        EXPECT_FLOAT_EQ(kiln::evaluateVTAChannel(ten, 2.0f), stored ? 0.25f : 1.0f);
    }
}

TEST(VTASamples, TablesHoldSixtyRecordsASecondAndHoldTheEndKeys) {
    // An object of length 1.0 without stored tables gets 62 samples per
    // channel; at t = 0.5 it uses record 30.
    const vtatest::ModelPtr model = modelOf("length 1\nobject o\n  channel 0 0.2:10 0.6:20 0.8:0\n");
    ASSERT_NE(model, nullptr);
    const kiln::VTAChannel& c = model->objects()[0]->record().channels[0];
    ASSERT_EQ(c.samples.size(), 62u);
    EXPECT_EQ(kiln::vtaSampleAt(c.samples, 0.5f), &c.samples[30]);
    EXPECT_EQ(c.samples[30].key0, 0);
    EXPECT_EQ(c.samples[30].key1, 1);
    // Before its first key a channel has the first key's value; after its last, the last's.
    struct Point {
        float t, value;
    };
    for (const Point p : {Point{0.0f, 10.0f}, Point{0.1f, 10.0f}, Point{0.4f, 15.0f}, Point{0.7f, 10.0f},
                          Point{0.8f, 0.0f}, Point{0.95f, 0.0f}, Point{1.0f, 0.0f}})
        EXPECT_NEAR(kiln::evaluateVTAChannel(c, p.t), p.value, 1e-3) << "t = " << p.t;
    // Stored tables are the built ones, written by the tool: the same values.
    const vtatest::ModelPtr stored = modelOf("length 1\nobject o\n  tables stored\n  channel 0 0.2:10 0.6:20 0.8:0\n");
    ASSERT_NE(stored, nullptr);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f)
        EXPECT_NEAR(kiln::evaluateVTAChannel(stored->objects()[0]->record().channels[0], t),
                    kiln::evaluateVTAChannel(c, t), 1e-4);
}

TEST(VTASamples, VertexTracksFollowTheirFlagAndKeys) {
    const vtatest::ModelPtr model = modelOf(R"(length 1
object o
  vertex 1 2 3 0 0 1 0 0
  triangle 0 0 0
  key 0 scale 1
  key 1 scale 3
)");
    ASSERT_NE(model, nullptr);
    const kiln::VTARecord& r = model->objects()[0]->record();
    EXPECT_TRUE(r.tracks[0].varies);
    EXPECT_FALSE(r.tracks[3].varies) << "normals do not change with the scale";
    EXPECT_NEAR(kiln::evaluateVTATrack(r.tracks[0], r.vertexCount, 0, 0.5f), 2.0f, 1e-3);
    // A track with keys but a sample flag of 0 in a file without tables has
    // no table: it holds its first key.
    kiln::VTAVertexTrack still = r.tracks[0];
    still.samples.clear();
    EXPECT_FLOAT_EQ(kiln::evaluateVTATrack(still, r.vertexCount, 0, 0.5f), 1.0f);
}

TEST(VTAWriter, AnUprightObjectStandsInTheXZPlaneAndTurnsWithinIt) {
    // Described in x-y about the pivot (1, 2, 3); written with y as z and z
    // as -y, the pivot's channels too, so a spin turns it in the x-z plane.
    const vtatest::ModelPtr model = modelOf(R"(length 1
object o
  upright
  pivot 1 2 3
  vertex 11 2 3 0 0 1 0 0
  triangle 0 0 0
  key 0 spin 0
  key 1 spin 90
)");
    ASSERT_NE(model, nullptr);
    const kiln::VTARecord& r = model->objects()[0]->record();
    const float pivot[3] = {1, -3, 2};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(kiln::evaluateVTAChannel(r.channels[i], 0), pivot[i]) << i;
    const float at0[3] = {11, -3, 2}, at1[3] = {1, -3, 12};
    const size_t second = static_cast<size_t>(r.vertexCount);  // the first vertex of the second pose
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(r.tracks[axis].values[0], at0[axis], 1e-4) << axis;
        EXPECT_NEAR(r.tracks[axis].values[second], at1[axis], 1e-4) << axis;
    }
    // The normal (0, 0, 1) faces -y once upright.
    EXPECT_FLOAT_EQ(r.tracks[4].values[0], -1.0f);
}

TEST(VTAWriter, ADiscIsAFanRoundItsCentreWithTheTextureOverItsSquare) {
    // Four sides of radius 2 round (10, 20), the texture turned (u and v
    // running against x and y): corners at 0, 90, 180 and 270 degrees.
    const vtatest::ModelPtr model = modelOf("length 1\nobject o\n  disc 10 20 3 2 4 1 1 0 0\n");
    ASSERT_NE(model, nullptr);
    const kiln::VTARecord& r = model->objects()[0]->record();
    ASSERT_EQ(r.vertexCount, 12);
    // Each triangle: the centre, then two neighbouring corners.
    const float expected[12][4] = {{10, 20, 0.5f, 0.5f}, {12, 20, 0, 0.5f}, {10, 22, 0.5f, 0},
                                   {10, 20, 0.5f, 0.5f}, {10, 22, 0.5f, 0}, {8, 20, 1, 0.5f},
                                   {10, 20, 0.5f, 0.5f}, {8, 20, 1, 0.5f},  {10, 18, 0.5f, 1},
                                   {10, 20, 0.5f, 0.5f}, {10, 18, 0.5f, 1}, {12, 20, 0, 0.5f}};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(r.tracks[0].values[i], expected[i][0], 1e-4) << i;
        EXPECT_NEAR(r.tracks[1].values[i], expected[i][1], 1e-4) << i;
        EXPECT_FLOAT_EQ(r.tracks[2].values[i], 3.0f) << i;
        EXPECT_NEAR(r.tracks[6].values[i], expected[i][2], 1e-4) << i;
        EXPECT_NEAR(r.tracks[7].values[i], expected[i][3], 1e-4) << i;
    }
    vtabuild::SceneDescription scene;
    std::string error;
    for (const char* sides : {"2", "65", "4.5"}) {
        EXPECT_FALSE(
            vtabuild::parseDescription(std::string("object o\n  disc 0 0 0 1 ") + sides + " 0 0 1 1\n", scene, error))
            << sides;
        EXPECT_EQ(error, "line 2: a disc has 3 to 64 sides") << sides;
    }
}

TEST(VTAWriter, AShiftMovesEveryObjectAndThePointItTurnsAbout) {
    // Described about (10, 20, 0): the first object's pivot moves with its
    // vertices; the second, without a pivot, turns about the shift point.
    const vtatest::ModelPtr model = modelOf(R"(length 1
shift 10 20 0
object pivoted
  pivot 1 0 0
  vertex 2 0 0 0 0 1 0 0
  triangle 0 0 0
object plain
  vertex 1 0 0 0 0 1 0 0
  triangle 0 0 0
  key 0 spin 0
  key 1 spin 90
)");
    ASSERT_NE(model, nullptr);
    const kiln::VTARecord& pivoted = model->objects()[0]->record();
    EXPECT_FLOAT_EQ(kiln::evaluateVTAChannel(pivoted.channels[0], 0), 11.0f);
    EXPECT_FLOAT_EQ(kiln::evaluateVTAChannel(pivoted.channels[1], 0), 20.0f);
    EXPECT_NEAR(pivoted.tracks[0].values[0], 12.0f, 1e-4);
    const kiln::VTARecord& plain = model->objects()[1]->record();
    const size_t second = static_cast<size_t>(plain.vertexCount);
    EXPECT_NEAR(plain.tracks[0].values[0], 11.0f, 1e-4);
    EXPECT_NEAR(plain.tracks[0].values[second], 10.0f, 1e-4);
    EXPECT_NEAR(plain.tracks[1].values[second], 21.0f, 1e-4);
    // Only before the first object.
    vtabuild::SceneDescription scene;
    std::string error;
    EXPECT_FALSE(vtabuild::parseDescription("length 1\nobject o\n  shift 1 2 3\n", scene, error));
}

// ---- Damaged files ----------------------------------------------------------------------

struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(VTAReader, DamagedFilesFailWithOneErrorLine) {
    const std::vector<uint8_t> full = sceneBytes(
        "length 1\nobject abcd\n  tables stored\n  vertex 0 0 0 0 0 1 0 0\n"
        "  triangle 0 0 0\n  key 0\n  key 1 scale 2\n");
    const std::vector<uint8_t> compact = sceneBytes(
        "length 1\nobject abcd\n  layout compact\n"
        "  vertex 0 0 0 0 0 1 0 0\n  triangle 0 0 0\n");
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(compact.empty());
    // Full record at 8: version, tables, vertex count (16), length (20), name (24: 4 + "abcd"),
    // parent (32), properties (36), second name (40), material (44..104), 12 empty slots of
    // 28 bytes (104..440), then channel 0's key count at 440.
    std::vector<Damage> cases;
    auto patched = [](std::vector<uint8_t> b, size_t at, int32_t value) {
        writeInt(b, at, value);
        return b;
    };
    cases.push_back({"empty", {}, "shorter than its header"});
    cases.push_back({"header only, one object", patched(std::vector<uint8_t>(8, 0), 4, 1), "ends inside"});
    cases.push_back({"negative object count", patched(full, 4, -1), "negative object count"});
    cases.push_back({"more objects than records", patched(full, 4, 2), "object 2 of 2"});
    std::vector<uint8_t> nanLength = full;
    writeFloat(nanLength, 0, std::numeric_limits<float>::quiet_NaN());
    cases.push_back({"length not a number", nanLength, "length is not a time"});
    cases.push_back({"negative vertex count", patched(full, 16, -1), "negative vertex count"});
    std::vector<uint8_t> longObject = full;
    writeFloat(longObject, 20, 1e9f);
    cases.push_back({"endless object", longObject, "out of range"});
    cases.push_back({"huge name", patched(full, 24, 0x7FFFFFF0), "ends inside its name"});
    cases.push_back({"negative name length", patched(full, 24, -5), "negative length of its name"});
    cases.push_back({"huge key count", patched(full, 440, 0x10000000), "ends inside channel 0"});
    cases.push_back({"negative key count", patched(full, 440, -2), "channel 0 has a negative count"});
    cases.push_back({"vertices beyond the bytes", patched(full, 16, 1 << 28), "ends inside vertex track"});
    // The last stored table is track 17's (4 bytes), after tracks 8..16's; track 7's
    // last record ends before them, its key1 the last word of that record.
    cases.push_back({"sample naming a missing key", patched(full, full.size() - 40 - 4, 2), "names a key"});
    std::vector<uint8_t> badIndex = compact;
    badIndex[badIndex.size() - 2] = 0xFF;
    badIndex[badIndex.size() - 1] = 0xFF;
    cases.push_back({"index past the vertices", badIndex, "index list names a vertex"});
    // Channels 0 to 2 have no keys (440, 444, 448); the opacity's one key time is at 456.
    std::vector<uint8_t> nanTime = full;
    writeFloat(nanTime, 456, std::numeric_limits<float>::quiet_NaN());
    cases.push_back({"key time not a number", nanTime, "channel 3 has a key time that is not a number"});

    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::CapturedOutput out;
        kiln::VTAModel* model = kiln::VTAModel::create(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(model, nullptr);
        delete model;
        EXPECT_EQ(out.count("[FATAL_ERROR]"), 1) << out.text();
        EXPECT_TRUE(out.contains(c.message)) << out.text();
    }
}

TEST(VTAReader, EveryShortenedFileFailsAndTheWholeOneReads) {
    const std::vector<uint8_t> bytes = sceneBytes(twoLayouts(kTwoTriangles) +
                                                  "object third\n  layout compact\n  version 3\n  tables stored\n"
                                                  "  channel 0 0:1 1:2\n  quad 0 0 0 1 1 0 0 1 1\n");
    ASSERT_NE(modelOf(bytes), nullptr);
    testsupport::CapturedOutput out;
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Exactly n bytes, so that a read past them is caught by the sanitizers.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        kiln::VTAModel* model = kiln::VTAModel::create(cut.data(), cut.size());
        EXPECT_EQ(model, nullptr) << n << " bytes";
        delete model;
    }
    EXPECT_EQ(out.count("[FATAL_ERROR]"), static_cast<int>(bytes.size()));
}

TEST(VTAReader, AParentChainThatLoopsStopsPropagating) {
    const vtatest::ModelPtr model = modelOf("object a\n  parent b\nobject b\n  parent a\n");
    ASSERT_NE(model, nullptr);
    kiln::VTAScene scene(model.get(), 0);
    scene.setObjectAlpha("a", 0.5f);
    EXPECT_FLOAT_EQ(scene.alphaTable()[0].effective, 0.5f);
    EXPECT_FLOAT_EQ(scene.alphaTable()[1].effective, 0.5f);
}

}  // namespace
