// Special VTA objects: the factory and its parameters, sprite frame
// selection (alone and on a carrier's texture coordinates), tag matrices and
// the tag found through an object's name, emitter windows and the emitter
// driver, and ids that name nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/resource/SpecialObjectResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using kiln::ParamMap;

// Asks the factory for an object and hands it over as a T, or gives null when the factory makes
// nothing or makes another kind. The factory's raw pointer goes into a unique_ptr at once, so an
// object of the wrong kind is still deleted on the early return. Ownership is released only after
// the cast has succeeded, which leaves one owner at every point.
template <typename T>
std::unique_ptr<T> made(const ParamMap& params) {
    std::unique_ptr<kiln::VTASpecialObject> object(kiln::createVTASpecialObject(params));
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) return nullptr;
    static_cast<void>(object.release());  // now owned as its own type
    return std::unique_ptr<T>(typed);
}

// Checks both what the factory picks and what each constructor reads. Keys left out of a map show
// the defaults, and keys given show the parsing, so a changed default or a renamed key fails here.
TEST(VTASpecialObjects, FactoryMakesTheKindOfItsTypeWithDefaultsAndReadKeys) {
    EXPECT_NE(made<kiln::VTASpecialObjectSprite>({{"type", "sprite"}}), nullptr);
    EXPECT_NE(made<kiln::VTASpecialObjectEmitter>({{"type", "emitter"}}), nullptr);
    EXPECT_NE(made<kiln::VTASpecialObjectTag>({{"type", "vta"}}), nullptr);
    // A parameter map whose type is none of the three yields no special object.
    for (const char* type : {"mesh", "", "Sprite"})
        EXPECT_EQ(std::unique_ptr<kiln::VTASpecialObject>(kiln::createVTASpecialObject({{"type", type}})), nullptr)
            << type;
    // A missing type behaves like an unknown one and yields null, so a caller has to check the
    // result before using it.
    EXPECT_EQ(std::unique_ptr<kiln::VTASpecialObject>(kiln::createVTASpecialObject({})), nullptr);

    const auto sprite = made<kiln::VTASpecialObjectSprite>({{"type", "sprite"}, {"FPS", "12"}, {"framesInRow", "4"}});
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->fps, 12);
    EXPECT_EQ(sprite->framesInRow, 4);
    // Neither framesCount nor frameWidth is in the map, so these are the defaults: one frame as
    // wide as the whole texture.
    EXPECT_EQ(sprite->framesCount, 1);
    EXPECT_FLOAT_EQ(sprite->frameWidth, 1.0f);

    const auto tag = made<kiln::VTASpecialObjectTag>(
        {{"type", "vta"}, {"vta_id", "vta_flag"}, {"rnd_anim_speed", "0.25"}, {"alphatest", "TRUE"}});
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->vtaId, "vta_flag");
    EXPECT_FLOAT_EQ(tag->scale, 1.0f);
    EXPECT_FLOAT_EQ(tag->rndAnimSpeed, 0.25f);
    // "TRUE" counts as true here just as "true" does for noTail below, although the type name
    // itself is case-sensitive ("Sprite" makes nothing).
    EXPECT_TRUE(tag->alphaTest);

    const auto emitter = made<kiln::VTASpecialObjectEmitter>(
        {{"type", "emitter"}, {"emitter", "fire"}, {"startTime", "1"}, {"noTail", "true"}, {"randomizeMode", "2"}});
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->emitterName, "fire");
    EXPECT_FLOAT_EQ(emitter->startTime, 1.0f);
    // The default finish time of -1 lies before any start time from 0 up, which the window test
    // below shows to mean no end.
    EXPECT_FLOAT_EQ(emitter->finishTime, -1.0f);
    EXPECT_TRUE(emitter->noTail);
    EXPECT_EQ(emitter->randomizeMode, 2);
    // An unknown (or missing) emitter class puts the emitter in layer 6.
    EXPECT_EQ(emitter->layer, 6);
    // With no direction in the map the emitter takes 1, the same number an unknown direction name
    // gives.
    EXPECT_EQ(emitter->direction, 1);
}

