// The particle layer: the manager's table and names, play states, copies,
// the emitter layers, VTA emitters and tweens.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/app/Random.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "tests/platform/particles/ParticleFixtures.h"

namespace {

using namespace particletest;

struct LayerFixture : ::testing::Test {
    EngineReset reset;
    kiln::MP_Manager manager;
    LayerFixture() { manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true); }
    ~LayerFixture() override {
        kiln::forgetEmitterLayers();
        manager.destroy();
    }
    void load(const std::vector<particles::EmitterDesc>& emitters) {
        bytes = file(emitters);
        ASSERT_NE(manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0), 0);
        manager.refreshAtlases();
        manager.closeFiles();
        manager.stopAll();
    }
    kiln::MP_Emitter* start(const char* name, int layer = 0) {
        kiln::MP_Emitter* source = manager.findEmitter(name);
        if (!source) return nullptr;
        kiln::MP_Emitter* e = manager.getEmitter(manager.duplicateEmitter(source->id, layer));
        e->setState(1);
        return e;
    }
    std::vector<uint8_t> bytes;
};

using ParticleManager = LayerFixture;
using EmitterLayers = LayerFixture;

TEST_F(ParticleManager, LoadsEveryEmitterOfEveryFolderStoppedAndFindsThemByName) {
    load({emitter("a"), emitter("b", "fx"), emitter("c", "fx/deep"), emitter("a", "other")});
    EXPECT_EQ(manager.emitterCount(), 4);
    EXPECT_EQ(manager.atlasCount(), 1);
    kiln::MP_Emitter* a = manager.findEmitter("a");
    ASSERT_NE(a, nullptr);
    // Sub-folders are loaded before a folder's own emitters: fx/b, fx/deep/c,
    // other/a, then the root's a; the first "a" added wins.
    EXPECT_EQ(a->id, manager.nextId(manager.nextId(manager.firstId())));
    for (const char* name : {"b", "c"}) {
        kiln::MP_Emitter* e = manager.findEmitter(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->state, 0) << "sources are stopped";
        EXPECT_EQ(e->atlasReady, 1) << "static atlases";
        EXPECT_EQ(e->layer, 0);
    }
    EXPECT_EQ(manager.findEmitter("A"), nullptr) << "names match exactly";
    EXPECT_EQ(manager.getEmitter(-1), nullptr);
    EXPECT_EQ(manager.getEmitter(manager.tableSize()), nullptr);

    const char junk[32] = "not a particle file";
    EXPECT_EQ(manager.loadEmittersFromMemory(junk, 0), 0);
    EXPECT_EQ(manager.emitterCount(), 4);
}

// The game's manager is made at its first use, which may come before the
// kit's first call; an exit() mid-run (a library that gives up on a lost
// display, a start that finds no screen) then releases its emitters from its
// static destructor. The child starts afresh, so that the manager is made
// first as in the game, and ends by exit() with the emitters loaded.
TEST(ParticleManagerDeathTest, ReleasesItsEmittersWhenTheProgramExitsMidRun) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kiln::MP_Manager& manager = kiln::MP_Manager::getInstance();
            manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
            const std::vector<uint8_t> bytes = file({emitter("a"), emitter("b", "fx")});
            if (manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0) == 0) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ParticleManager, DuplicatingIntoAnEmptyTableGrowsItTenAtATime) {
    // The engine already holds ids 1 to 24; the manager holds only id 1.
    std::vector<particles::EmitterDesc> list;
    for (int i = 1; i <= 24; ++i) list.push_back(emitter("e" + std::to_string(i)));
    bytes = file(list);
    const HM_FILE f = open(bytes);
    HM_EMITTER first = 0;
    for (int i = 1; i <= 24; ++i) {
        const HM_EMITTER id = Magic_LoadEmitter(f, ("e" + std::to_string(i)).c_str());
        if (i == 1) first = id;
    }
    manager.addEmitter(new kiln::MP_Emitter(&manager, first, 0));
    EXPECT_EQ(manager.tableSize(), 10);
    const HM_EMITTER copy = manager.duplicateEmitter(first, 3);
    EXPECT_EQ(copy, 25);
    EXPECT_EQ(manager.tableSize(), 30);
    EXPECT_EQ(manager.getEmitter(copy)->layer, 3);
    EXPECT_EQ(manager.duplicateEmitter(7, 0), 0) << "the engine's id 7 is not the manager's";

    EXPECT_EQ(manager.deleteEmitter(copy), -1);
    EXPECT_EQ(manager.deleteEmitter(copy), -2);
    EXPECT_EQ(manager.getEmitter(copy), nullptr);
    EXPECT_EQ(Magic_GetEmitterName(copy), nullptr) << "its engine emitter is unloaded";
    EXPECT_EQ(manager.duplicateEmitter(first, 0), copy) << "the freed id is reused";
}

