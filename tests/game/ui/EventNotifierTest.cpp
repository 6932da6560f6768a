#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/ui/EventNotifier.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "tests/game/ui/GuiTestSupport.h"

namespace {

// A sound that counts its plays and says it is playing while told so.
class PlayingSound : public guitest::CountingSound {
public:
    bool isPlaying() const override { return playing; }
    bool playing = false;
};

// One change of the plate shown: the time and the type (0: none).
struct Change {
    float time;
    int type;
};

class EventNotifierTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        fresh();
    }
    // A new notifier, with nothing run yet.
    void fresh() {
        CEventNotifier::release();
        notifier = &CEventNotifier::getInstance();
        // The shipped plate's proportions, so that the slide depends on its height.
        notifier->plate->SetPicture(picture("plate", 600, 150));
        notifier->unlockSound = &sound;
        changes.clear();
        lastType = 0;
        now = 0;
        idleAt = -1;
    }
    void TearDown() override {
        CEventNotifier::release();
        GuiTest::TearDown();
    }
    // Frames of 0.01 s for `seconds`; notes each change of the plate shown
    // and when the notifier fell idle.
    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / 0.01f));
        for (int i = 0; i < frames; ++i) {
            notifier->Update(0.01f);
            now += 0.01f;
            if (notifier->currentType != lastType) {
                changes.push_back({now, notifier->currentType});
                lastType = notifier->currentType;
            }
            if (notifier->IsIdle() && idleAt < 0) idleAt = now;
            if (!notifier->IsIdle()) idleAt = -1;
        }
    }
    // The centre of the plate as a fraction of the window height.
    float plateCentreY() {
        const GuiRect r = notifier->plate->GetRect();
        return (r.top + r.bottom) / 2.0f / static_cast<float>(guitest::kWindowHeight);
    }
    void push(int type) {
        notifier->PushEvent(type, 1);
        if (notifier->currentType != lastType) {
            changes.push_back({now, notifier->currentType});
            lastType = notifier->currentType;
        }
    }

    CEventNotifier* notifier = nullptr;
    PlayingSound sound;
    std::vector<Change> changes;
    int lastType = 0;
    float now = 0;
    float idleAt = -1;
};

void expectChanges(const std::vector<Change>& got, const std::vector<Change>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << i;
        EXPECT_NEAR(got[i].time, want[i].time, 0.025f) << "change " << i << " to type " << want[i].type;
    }
}

TEST_F(EventNotifierTest, OnePlateSlidesInOverASecondRestsAndFadesFromThreeToFourSeconds) {
    push(16);
    EXPECT_EQ(sound.plays, 1);  // achievements sound when their plate is built
    // Coming from above: at first the plate's bottom edge lies on the window's top edge.
    EXPECT_NEAR(notifier->plate->GetRect().bottom, 0.0f, 1.0f);
    run(0.5f);
    EXPECT_GT(notifier->plate->GetRect().bottom, 0.0f);
    EXPECT_LT(plateCentreY(), 0.15f);
    run(0.55f);
    EXPECT_EQ(notifier->slideInRemaining, 0.0f);
    EXPECT_NEAR(plateCentreY(), 0.15f, 1.5f / guitest::kWindowHeight);  // at rest

    run(2.45f);  // 3.5 s: half way through the fade
    EXPECT_EQ(notifier->currentType, 0);
    EXPECT_FALSE(notifier->IsIdle());
    guitest::drawnPictures().clear();
    notifier->Draw();
    ASSERT_FALSE(guitest::drawnPictures().empty());
    EXPECT_NEAR(static_cast<int>(guitest::drawnPictures()[0].color >> 24), 127, 4);  // a cosine of the fade

    run(1.0f);
    expectChanges(changes, {{0.0f, 16}, {3.0f, 0}});
    EXPECT_NEAR(idleAt, 3.99f, 0.025f);
    guitest::drawnPictures().clear();
    notifier->Draw();
    EXPECT_TRUE(guitest::drawnPictures().empty());  // idle: nothing drawn
}