// Names match by exact case: "game" is layer 0 while "Game" falls through to 6. An unknown
// direction gives 1, which is also the number of "3d_front_look", so a misspelt direction cannot
// be told from that one by its result.
TEST(VTASpecialObjects, EmitterLayersAndDirectionsByName) {
    const std::pair<const char*, int> layers[] = {{"game", 0},      {"game_back", 1}, {"ziggurate", 2},
                                                  {"main_menu", 3}, {"interface", 4}, {"popup", 5},
                                                  {"Game", 6},      {"", 6}};
    for (const auto& [name, layer] : layers) EXPECT_EQ(kiln::vtaEmitterLayer(name), layer) << name;
    const std::pair<const char*, int> directions[] = {{"3d_front_look", 1},
                                                      {"3d_front_look_mirrored", 2},
                                                      {"3d_top_look", 3},
                                                      {"3d_top_look_mirrored", 4},
                                                      {"sideways", 1}};
    for (const auto& [name, direction] : directions) EXPECT_EQ(kiln::vtaEmitterDirection(name), direction) << name;
}

// One row of the frame table: the sheet's parameters, a time in seconds, and the frame and texture
// offsets expected for them.
struct FrameCase {
    const char* what;
    int count, inRow, fps, startIndex, loopOffset;
    float t2;
    // The expected frame after the start index and the loop fold have been applied, so it is the
    // index on the sheet and not the running count.
    int frame;
    float u, v;
};

// The running frame is the whole part of t2 × FPS plus the start index. The offsets then follow
// from the frame: u is the column (frame mod frames in a row) × 0.25 and v is the row (frame /
// frames in a row) × 0.5. Frame 5 with 4 in a row is column 1 of row 1, hence (0.25, 0.5). With no
// loop offset, t2 = 1.25 counts to 12 and folds to 12 mod 8 = 4.
TEST(VTASpriteFrames, FrameSelectionLoopingAndOffsets) {
    // Frame size 0.25 x 0.5 throughout.
    const FrameCase cases[] = {
        // 8 frames, 4 in a row, 10 FPS, loop offset 2: at t2 = 0.95 the frame
        // is 9, folded to 2 + (9 - 2) mod 6 = 3, at offsets (0.75, 0).
        {"the loop folds past the end", 8, 4, 10, 0, 2, 0.95f, 3, 0.75f, 0.0f},
        {"before the loop the frames count up", 8, 4, 10, 0, 2, 0.55f, 5, 0.25f, 0.5f},
        {"at the loop offset nothing folds", 8, 4, 10, 0, 2, 0.2f, 2, 0.5f, 0.0f},
        {"the start index shifts every frame", 8, 4, 10, 3, 0, 0.1f, 4, 0.0f, 0.5f},
        {"with fewer than two looping frames the last one holds", 8, 4, 10, 0, 7, 2.0f, 7, 0.75f, 0.5f},
        {"without a loop offset the whole sheet loops", 8, 4, 10, 0, 0, 1.25f, 4, 0.0f, 0.5f},
        {"a row of no frames counts as one frame a row", 8, 0, 10, 0, 0, 0.35f, 3, 0.0f, 1.5f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The numbers go in as strings through the factory, so each case covers the parsing of its
        // keys as well as the arithmetic.
        const auto sprite = made<kiln::VTASpecialObjectSprite>({{"type", "sprite"},
                                                                {"framesCount", std::to_string(c.count)},
                                                                {"framesInRow", std::to_string(c.inRow)},
                                                                {"frameWidth", "0.25"},
                                                                {"frameHeight", "0.5"},
                                                                {"FPS", std::to_string(c.fps)},
                                                                {"frameStartIndex", std::to_string(c.startIndex)},
                                                                {"frameLoopOffset", std::to_string(c.loopOffset)}});
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->frameAt(c.t2), c.frame);
        // No case expects -1, so an offset that offsetsAt failed to write would show up as a
        // mismatch.
        float u = -1, v = -1;
        sprite->offsetsAt(c.t2, u, v);
        EXPECT_FLOAT_EQ(u, c.u);
        EXPECT_FLOAT_EQ(v, c.v);
    }
    // Times a sheet cannot count stay on a frame of the sheet.
    const auto sprite = made<kiln::VTASpecialObjectSprite>({{"type", "sprite"}, {"framesCount", "4"}, {"FPS", "0"}});
    ASSERT_TRUE(sprite);
    // Only the range is checked, not which frame comes out. In C++ converting NaN or a float too
    // large for an int is undefined, so frameAt must not rely on a bare cast for such times.
    for (float t : {0.0f, 1e30f, NAN}) {
        const int frame = sprite->frameAt(t);
        EXPECT_TRUE(frame >= 0 && frame < 4) << t;
    }
}

