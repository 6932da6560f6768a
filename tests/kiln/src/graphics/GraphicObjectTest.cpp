// Graphic objects and the deferred draw queue: reference counts, the live
// set, the order and state of deferred draws, and the screen scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"

namespace {

using kiln::GraphicObject;
using kiln::Matrix4;

struct Seen {
    int id;
    uint32_t color;
    float time;
    uint32_t tint;
    float z;  // translation of the matrix drawn with
};

struct Journal {
    std::vector<Seen> draws;
    std::vector<int> destroyed;
};

class Probe : public GraphicObject {
public:
    Probe(int id, Journal& journal) : id_(id), journal_(journal) {}
    void draw(const Matrix4& world) override {
        journal_.draws.push_back({id_, color, time, tintColor, world.m[14]});
        if (onDraw) onDraw();
    }
    void invalidate() override { ++invalidations; }
    int invalidations = 0;
    std::function<void()> onDraw;

private:
    ~Probe() override { journal_.destroyed.push_back(id_); }
    int id_;
    Journal& journal_;
};

Matrix4 at(float x, float y, float z) {
    return Matrix4::translation(x, y, z);
}

std::vector<int> order(const Journal& j) {
    std::vector<int> ids;
    for (const Seen& s : j.draws) ids.push_back(s.id);
    return ids;
}

class DrawQueueTest : public ::testing::Test {
protected:
    void TearDown() override {
        kiln::clearDrawQueue();
        EXPECT_EQ(kiln::drawQueueSize(), 0u);
    }
    Journal journal;
};

TEST_F(DrawQueueTest, DrawImmediatelyDrawsAtOnceWithoutAReference) {
    auto* p = new Probe(1, journal);
    p->drawImmediately = 1;
    p->enqueue(at(0, 0, 3));
    EXPECT_EQ(order(journal), std::vector<int>{1});
    EXPECT_EQ(p->getRefCount(), 1);
    EXPECT_EQ(kiln::drawQueueSize(), 0u);
    p->release();
    EXPECT_EQ(journal.destroyed, std::vector<int>{1});
}

TEST_F(DrawQueueTest, EachEntryDrawsWithTheStateItWasFiledWith) {
    auto* p = new Probe(1, journal);
    const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        p->color = colors[i];
        p->time = static_cast<float>(i);
        p->tintColor = 0x10u * static_cast<uint32_t>(i);
        p->enqueue(Matrix4::identity());
    }
    EXPECT_EQ(p->getRefCount(), 4);
    p->color = 0xFFFFFFFF;
    p->time = 9;
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(journal.draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(journal.draws[i].color, colors[i]) << i;
        EXPECT_EQ(journal.draws[i].time, static_cast<float>(i)) << i;
        EXPECT_EQ(journal.draws[i].tint, 0x10u * static_cast<uint32_t>(i)) << i;
    }
    EXPECT_EQ(p->getRefCount(), 1);
    EXPECT_EQ(kiln::drawQueueSize(), 0u);
    p->release();
}

TEST_F(DrawQueueTest, FartherAlongTheDirectionDrawsFirstAndTiesKeepFilingOrder) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 5; ++i) probes.push_back(new Probe(i, journal));
    Matrix4 noW = at(0, 0, 100);  // w = 0: key 0 whatever the translation
    noW.m[15] = 0;
    probes[0]->enqueue(at(0, 0, 5));   // key -5
    probes[1]->enqueue(at(0, 0, -5));  // key 5
    probes[2]->enqueue(noW);           // key 0
    probes[3]->enqueue(at(7, 0, 0));   // key 0, filed after 2
    probes[4]->enqueue(at(0, 0, 0));   // key 0
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(order(journal), (std::vector<int>{1, 2, 3, 4, 0}));

    // A camera looking along +x: the largest x first; w divides the point.
    journal.draws.clear();
    Matrix4 halved = at(8, 0, 0);
    halved.m[15] = 2;  // x' = 4
    probes[0]->enqueue(at(1, 0, 0));
    probes[1]->enqueue(halved);
    probes[2]->enqueue(at(6, 0, 0));
    kiln::flushDrawQueue(1, 0, 0);
    EXPECT_EQ(order(journal), (std::vector<int>{2, 1, 0}));
    for (Probe* p : probes) p->release();
}

