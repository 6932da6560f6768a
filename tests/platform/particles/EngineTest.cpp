// The particle engine behind the Magic_* functions: its file reader, names
// and folders, ids, the play cycle, interval 1 snapshots, determinism and the
// particle lists it hands out.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/particles/ParticleFixtures.h"

namespace {

using namespace particletest;

std::vector<std::string> listFolder(HM_FILE f, int mode) {
    std::vector<std::string> names;
    // The record carries the search from one call to the next, so the same one must be passed
    // throughout. The type is read before each further step overwrites it, and a null name ends
    // the walk.
    MAGIC_FIND_DATA find{};
    for (const char* n = Magic_FindFirst(f, &find, mode); n; n = Magic_FindNext(f, &find))
        names.push_back(std::string(find.type == MAGIC_FOLDER ? "folder " : "emitter ") + n);
    return names;
}

TEST(ParticleEngine, FoldersAndEmittersAreFoundAndLoadedByName) {
    EngineReset reset;
    // Folders come from the emitters' paths alone: "fx/hot" yields fx in the root and hot inside
    // it. The root emitters stand apart in the file to show that a listing puts folders first and
    // then keeps file order.
    const auto bytes = file({emitter("root_a"), emitter("spark", "fx/hot"), emitter("smoke", "fx"), emitter("root_b")});
    const HM_FILE f = open(bytes);
    ASSERT_NE(f, 0);
    EXPECT_EQ(listFolder(f, MAGIC_FOLDER_MODE | MAGIC_EMITTER_MODE),
              (std::vector<std::string>{"folder fx", "emitter root_a", "emitter root_b"}));
    // Names are looked up in the current folder only, without searching below it. 0 means failure,
    // so no valid emitter has that id.
    EXPECT_EQ(Magic_LoadEmitter(f, "spark"), 0) << "not in the current folder";
    ASSERT_EQ(Magic_SetCurrentFolder(f, "fx"), MAGIC_SUCCESS);
    EXPECT_EQ(listFolder(f, 3), (std::vector<std::string>{"folder hot", "emitter smoke"}));
    ASSERT_EQ(Magic_SetCurrentFolder(f, "hot"), MAGIC_SUCCESS);
    const HM_EMITTER spark = Magic_LoadEmitter(f, "spark");
    ASSERT_NE(spark, 0);
    EXPECT_STREQ(Magic_GetEmitterName(spark), "spark");
    // Each ".." climbs one folder, so two are needed to get from fx/hot back to the root.
    Magic_SetCurrentFolder(f, "..");
    Magic_SetCurrentFolder(f, "..");
    EXPECT_EQ(listFolder(f, MAGIC_EMITTER_MODE), (std::vector<std::string>{"emitter root_a", "emitter root_b"}));
    EXPECT_EQ(Magic_SetCurrentFolder(f, "nowhere"), MAGIC_ERROR);
    EXPECT_EQ(Magic_GetStaticAtlasCount(f), 1);

    // Emitters outlive their file.
    Magic_CloseAllFiles();
    EXPECT_STREQ(Magic_GetEmitterName(spark), "spark");
    // The handle of a closed file finds nothing, whereas the emitter loaded from it still answers
    // above.
    EXPECT_EQ(Magic_FindFirst(f, nullptr, 3), nullptr);
}

TEST(ParticleEngine, MalformedFilesAreRefusedWhole) {
    EngineReset reset;
    const auto good = file({emitter("a")});
    // The undamaged file has to open first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_NE(open(good), 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Works on a copy and replaces a single byte. The length cases below patch just one byte of
    // the length field, so a fixture that grew past 255 bytes would change what they test.
    auto patched = [&](size_t at, uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    cases.push_back({"bad magic", patched(0, 'X')});
    cases.push_back({"unknown version", patched(4, 2)});
    cases.push_back({"length short of the records", patched(8, static_cast<uint8_t>(good.size() - 1))});
    cases.push_back({"length below the header", patched(8, 4)});
    cases.push_back({"no atlas", file({emitter("a")}, {})});
    auto badFrame = emitter("a");
    // Frames count from 0 and the atlas has two, so 2 is the first index past them. The atlas
    // index 1 below is likewise one past the only atlas.
    badFrame.frame = 2;
    cases.push_back({"frame out of range", file({badFrame})});
    auto badAtlas = emitter("a");
    badAtlas.atlas = 1;
    cases.push_back({"atlas out of range", file({badAtlas})});
    auto nan = emitter("a");
    // Comparisons with a NaN are false, so a plain check for too small or too large would let it
    // through.
    nan.rate = std::nanf("");
    cases.push_back({"not a number", file({nan})});
    auto endless = emitter("a");
    // The interval has to begin before the cycle ends, and a start equal to the duration is
    // already refused.
    endless.interval1 = endless.duration;
    cases.push_back({"interval 1 at the cycle's end", file({endless})});
    auto frameOutside = atlas();
    // The frame starts at 60 and is 8 wide, so it ends at 68, past the 64 wide picture.
    frameOutside.frames.push_back({60, 0, 8, 8});
    cases.push_back({"frame outside its picture", file({emitter("a")}, {frameOutside})});
    for (const Case& c : cases) EXPECT_EQ(open(c.bytes), 0) << c.what;
    EXPECT_EQ(Magic_OpenFileInMemory(nullptr), 0);

    // The size check a caller with a known size makes first.
    const char* image = reinterpret_cast<const char*>(good.data());
    // Magic_OpenFileInMemory gets a pointer and no size, so it can only go by the length written
    // in the image. This check compares that length with the bytes really there; one byte fewer
    // fails, and so do 15.
    EXPECT_TRUE(Magic_IsFileImageWithin(image, good.size()));
    EXPECT_FALSE(Magic_IsFileImageWithin(image, good.size() - 1));
    EXPECT_FALSE(Magic_IsFileImageWithin(image, 15));
}

TEST(ParticleEngine, DuplicatesShareTheKindAndFreedIdsAreReused) {
    EngineReset reset;
    const HM_FILE f = open(file({emitter("a"), emitter("b")}));
    const HM_EMITTER a = Magic_LoadEmitter(f, "a"), b = Magic_LoadEmitter(f, "b");
    const HM_EMITTER copy = Magic_DuplicateEmitter(a);
    EXPECT_EQ(std::set<int>({a, b, copy}).size(), 3u);
    // The emitter id names the kind and is shared by all copies, while the handles returned by
    // loading and duplicating are different for each emitter.
    EXPECT_EQ(Magic_GetEmitterID(copy), Magic_GetEmitterID(a));
    EXPECT_NE(Magic_GetEmitterID(b), Magic_GetEmitterID(a));
    EXPECT_STREQ(Magic_GetEmitterName(copy), "a");

    EXPECT_EQ(Magic_UnloadEmitter(b), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_GetEmitterName(b), nullptr);
    EXPECT_EQ(Magic_UnloadEmitter(b), MAGIC_ERROR);
    EXPECT_EQ(Magic_DuplicateEmitter(b), 0);
    // A handle kept after unloading may later mean another emitter: b, loaded as "b", is now a
    // copy of a.
    EXPECT_EQ(Magic_DuplicateEmitter(a), b) << "the freed id comes back";
}

TEST(ParticleEngine, LoopingOneCycleAndInterrupt) {
    EngineReset reset;
    auto once = emitter("once");
    once.loops = false;
    const HM_FILE f = open(file({emitter("loop"), once}));
    const HM_EMITTER loop = Magic_LoadEmitter(f, "loop"), single = Magic_LoadEmitter(f, "once");

    // One cycle: births up to 100 ms; the last particle, born at 100 ms, is
    // gone at the first update past its 25 ms of life.
    for (int t = 10; t <= 120; t += 10) EXPECT_TRUE(Magic_Update(single, 10)) << t;
    // At 120 ms the last particle is 20 ms old and still alive. The next update makes it 30 ms
    // old, past its 25, and with nothing left to show the emitter ends.
    EXPECT_GT(Magic_GetParticleCount(single), 0);
    EXPECT_FALSE(Magic_Update(single, 10)) << "ended at 130 ms";
    EXPECT_FALSE(Magic_InInterval(single));
    EXPECT_TRUE(Magic_Update(single, 10)) << "an ended emitter plays again from its start";
    // The restarted cycle is 10 ms old, and at 100 births per second that is one particle.
    EXPECT_EQ(Magic_GetParticleCount(single), 1);
    // Loop mode 2 makes every emitter loop; 0 ends even a looping one.
    Magic_Restart(single);
    // Mode 2 overrides the loops flag that was cleared in the file. A second of play is ten
    // cycles, far beyond the 130 ms after which this emitter ended before.
    Magic_SetLoopMode(single, 2);
    for (int t = 0; t < 1000; t += 10) ASSERT_TRUE(Magic_Update(single, 10)) << t;

    for (int t = 0; t < 1000; t += 10) ASSERT_TRUE(Magic_Update(loop, 10)) << t;
    EXPECT_GT(Magic_GetParticleCount(loop), 0);
    // Interrupted: the cycle under way finishes (no new cycle), then the emitter ends.
    Magic_SetInterrupt(loop, true);
    EXPECT_TRUE(Magic_IsInterrupt(loop));
    // The cap of 100 keeps the loop finite should the interrupt have no effect. The expected bound
    // is a cycle of 100 ms and a life of 25 ms, rounded up to 13 updates of 10 ms.
    int updates = 0;
    while (Magic_Update(loop, 10) && updates < 100) ++updates;
    EXPECT_LE(updates, 13) << "ends within a cycle and a life";
    EXPECT_EQ(Magic_GetParticleCount(loop), 0);

    // Stop empties the emitter; it plays again from its start.
    Magic_Restart(loop);
    Magic_SetInterrupt(loop, false);
    Magic_Update(loop, 20);
    // 20 ms at 100 births per second give two particles, so the 0 after the stop is a real change.
    EXPECT_EQ(Magic_GetParticleCount(loop), 2);
    Magic_Stop(loop);
    EXPECT_EQ(Magic_GetParticleCount(loop), 0);
}

TEST(ParticleEngine, IntervalOneSnapshotsRestartCopiesWhereTheFirstOneWas) {
    EngineReset reset;
    auto warm = emitter("warm");
    warm.interval1 = 50;
    // A life of a second is far longer than the 50 ms interval, so no particle dies on the way and
    // the count below is that of the births alone.
    warm.lifeMin = warm.lifeMax = 1000;
    const HM_FILE f = open(file({warm, emitter("cold")}));
    const HM_EMITTER a = Magic_LoadEmitter(f, "warm");
    EXPECT_TRUE(Magic_IsInterval1(a));
    EXPECT_FALSE(Magic_IsInterval1(Magic_LoadEmitter(f, "cold")));
    EXPECT_FALSE(Magic_InInterval(a)) << "before its interval";

    MAGIC_POSITION at{100, 0, 0};
    Magic_SetEmitterPosition(a, &at);
    ASSERT_EQ(Magic_EmitterToInterval1(a, 1.0f, "mp0"), MAGIC_SUCCESS);
    EXPECT_TRUE(Magic_InInterval(a));
    EXPECT_EQ(Magic_GetParticleCount(a), 5) << "50 ms of births at 100 per second";

    // A copy placed elsewhere restarts from the snapshot, carried to its position.
    const HM_EMITTER b = Magic_DuplicateEmitter(a);
    // Stopping empties the copy first, so the five particles counted below can come only from the
    // interval call.
    Magic_Stop(b);
    MAGIC_POSITION there{300, 0, 0};
    Magic_SetEmitterPosition(b, &there);
    ASSERT_EQ(Magic_EmitterToInterval1(b, 1.0f, "mp0"), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_GetParticleCount(b), 5);
    MAGIC_RENDERING list{};
    Magic_CreateFirstRenderedParticlesList(b, &list);
    MAGIC_PARTICLE_VERTEXES p{};
    // The call names neither emitter nor list. It reads on from the list created last, so a list
    // must be created first and read before another is made.
    Magic_GetNextParticleVertexes(&p);
    // Vertices 1 and 3 are opposite corners, and their midpoint is the particle's centre whatever
    // its size or turn. The snapshot was taken at x = 100, so 300 shows that it was moved to the
    // copy's position.
    EXPECT_NEAR((p.vertex1.x + p.vertex3.x) / 2, 300.0f, 0.01f);
}

// The positions one emitter shows after a second of play.
std::vector<float> play(uint32_t seed, bool randomMode) {
    // The reset comes before the seed so that each run starts from the same state. The wide ranges
    // of speed, life, spread and area below make differing random draws show up in the positions.
    Magic_Reset();
    Magic_SetRandomSeed(seed);
    auto e = emitter("e");
    e.speedMin = 10;
    e.speedMax = 90;
    e.spread = 180;
    e.lifeMin = 200;
    e.lifeMax = 900;
    e.areaX = e.areaY = 20;
    const HM_FILE f = open(file({e}));
    const HM_EMITTER src = Magic_LoadEmitter(f, "e");
    // The mode is set on the source before it is duplicated, so the copy that is played takes it
    // over.
    Magic_SetRandomMode(src, randomMode);
    const HM_EMITTER id = Magic_DuplicateEmitter(src);
    for (int i = 0; i < 100; ++i) Magic_Update(id, 10);
    std::vector<float> xs;
    MAGIC_RENDERING list{};
    Magic_CreateFirstRenderedParticlesList(id, &list);
    for (int i = 0; i < list.count; ++i) {
        MAGIC_PARTICLE_VERTEXES p{};
        Magic_GetNextParticleVertexes(&p);
        xs.push_back(p.vertex1.x);
        xs.push_back(p.vertex1.y);
    }
    return xs;
}

TEST(ParticleEngine, UpdatesAreDeterministicUnderAFixedSeed) {
    EngineReset reset;
    const auto first = play(7, true);
    // Two empty lists would compare equal and prove nothing, so the first run must have particles.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(play(7, true), first);
    EXPECT_NE(play(8, true), first) << "random mode draws from the engine's seed";
    // The seeds differ on purpose: with random mode off the seed must have no influence.
    EXPECT_EQ(play(8, false), play(9, false)) << "without random mode a kind always plays alike";
}

TEST(ParticleEngine, ParticleListsGiveAtlasIntensityAndQuadsInTheCallersSpace) {
    EngineReset reset;
    auto a = emitter("plain");
    auto b = emitter("bright");
    b.intense = true;
    b.frame = 1;
    // Start and end are the same for colour and size, so the values checked below do not depend on
    // the particle's age.
    b.colourStart = 0xFF204060;
    b.colourEnd = 0xFF204060;
    b.sizeStart = b.sizeEnd = 8;
    // Two files: the second file's atlas comes after the first's.
    ASSERT_NE(open(file({a})), 0);
    const HM_FILE f = open(file({b}, {atlas("first.png"), atlas("second.png")}));
    const HM_EMITTER id = Magic_LoadEmitter(f, "bright");
    MAGIC_POSITION at{50, 70, 3};
    Magic_SetEmitterPosition(id, &at);
    Magic_SetScale(id, 2.0f);
    // 10 ms at 100 births per second make exactly one particle.
    Magic_Update(id, 10);

    MAGIC_RENDERING list{};
    ASSERT_EQ(Magic_CreateFirstRenderedParticlesList(id, &list), MAGIC_SUCCESS);
    EXPECT_EQ(list.count, 1);
    // Texture ids run on through all open files: the one atlas of the first file has id 0, so
    // atlas 0 of the second file becomes 1.
    EXPECT_EQ(list.texture_id, 1) << "the first atlas of the second file";
    EXPECT_TRUE(list.intense);
    MAGIC_PARTICLE_VERTEXES p{};
    Magic_GetNextParticleVertexes(&p);
    EXPECT_EQ(p.color, 0xFF204060u);
    // A quad of edge 16 (size 8 x scale 2) around the emitter, on its z plane,
    // showing frame 1 (the right half of the 64 x 32 atlas).
    const MAGIC_VERTEX* corners[] = {&p.vertex1, &p.vertex2, &p.vertex3, &p.vertex4};
    for (const MAGIC_VERTEX* c : corners) {
        // Half an edge is 8 in both directions, so each corner lies 8 times the root of 2, about
        // 11.3, from the centre. Measuring the distance keeps the check independent of the quad's
        // rotation.
        EXPECT_NEAR(std::hypot(c->x - 50, c->y - 70), 8 * std::sqrt(2.0f), 1e-3);
        EXPECT_FLOAT_EQ(c->z, 3);
    }
    // Frame 1 starts at 32 of 64 pixels, which is u = 0.5, and reaches the right and bottom edges
    // at 1.
    EXPECT_FLOAT_EQ(p.vertex1.u, 0.5f);
    EXPECT_FLOAT_EQ(p.vertex3.u, 1.0f);
    EXPECT_FLOAT_EQ(p.vertex3.v, 1.0f);
    Magic_CreateNextRenderedParticlesList(&list);
    EXPECT_EQ(list.count, 0) << "one list per emitter";

    // The atlas changes: one create per static atlas, in order, with its file.
    std::vector<std::string> created;
    MAGIC_CHANGE_ATLAS change{};
    // Each call takes one change off the queue until it fails. The index must equal the number
    // already seen, which checks the order as well, and the file name is copied because the record
    // is used again.
    while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
        EXPECT_EQ(change.type, MAGIC_CHANGE_ATLAS_CREATE);
        EXPECT_EQ(change.index, static_cast<int>(created.size()));
        EXPECT_EQ(change.width, 64);
        created.push_back(change.file);
    }
    EXPECT_EQ(created, (std::vector<std::string>{"atlas.png", "first.png", "second.png"}));
}

TEST(ParticleEngine, DirectionAndPositionModeMoveTheParticles) {
    EngineReset reset;
    auto e = emitter("e");
    e.speedMin = e.speedMax = 100;
    e.spread = 0;
    e.dirX = 0;
    e.dirY = 0;
    e.dirZ = 1;  // into the screen until turned
    e.lifeMin = e.lifeMax = 1000;
    // Ten births per second is one every 100 ms, so the first particle appears just at the end of
    // the first update below.
    e.rate = 10;
    const HM_FILE f = open(file({e}));
    const HM_EMITTER id = Magic_LoadEmitter(f, "e");
    // A quarter turn about x takes +z to -y.
    const MAGIC_DIRECTION quarter{std::sin(0.785398f), 0, 0, std::cos(0.785398f)};
    // The quaternion is x, y, z, w and takes half the angle: 0.785398 is a quarter of pi, for a
    // turn of 90 degrees. It is set before the first birth, so the particle already leaves in the
    // turned direction.
    Magic_SetEmitterDirection(id, &quarter);
    Magic_Update(id, 100);  // born at 100 ms
    Magic_Update(id, 500);
    MAGIC_RENDERING list{};
    Magic_CreateFirstRenderedParticlesList(id, &list);
    ASSERT_GE(list.count, 1);
    MAGIC_PARTICLE_VERTEXES p{};
    // More particles are born during the 500 ms, but the first in the list is the oldest, which
    // has flown the whole half second.
    Magic_GetNextParticleVertexes(&p);
    const float cy = (p.vertex1.y + p.vertex3.y) / 2;
    EXPECT_NEAR(cy, -50.0f, 0.5f) << "half a second at 100 per second, upward";

    // Position mode 1 carries live particles along with the emitter.
    Magic_SetEmitterPositionMode(id, 1);
    // No update runs between the move and the new list, so the shift from x = 0 to 40 comes from
    // moving the emitter alone.
    MAGIC_POSITION moved{40, 0, 0};
    Magic_SetEmitterPosition(id, &moved);
    Magic_CreateFirstRenderedParticlesList(id, &list);
    Magic_GetNextParticleVertexes(&p);
    EXPECT_NEAR((p.vertex1.x + p.vertex3.x) / 2, 40.0f, 0.01f);
}

TEST(ParticleEngine, TextConvertsToUtf8) {
    EXPECT_STREQ(Magic_UTF16to8(u"C:\\tmp\\mp1"), "C:\\tmp\\mp1");
    // The three characters take two, three and four bytes. The last is a surrogate pair in UTF-16,
    // and its two halves must be joined into one sequence.
    EXPECT_STREQ(Magic_UTF16to8(u"\u00e9\u20ac\U0001F600"), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // Null gives an empty string and not null, so the result can be used without a check.
    EXPECT_STREQ(Magic_UTF16to8(nullptr), "");
}

}  // namespace