// The quaternion of a turn by `degrees` about z.
void zTurn(float* channels, float degrees) {
    // A quaternion holds half the angle, and degrees × pi / 360 is that half in radians. For 90
    // degrees it is about 0.785, so z and w both come out near 0.7071.
    const float half = degrees * 3.14159265f / 360.0f;
    // Channels 7 to 10 hold the quaternion in the order x, y, z, w. The other channels are left as
    // the caller set them.
    channels[7] = 0;
    channels[8] = 0;
    channels[9] = std::sin(half);
    channels[10] = std::cos(half);
}

// Covers how a tag places its scene: the pivot in channels 0 to 2 goes through the world matrix,
// and the rotation from channels 7 to 10 has its rows scaled.
TEST(VTATagMatrix, PivotRotationAndScaledRows) {
    kiln::VTASpecialObjectTag tag({{"type", "vta"}, {"scale", "0.5"}});
    float c[11] = {1, 2, 3, 1, 2, 3, 4, 0, 0, 0, 1};
    zTurn(c, 90);
    kiln::Matrix4 world = kiln::Matrix4::identity();
    // Translation sits in row 3 of the matrix, so this moves the pivot's x from 1 to 11.
    world.at(3, 0) = 10;
    // k = 0.5 × size 2 = 1: rows scaled by channels 4-6.
    const kiln::Matrix4 m = tag.matrixFor(world, 2.0f, c);
    // The quarter turn makes the unscaled rows (0, -1, 0), (1, 0, 0) and (0, 0, 1); channels 4 to
    // 6 then multiply them by 2, 3 and 4. The last row is the pivot (1, 2, 3) after the world's
    // shift of 10 in x.
    const float expected[16] = {0, -2, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0, 11, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected[i], 1e-5) << i;

    // The pivot is divided by w.
    world.at(3, 3) = 2;
    // The pivot's w is now 2, so x becomes 11 / 2 = 5.5 and y becomes 2 / 2 = 1.
    const kiln::Matrix4 halved = tag.matrixFor(world, 2.0f, c);
    EXPECT_NEAR(halved.at(3, 0), 5.5f, 1e-5);
    EXPECT_NEAR(halved.at(3, 1), 1.0f, 1e-5);

    // A zero quaternion gives no rotation, and a w of 0 puts the tag at the origin.
    float flat[11] = {1, 2, 3, 1, 1, 1, 1, 0, 0, 0, 0};
    // With its last column left at zero, this matrix gives every pivot a w of 0, the case where a
    // division would be by zero. The pivot (1, 2, 3) must then vanish from the result, leaving the
    // identity because k and the three scales are all 1.
    kiln::Matrix4 projecting{};
    projecting.at(0, 0) = projecting.at(1, 1) = projecting.at(2, 2) = 1;
    const kiln::Matrix4 z = tag.matrixFor(projecting, 2.0f, flat);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(z.m[i], identity[i], 1e-6) << i;
}

// Each element starts as its index plus one, so a factor on the wrong row shows. Element 5 goes
// from 6 to 18, while row 3, which holds the translation, must stay as it was.
TEST(VTATagMatrix, ScaleMatrixRowsScalesTheFirstThreeRows) {
    kiln::Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
    kiln::scaleMatrixRows(m, 2, 3, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], static_cast<float>(i + 1) * (i < 4 ? 2 : i < 8 ? 3 : i < 12 ? 4 : 1));
}