TEST_F(ParticleManager, PlayingOnceThenStoppedLeavesTheEngineRunningUntilTheLayerDeletesIt) {
    load({emitter("a")});
    kiln::MP_Emitter* e = start("a");
    e->update(30);
    const int particles = Magic_GetParticleCount(e->id);
    ASSERT_GT(particles, 0);
    // "An emitter set to state 2 and then to 0 is marked stopped without the
    // kit stopping it; the layer deletes it at its next update."
    kiln::addEmitterToLayer(0, e);  // state 2: play once
    EXPECT_EQ(e->state, 2);
    EXPECT_TRUE(Magic_IsInterrupt(e->id));
    e->setState(0);
    EXPECT_EQ(e->state, 0);
    EXPECT_EQ(Magic_GetParticleCount(e->id), particles) << "not stopped in the engine";
    const int before = manager.emitterCount();
    kiln::updateEmitterLayer(0, 0.016f);
    EXPECT_EQ(manager.emitterCount(), before - 1);
    EXPECT_TRUE(kiln::emitterLayer(0).empty());

    // From playing, 0 stops the engine's emitter; 1 clears an interrupt.
    kiln::MP_Emitter* f = start("a");
    f->update(30);
    f->setState(2);
    f->setState(1);
    EXPECT_FALSE(Magic_IsInterrupt(f->id));
    f->setState(0);
    EXPECT_EQ(Magic_GetParticleCount(f->id), 0);

    // Played once to its end, then asked to play again (the pointer sparks
    // when the pointer rests and moves again): it starts over.
    f->setState(2);
    for (int i = 0; i < 100 && f->state != 0; ++i) f->update(10);
    ASSERT_EQ(f->state, 0);
    f->setState(1);
    f->update(10);
    EXPECT_EQ(f->state, 1);
    EXPECT_GT(Magic_GetParticleCount(f->id), 0);
}

TEST_F(EmitterLayers, PlayOnceEmittersFinishTheirCycleAndAreDeleted) {
    load({emitter("a")});
    kiln::MP_Emitter* e = start("a", 4);
    const HM_EMITTER id = e->id;
    kiln::updateEmitterLayer(4, 0.5f);  // not in the layer yet: nothing
    EXPECT_EQ(kiln::addEmitterToLayer(4, e), e);
    EXPECT_EQ(kiln::addEmitterToLayer(4, nullptr), nullptr);
    EXPECT_EQ(e->state, 2);
    int frames = 0;
    while (!kiln::emitterLayer(4).empty() && frames < 100) {
        kiln::updateEmitterLayer(kiln::kAllEmitterLayers, 0.01f);
        ++frames;
    }
    EXPECT_LT(frames, 20) << "a 100 ms cycle and 25 ms lives";
    EXPECT_EQ(manager.getEmitter(id), nullptr);

    // Clearing deletes whatever is still playing.
    kiln::addEmitterToLayer(2, start("a"));
    kiln::addEmitterToLayer(5, start("a"));
    const int before = manager.emitterCount();
    kiln::clearEmitterLayer(kiln::kAllEmitterLayers);
    EXPECT_EQ(manager.emitterCount(), before - 2);
}

TEST_F(EmitterLayers, CopiesOfIntervalOneEmittersShareOneSnapshotPerKind) {
    auto warm = emitter("warm");
    warm.interval1 = 40;
    warm.lifeMin = warm.lifeMax = 1000;
    load({warm});
    kiln::MP_Emitter* a = start("warm");
    kiln::MP_Emitter* b = start("warm");
    EXPECT_EQ(manager.copyCount(), 1);
    ASSERT_NE(a->copy, nullptr);
    EXPECT_EQ(a->copy, b->copy);
    EXPECT_FALSE(a->copy->file.empty());
    a->update(10);
    b->update(10);
    EXPECT_EQ(Magic_GetParticleCount(a->id), Magic_GetParticleCount(b->id)) << "both start at interval 1";
    EXPECT_GE(Magic_GetParticleCount(a->id), 4);
}