TEST_F(EventNotifierTest, PlatesRunTwiceAsFastWhileMoreWaitAndALatePushWaitsForTheFade) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, int>> pushes;  // (time, type)
        std::vector<Change> changes;
        float idle;
    };
    const Case cases[] = {
        {"three at once: 2 s, then 2.5 s (its fade at normal speed), then 4 s",
         {{0.0f, 1}, {0.0f, 20}, {0.0f, 60}},
         {{0.0f, 1}, {1.5f, 0}, {2.0f, 20}, {3.5f, 0}, {4.5f, 60}, {7.5f, 0}},
         8.49f},
        {"pushed during the fade-out: waits for its end, at normal speed",
         {{0.0f, 1}, {3.5f, 2}},
         {{0.0f, 1}, {3.0f, 0}, {4.0f, 2}, {7.0f, 0}},
         7.99f},
        {"pushed while resting: the rest runs at double speed from the push, the fade at normal speed",
         {{0.0f, 1}, {1.0f, 2}},
         {{0.0f, 1}, {2.0f, 0}, {3.0f, 2}, {6.0f, 0}},
         6.99f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (const auto& [at, type] : c.pushes) {
            run(at - now);
            push(type);
        }
        run(9.0f - now);
        expectChanges(changes, c.changes);
        EXPECT_NEAR(idleAt, c.idle, 0.03f);
    }
}

TEST_F(EventNotifierTest, AFrameTimeOfZeroFreezesThePlate) {
    push(30);
    run(0.4f);
    const float anchorY = notifier->plate->GetAnchor().anchorY;
    const float slide = notifier->slideInRemaining, clock = notifier->clock;
    for (int i = 0; i < 100; ++i) notifier->Update(0.0f);
    EXPECT_EQ(notifier->plate->GetAnchor().anchorY, anchorY);
    EXPECT_EQ(notifier->slideInRemaining, slide);
    EXPECT_EQ(notifier->clock, clock);
}

TEST_F(EventNotifierTest, PlatesBelowTheAchievementsComeFromBelowAndRestAtEightyFivePercent) {
    for (int type : {1, 15, 49, 75}) {
        SCOPED_TRACE(type);
        fresh();
        push(type);
        // At first the plate's top edge lies on the window's bottom edge.
        EXPECT_NEAR(notifier->plate->GetRect().top, static_cast<float>(guitest::kWindowHeight), 1.0f);
        run(1.1f);
        EXPECT_NEAR(plateCentreY(), 0.85f, 1.5f / guitest::kWindowHeight);
    }
}

TEST_F(EventNotifierTest, OnlyAchievementAndCollectionPlatesSoundAndAPlayingSoundIsNotRestarted) {
    struct Case {
        int type;
        bool alreadyPlaying;
        int plays;
    };
    for (const Case c : {Case{1, false, 0}, Case{15, false, 0}, Case{16, false, 1}, Case{48, false, 1},
                         Case{49, false, 1}, Case{75, false, 1}, Case{16, true, 0}, Case{60, true, 0}}) {
        SCOPED_TRACE(c.type);
        fresh();
        sound.plays = 0;
        sound.playing = c.alreadyPlaying;
        push(c.type);
        EXPECT_EQ(sound.plays, c.plays);
    }
    // Without the sound's file the plates stay silent.
    fresh();
    notifier->unlockSound = nullptr;
    push(20);
    EXPECT_EQ(notifier->currentType, 20);
}

TEST_F(EventNotifierTest, TypesOutsideTheCatalogueAreIgnored) {
    for (int type : {0, -3, 76, 500}) {
        notifier->PushEvent(type, 1);
        EXPECT_TRUE(notifier->queue.empty()) << type;
        EXPECT_TRUE(notifier->IsIdle()) << type;
    }
}

TEST_F(EventNotifierTest, DepthAndRebuildFollowTheirRules) {
    notifier->setPlateDepth(0.5f);
    EXPECT_FLOAT_EQ(notifier->plate->GetDepth(), 0.5f);
    for (CGuiContainer* child :
         {static_cast<CGuiContainer*>(notifier->icon.get()), static_cast<CGuiContainer*>(notifier->title.get()),
          static_cast<CGuiContainer*>(notifier->description.get())})
        EXPECT_FLOAT_EQ(child->GetDepth(), 0.6f);

    // A new window width: the texts' boxes follow it after the rebuild.
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    notifier->Rebuild();
    EXPECT_EQ(notifier->title->GetWidth(), 489.0f);
    EXPECT_EQ(notifier->title->GetHeight(), 225.0f);
    EXPECT_EQ(notifier->description->GetWidth(), 320.0f);
    EXPECT_EQ(notifier->description->lineGap, -15.0f);
    EXPECT_FLOAT_EQ(notifier->plate->GetDepth(), 0.5f);  // depths stay
}

}  // namespace