// Both ends of the window are inclusive: times 1.0 and 3.0 are still active. A finish time before
// the start, such as 0.5 against a start of 1, sets no end at all, just like -1.
TEST(VTAEmitterWindow, StartAndFinishTimes) {
    // startTime 1 with finishTime -1 starts at 1 and never stops on time;
    // with finishTime 3 it is no longer driven after 3.
    const struct {
        const char* finish;
        float t2;
        bool active;
    } cases[] = {{"-1", 0.99f, false}, {"-1", 1.0f, true},  {"-1", 500.0f, true},
                 {"3", 3.0f, true},    {"3", 3.01f, false}, {"0.5", 9.0f, true}};
    for (const auto& c : cases) {
        kiln::VTASpecialObjectEmitter e({{"type", "emitter"}, {"startTime", "1"}, {"finishTime", c.finish}});
        EXPECT_EQ(e.activeAt(c.t2), c.active) << "finish " << c.finish << " at " << c.t2;
    }
}

// The driver lambda captures nothing, so it records into this vector at namespace scope. The test
// clears it first, as the contents would outlive a repeated run.
std::vector<kiln::VTAEmitterDrive> g_drives;

// Follows the values from draw's arguments and channels into the record the driver receives, and
// checks that a draw outside the window never reaches it.
TEST(VTAEmitterWindow, DrawHandsThePivotSizeRotationAndInstanceToTheDriver) {
    g_drives.clear();
    kiln::VTASpecialObjectEmitter e({{"type", "emitter"}, {"startTime", "1"}, {"finishTime", "3"}});
    // The pivot is (1, 2, 3), channel 4 is a scale of 0.5 and the last four are the rotation. With
    // the world's shift of 5 in y the position becomes (1, 7, 3), and size 4 × 0.5 gives a
    // sizeScale of 2.
    float c[11] = {1, 2, 3, 1, 0.5f, 1, 1, 0.1f, 0.2f, 0.3f, 0.9f};
    kiln::Matrix4 world = kiln::Matrix4::identity();
    world.at(3, 1) = 5;
    // Without a driver nothing happens.
    e.draw("torch_1", world, 4.0f, 0, 2.0f, 1, 17, c, nullptr, 0);
    kiln::setVTAEmitterDriver([](const kiln::VTAEmitterDrive& d) { g_drives.push_back(d); });
    e.draw("torch_1", world, 4.0f, 0, 2.0f, 1, 17, c, nullptr, 0);
    e.draw("torch_1", world, 4.0f, 0, 0.5f, 1, 17, c, nullptr, 0);  // before the start
    // The driver is global, so it is taken out before the first ASSERT; a failing ASSERT returns
    // at once and would leave it installed for later tests.
    kiln::setVTAEmitterDriver(nullptr);
    // Three draws leave one record: the first had no driver and the last came at 0.5, before the
    // start time of 1.
    ASSERT_EQ(g_drives.size(), 1u);
    const kiln::VTAEmitterDrive& d = g_drives[0];
    EXPECT_FLOAT_EQ(d.time2, 2.0f);
    EXPECT_EQ(d.position, (kiln::Vector3{1, 7, 3}));
    EXPECT_FLOAT_EQ(d.sizeScale, 2.0f);
    EXPECT_FLOAT_EQ(d.rotation[0], 0.1f);
    EXPECT_FLOAT_EQ(d.rotation[3], 0.9f);
    EXPECT_EQ(d.objectName, "torch_1");
    EXPECT_EQ(d.instance, "17");
}