// A new snapshot reseeds the game's generator from the timer, except under
// the seed override, where a seeded round keeps its sequence.
TEST(EmitterCopies, ANewSnapshotReseedsFromTheTimerUnlessTheSeedIsOverridden) {
    auto warm = emitter("warm");
    warm.interval1 = 40;
    const auto bytes = file({warm});
    for (const bool overridden : {true, false}) {
        EngineReset reset;
        kiln::MP_Manager manager;
        manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, false);
        if (overridden) kiln::setRandomSeedOverride(5);
        kiln::seedRandom(123456789u);
        const uint32_t before = kiln::Timer::getInstance().getElapsedMs();
        manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0);
        manager.stopAll();
        static_cast<void>(manager.duplicateEmitter(manager.findEmitter("warm")->id, 0));
        const uint32_t after = kiln::Timer::getInstance().getElapsedMs();
        kiln::clearRandomSeedOverride();
        ASSERT_EQ(manager.copyCount(), 1) << overridden;
        const uint32_t state = kiln::processRandom().state();
        if (overridden) {
            EXPECT_EQ(state, 123456789u);
        } else {
            EXPECT_GE(state, before);
            EXPECT_LE(state, after);
        }
        manager.destroy();
    }
}

TEST(EmitterCopies, AreCountedOutsideTheSharedModeAndGoWithTheirLastUser) {
    EngineReset reset;
    kiln::MP_Manager manager;
    manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, false);
    auto warm = emitter("warm");
    warm.interval1 = 40;
    const auto bytes = file({warm});
    manager.loadEmittersFromMemory(reinterpret_cast<const char*>(bytes.data()), 0);
    manager.stopAll();
    kiln::MP_Emitter* source = manager.findEmitter("warm");
    const HM_EMITTER a = manager.duplicateEmitter(source->id, 0);
    const HM_EMITTER b = manager.duplicateEmitter(source->id, 0);
    ASSERT_EQ(manager.copyCount(), 1);
    EXPECT_EQ(source->copy->refCount, 3);
    manager.deleteEmitter(a);
    manager.deleteEmitter(b);
    EXPECT_EQ(manager.copyCount(), 1);
    manager.deleteEmitter(source->id);
    EXPECT_EQ(manager.copyCount(), 0);
    manager.destroy();
}

TEST_F(EmitterLayers, VTAEmittersFollowTheirObjectAndFinishWhenItIsNoLongerDrawn) {
    load({emitter("sparkle")});
    kiln::setVTAEmitterLookup([](const std::string& object, kiln::VTAEmitterInfo& info) {
        if (object != "vta_emitter_test") return false;
        info.emitterName = "sparkle";
        info.layer = 6;
        info.scale = 2.0f;
        info.direction = 2;
        return true;
    });
    const MAGIC_DIRECTION none{0, 0, 0, 1};
    kiln::updateVTAEmitter(0.0f, 1, 2, 3, 1.0f, none, "vta_emitter_unknown", "0");
    EXPECT_EQ(kiln::vtaEmitterCount(), 0u);
    // "A VTA object drawn in frames 1 to 10 and not in frame 11: its emitter
    // leaves the VTA table in frame 11's draw and finishes its cycle in its layer."
    for (int frame = 1; frame <= 11; ++frame) {
        if (frame <= 10)
            kiln::updateVTAEmitter(0.01f * static_cast<float>(frame), 10, 20, 0, 1.5f, none, "vta_emitter_test", "1");
        kiln::releaseStaleVTAEmitters(kiln::kAllEmitterLayers);
        if (frame <= 10) {
            EXPECT_EQ(kiln::vtaEmitterCount(), 1u) << frame;
            EXPECT_TRUE(kiln::emitterLayer(6).empty()) << frame;
        }
        kiln::advanceEmitterFrame();
    }
    EXPECT_EQ(kiln::vtaEmitterCount(), 0u);
    ASSERT_EQ(kiln::emitterLayer(6).size(), 1u);
    kiln::MP_Emitter* e = kiln::emitterLayer(6)[0];
    EXPECT_EQ(e->state, 2);
    EXPECT_FLOAT_EQ(Magic_GetScale(e->id), 3.0f) << "entry scale x size";
    MAGIC_POSITION at{};
    Magic_GetEmitterPosition(e->id, &at);
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, 20);
}