TEST_F(DrawQueueTest, LongQueuesSortLikeAStableSortOnDepth) {
    // Enough entries for the merge passes, few depths so that ties abound.
    auto* p = new Probe(1, journal);
    std::vector<int> filed;
    std::vector<float> depth;
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        depth.push_back(static_cast<float>((seed >> 16) % 7));
        filed.push_back(i);
        p->time = static_cast<float>(i);
        p->enqueue(at(0, 0, depth.back()));
    }
    std::stable_sort(filed.begin(), filed.end(), [&](int a, int b) { return -depth[a] > -depth[b]; });
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(journal.draws.size(), filed.size());
    for (size_t i = 0; i < filed.size(); ++i) ASSERT_EQ(journal.draws[i].time, static_cast<float>(filed[i])) << i;
    EXPECT_EQ(p->getRefCount(), 1);
    p->release();
}

TEST_F(DrawQueueTest, AnObjectReleasedWhileFiledLivesUntilItsLastDraw) {
    auto* p = new Probe(1, journal);
    p->enqueue(at(0, 0, 1));
    p->enqueue(at(0, 0, 2));
    p->release();  // the owner lets go; the two entries keep it
    EXPECT_TRUE(GraphicObject::isLive(p));
    p->onDraw = [&] {
        if (journal.draws.size() == 2) {
            EXPECT_TRUE(journal.destroyed.empty());
        }
    };
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(journal.draws.size(), 2u);
    EXPECT_EQ(journal.destroyed, std::vector<int>{1});
    EXPECT_FALSE(GraphicObject::isLive(p));
}

TEST_F(DrawQueueTest, EntriesFiledDuringAFlushAreDrawnByTheNextOne) {
    auto* filer = new Probe(1, journal);
    auto* late = new Probe(2, journal);
    filer->onDraw = [&] {
        late->enqueue(Matrix4::identity());
        kiln::flushDrawQueue(0, 0, -1);  // a flush from inside a draw draws only what is new
    };
    filer->enqueue(Matrix4::identity());
    filer->enqueue(Matrix4::identity());
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(order(journal), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(kiln::drawQueueSize(), 0u);

    filer->onDraw = [&] { late->enqueue(Matrix4::identity()); };
    journal.draws.clear();
    filer->enqueue(Matrix4::identity());
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(order(journal), std::vector<int>{1});
    EXPECT_EQ(late->getRefCount(), 2);  // its entry waits
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(order(journal), (std::vector<int>{1, 2}));
    EXPECT_EQ(filer->getRefCount(), 1);
    EXPECT_EQ(late->getRefCount(), 1);
    kiln::flushDrawQueue(0, 0, -1);  // nothing left: nothing drawn
    EXPECT_EQ(journal.draws.size(), 2u);
    filer->release();
    late->release();
    EXPECT_EQ(journal.destroyed, (std::vector<int>{1, 2}));
}

TEST_F(DrawQueueTest, ResetInvalidatesEveryLiveObjectOnceAndKeepsTheQueue) {
    const size_t before = GraphicObject::liveCount();
    auto* a = new Probe(1, journal);
    auto* b = new Probe(2, journal);
    EXPECT_EQ(GraphicObject::liveCount(), before + 2);
    b->enqueue(Matrix4::identity());
    b->release();
    GraphicObject::invalidateAll();
    EXPECT_EQ(a->invalidations, 1);
    EXPECT_EQ(b->invalidations, 1);
    EXPECT_TRUE(journal.destroyed.empty());
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_EQ(order(journal), std::vector<int>{2});
    EXPECT_EQ(journal.destroyed, std::vector<int>{2});
    a->release();
    EXPECT_EQ(GraphicObject::liveCount(), before);
}

TEST_F(DrawQueueTest, ClearingTheQueueReleasesEveryEntryWithoutDrawing) {
    auto* p = new Probe(1, journal);
    p->enqueue(Matrix4::identity());
    p->enqueue(Matrix4::identity());
    p->release();
    kiln::clearDrawQueue();
    EXPECT_TRUE(journal.draws.empty());
    EXPECT_EQ(journal.destroyed, std::vector<int>{1});
}

TEST(GraphicObjectScale, FollowsTheScaleModeAndTheObjectsOwnScale) {
    kiln::DeviceManager::getInstance().setWindowSize(960, 1080);  // x 0.5, y 1, both 2040 / 3000
    Journal journal;
    auto* p = new Probe(1, journal);
    EXPECT_EQ(p->scaleMode, 2);
    const struct {
        int mode;
        float expected;
    } cases[] = {{0, 0.68f}, {1, 1.0f}, {2, 0.5f}, {3, 0.84f}, {7, 0.68f}};
    for (const auto& c : cases) {
        p->scaleMode = c.mode;
        p->scale = 2.0f;
        EXPECT_FLOAT_EQ(p->getScreenScale(), 2.0f * c.expected) << c.mode;
    }
    p->release();
    kiln::DeviceManager::release();
}

}  // namespace