// Scenes and special objects through the resource lists.
class VTASpecialResources : public vtatest::VtaFixture {
protected:
    // Missing ids are reported once each and that memory outlasts a single test, so it is reset
    // here to keep the counts of logged lines independent of test order.
    void SetUp() override {
        VtaFixture::SetUp();
        kiln::resetVTAMissingReports();
    }
    // Writes a described scene into the scratch folder for a resource list to name. The length is
    // passed explicitly because the bytes are binary and may contain zeros. A bad description
    // records a test failure and leaves an empty file.
    void writeScene(const std::string& file, const std::string& description) {
        const std::vector<uint8_t> bytes = vtatest::sceneBytes(description);
        testsupport::writeFile(dir.file(file),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

// A flat textured square whose texture coordinates run 0..0.25 by 0..0.5.
const char* const kSquare = "  texture 1 tex\n  quad 0 0 0 10 10 0 0 0.25 0.5\n";

// Compares a sprite carrier with a plain object of the same square, vertex by vertex, so the
// expected coordinates come from the plain one and not from fixed numbers.
TEST_F(VTASpecialResources, ASpriteCarrierShiftsItsTextureCoordinatesByTheFrame) {
    loadList(R"(<resource id="sheet" type="special_object"><params type="sprite" framesCount="8" framesInRow="4"
                  frameWidth="0.25" frameHeight="0.5" FPS="10" frameLoopOffset="2" /></resource>)");
    const vtatest::ModelPtr plain = vtatest::modelOf(std::string("length 2\nobject plain\n") + kSquare);
    const vtatest::ModelPtr sheet =
        vtatest::modelOf(std::string("length 2\nobject sheet_carrier\n  property sprite = sheet\n") + kSquare);
    ASSERT_TRUE(plain && sheet);
    kiln::VTAObject& p = *plain->objects()[0];
    kiln::VTAObject& s = *sheet->objects()[0];
    ASSERT_TRUE(s.sprite);
    // The carrier's column count is used for both arrays, which holds only while the two objects
    // share one vertex layout.
    const size_t columns = static_cast<size_t>(s.columnCount());
    // Vertices are interleaved: columns 6 and 7 are u and v, and column 0 is the x position.
    const auto uvAt = [&](kiln::VTAObject& o, size_t vertex, size_t column) {
        return o.vertexArray()[vertex * columns + column];
    };
    // Frame 3 at t2 = 0.95: (0.75, 0); frame 5 at 0.55: (0.25, 0.5). The
    // object time stays put: a new frame alone updates the vertices.
    const struct { float t2, du, dv; } steps[] = {{0.95f, 0.75f, 0.0f}, {0.55f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    p.updateVertices(0, 0);
    // The shift is measured from the original coordinates each time and must not build up. The
    // last step at t2 = 0 shows this: after two shifted frames the square is back where it
    // started.
    for (const auto& step : steps) {
        s.updateVertices(0, step.t2);
        EXPECT_FLOAT_EQ(s.spriteU, step.du);
        EXPECT_FLOAT_EQ(s.spriteV, step.dv);
        for (size_t v = 0; v < static_cast<size_t>(s.record().vertexCount); ++v) {
            EXPECT_NEAR(uvAt(s, v, 6), uvAt(p, v, 6) + step.du, 1e-6) << "t2 " << step.t2 << " vertex " << v;
            EXPECT_NEAR(uvAt(s, v, 7), uvAt(p, v, 7) + step.dv, 1e-6) << "t2 " << step.t2 << " vertex " << v;
            EXPECT_FLOAT_EQ(uvAt(s, v, 0), uvAt(p, v, 0)) << "positions are not moved";
        }
    }
}

// Covers three lookups that fail in different ways: the sprite named by a property, the special
// object found by the object's own name, and the scene a tag asks for.
TEST_F(VTASpecialResources, UnknownIdsAreLoggedOnceAndSkipped) {
    const vtatest::ModelPtr model =
        vtatest::modelOf(std::string("length 2\nobject lost\n  property sprite = nosuch\n") +
                         "  property special_object = true\n" + kSquare);
    ASSERT_TRUE(model);
    kiln::VTAObject& o = *model->objects()[0];
    kiln::VTASpecialObjectTag tag({{"type", "vta"}, {"vta_id", "vta_nosuch"}});
    // Capture starts after the model is built, so the lines counted below come from the updates,
    // the draws and the tag's lookups in the loop.
    testsupport::CapturedOutput out;
    // Three rounds repeat every failed lookup, which is what makes a count of one meaningful.
    for (int i = 0; i < 3; ++i) {
        o.updateVertices(static_cast<float>(i) * 0.1f, 1.0f);
        o.drawWith(kiln::Matrix4::identity(), 0, 1.0f, 0xFFFFFFFFu);
        EXPECT_EQ(tag.model(), nullptr);
    }
    EXPECT_EQ(out.count("No special object 'nosuch'"), 1) << out.text();
    EXPECT_EQ(out.count("No special object 'lost'"), 1) << out.text();
    EXPECT_EQ(out.count("No VTA scene 'vta_nosuch'"), 1) << out.text();
    EXPECT_FLOAT_EQ(o.spriteU, 0.0f);
    EXPECT_TRUE(geometry.draws.empty()) << "a special object draws no mesh";
}

// Runs the whole chain: an object's name leads to a special object, that leads to a scene by its
// id, and the scene is drawn at the object's pivot.
TEST_F(VTASpecialResources, ATagDrawsItsSceneAtThePivotAndSetsTheAlphaTest) {
    writeScene("flag.vta", std::string("length 2\nobject cloth\n") + kSquare);
    // Channels 4 to 6 keep the scale at 1 and channel 10 sets the quaternion's w to 1, so the
    // carrier adds no turn or stretch and its pivot alone decides the place.
    writeScene("pole.vta",
               "length 2\nobject flag_07\n  property special_object = true\n"
               "  property tag_object = TRUE\n  pivot 100 50 0\n  channel 4 0:1\n  channel 5 0:1\n"
               "  channel 6 0:1\n  channel 10 0:1\n");
    // The generator is seeded, read twice and seeded again, so loading meets the same two numbers.
    // Phase takes the first and speed the second; another random call during loading before them
    // would break the match.
    kiln::seedRandom(7);
    const float first = static_cast<float>(kiln::randomInt()), second = static_cast<float>(kiln::randomInt());
    kiln::seedRandom(7);
    loadList(R"(<resource id="flag" type="special_object"><params type="vta" vta_id="vta_flag" alphatest="true"
                  rnd_anim_phase="2" rnd_anim_speed="0.5" /></resource>
                <resource id="vta_flag" type="vta"><params file="flag.vta" /></resource>
                <resource id="vta_pole" type="vta"><params file="pole.vta" /></resource>)");
    auto& manager = kiln::ResourceManager::getInstance();
    auto* pole = dynamic_cast<kiln::VTAResource*>(manager.getResource("vta_pole"));
    auto* special = dynamic_cast<kiln::SpecialObjectResource*>(manager.getResource("flag"));
    ASSERT_TRUE(pole && pole->model() && special);
    // "flag_07" finds the resource "flag" without its trailing digits and underscore.
    kiln::VTAObject& carrier = *pole->model()->objects()[0];
    // The carrier points at the very object the resource holds, not at a copy of its own.
    ASSERT_EQ(carrier.tagObject, special->specialObject());
    EXPECT_FLOAT_EQ(carrier.randomPhase, first * 2.0f / 32767.0f);
    // A random number from 0 to 32767 gives a speed from 0.5 to 1.5, which is 1 give or take
    // rnd_anim_speed. The phase above runs from 0 to rnd_anim_phase in the same way.
    EXPECT_FLOAT_EQ(carrier.randomSpeed, second * 0.5f * 2.0f / 32767.0f + 0.5f);

    kiln::VTAScene scene(pole->model(), 0);
    scene.drawNow(kiln::Matrix4::identity(), 0.5f, 0.5f, false, 0xFFFFFFFFu);
    ASSERT_EQ(geometry.draws.size(), 1u) << "the tagged scene's one object";
    EXPECT_FLOAT_EQ(geometry.draws[0].world.at(3, 0), 100.0f);
    EXPECT_FLOAT_EQ(geometry.draws[0].world.at(3, 1), 50.0f);
    // The tagged model tests alpha against 128 on every object.
    auto* flag = dynamic_cast<kiln::VTAResource*>(manager.getResource("vta_flag"));
    // The alpha reference is read from the model the manager holds, so it is a lasting setting of
    // that scene's objects and not something passed with one draw.
    ASSERT_TRUE(flag && flag->model());
    for (const kiln::VTAObject* o : flag->model()->objects())
        EXPECT_EQ(o->attributes()[kiln::kAttrAlphaRef].value, 128);
}

}  // namespace