TEST_F(EmitterLayers, TweensStartMoveAndHandOverOnTheirLayersClock) {
    load({emitter("trail")});
    kiln::updateEmitterTweens(1, 2.0f);  // the layer's clock to 2.0
    ASSERT_FLOAT_EQ(kiln::emitterTweenClock(1), 2.0f);
    kiln::TweenChannel x{1, 100, 200, 0}, y{0, 50, 0, 0}, z{}, scale{0, 1, 0, 0};
    // "A tween with delay 0.5 and duration 1.0 on a layer whose clock is 2.0:
    // its start time is 2.5; it starts at the first update whose clock is at
    // least 2.5, moves while the clock is in [2.5, 3.5], and goes to its layer
    // when the clock passes 3.5."
    kiln::addEmitterTweenByName(2, "game", 1, "trail", 0.5f, 1.0f, x, y, z, scale, 0);
    kiln::addEmitterTweenByName(2, "game", 1, "missing", 0.0f, 1.0f, x, y, z, scale, 0);
    ASSERT_EQ(kiln::emitterTweenCount(1), 1u);
    const int emitters = manager.emitterCount();
    kiln::updateEmitterTweens(1, 0.25f);  // clock 2.0: waiting
    kiln::updateEmitterTweens(1, 0.25f);  // clock 2.25: waiting
    kiln::updateEmitterTweens(1, 0.5f);   // clock 2.5: started
    kiln::MP_Emitter* e = manager.getEmitter(manager.nextId(manager.findEmitter("trail")->id));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->state, 1);
    kiln::updateEmitterTweens(1, 0.5f);  // clock 3.0: half way
    MAGIC_POSITION at{};
    Magic_GetEmitterPosition(e->id, &at);
    EXPECT_FLOAT_EQ(at.x, 150.0f);
    EXPECT_FLOAT_EQ(at.y, 50.0f);
    kiln::updateEmitterTweens(1, 0.5f);  // clock 3.5: still moving
    EXPECT_EQ(kiln::emitterTweenCount(1), 1u);
    kiln::updateEmitterTweens(1, 0.1f);  // clock 4.0: past the end
    EXPECT_EQ(kiln::emitterTweenCount(1), 0u);
    ASSERT_EQ(kiln::emitterLayer(1).size(), 1u);
    EXPECT_EQ(kiln::emitterLayer(1)[0], e);
    EXPECT_EQ(manager.emitterCount(), emitters);

    kiln::addEmitterTweenByName(2, "game", 1, "trail", 0.0f, 1.0f, x, y, z, scale, 0);
    kiln::flushEmitterTweens(kiln::kAllEmitterLayers);
    EXPECT_EQ(kiln::emitterTweenCount(1), 0u);
    EXPECT_EQ(kiln::emitterLayer(1).size(), 2u);
    EXPECT_FLOAT_EQ(kiln::emitterTweenClock(1), 0.0f);
}

TEST(EmitterDirections, KindsAreTurnsAboutX) {
    struct Case {
        int kind;
        float x, w;
    };
    // "Direction kind 3 gives the quaternion (0.7068, 0, 0, 0.7074)."
    for (const Case& c : {Case{1, 0.99999968f, 0.00079633f}, Case{2, 0, 1}, Case{3, 0.7068f, 0.7074f},
                          Case{4, -0.7068f, 0.7074f}, Case{9, 0, 1}}) {
        const MAGIC_DIRECTION q = kiln::makeEmitterDirection(c.kind);
        EXPECT_NEAR(q.x, c.x, 1e-4) << c.kind;
        EXPECT_EQ(q.y, 0) << c.kind;
        EXPECT_EQ(q.z, 0) << c.kind;
        EXPECT_NEAR(q.w, c.w, 1e-4) << c.kind;
    }
}

}  // namespace
