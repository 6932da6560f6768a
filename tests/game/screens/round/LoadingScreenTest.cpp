// The loading screen headless: which lists each mode swaps, the strict
// reading of the stored quality marks, the launch count with its hardware
// test every fifteenth launch, and a loading from the first frame to the
// switch to the next screen, which it hands over once and never deletes.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/resource/Resource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/support/TestSupport.h"

namespace {

using Ids = std::vector<std::string>;

TEST(LoadingModes, EachModeSwapsItsListsForTheWindowShape) {
    struct Case {
        int mode;
        bool narrow;
        Ids unload, load;
    };
    const Case cases[] = {
        {0, false, {}, {"loading_main", "loading_game", "loading_menu"}},
        {0, true, {}, {"loading_main", "loading_game_4x3", "loading_menu_4x3"}},
        {1, false, {}, {"loading_main", "loading_menu"}},
        {1, true, {}, {"loading_main", "loading_menu_4x3"}},
        // Leaving and starting a round release both shapes of the other lists.
        {2, false, {"loading_game", "loading_game_4x3"}, {"loading_menu"}},
        {2, true, {"loading_game", "loading_game_4x3"}, {"loading_menu_4x3"}},
        {3, false, {"loading_menu", "loading_menu_4x3"}, {"loading_game"}},
        {3, true, {"loading_menu", "loading_menu_4x3"}, {"loading_game_4x3"}},
        {4, false, {}, {}},
        {4, true, {}, {}},
    };
    for (const Case& c : cases) {
        const LoadingListNames names = loadingListNames(c.mode, c.narrow);
        EXPECT_EQ(names.unload, c.unload) << c.mode << " narrow " << c.narrow;
        EXPECT_EQ(names.load, c.load) << c.mode << " narrow " << c.narrow;
    }
}

TEST(QualityMarks, OnlyTwelveCommaEndedMarksAreRead) {
    const std::string twelve = "1,0,-1,2,1,1,1,1,1,1,1,127,";
    const auto marks = parseQualityMarks(twelve);
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ((*marks)[2], -1);
    EXPECT_EQ((*marks)[11], 127);
    EXPECT_EQ(formatQualityMarks(*marks), twelve);
    EXPECT_TRUE(parseQualityMarks("-128,+1,0,0,0,0,0,0,0,0,0,0,").has_value());

    const char* malformed[] = {
        "",
        "1,1,1,1,1,1,1,1,1,1,1,",              // eleven
        "1,1,1,1,1,1,1,1,1,1,1,1,1,",          // thirteen
        "1,1,1,1,1,1,1,1,1,1,1,1",             // the last comma missing
        "1,1,1,1,1,1,1,1,1,1,1,1, ",           // something after the marks
        "1,1,1,1,1,1,1,1,1,1,1,1,x",           // something after the marks
        "1,1,1,1,1,1,1,1,1,1,,1,",             // an empty mark
        "1,1,1,1,1,1,1,1,1,1,a,1,",            // not a number
        "1,1,1,1,1,1,1,1,1,1, 1,1,",           // a space
        "1,1,1,1,1,1,1,1,1,1,1.5,1,",          // not an integer
        "1,1,1,1,1,1,1,1,1,1,128,1,",          // past a mark's range
        "1,1,1,1,1,1,1,1,1,1,-129,1,",         // below it
        "1,1,1,1,1,1,1,1,1,1,99999999999,1,",  // past an int's range
        "1,1,1,1,1,1,1,1,1,1,+-1,1,",          // two signs
        "1;1;1;1;1;1;1;1;1;1;1;1;",            // another separator
    };
    for (const char* text : malformed) EXPECT_FALSE(parseQualityMarks(text).has_value()) << '"' << text << '"';
}

// The first load of a run on the profile and a feature table of twelve rows.
class FirstLaunchTest : public testing::Test {
protected:
    void SetUp() override {
        std::string csv = "metha,Feature type\n";
        for (int row = 1; row <= 12; ++row) csv += "1,FEATURE_" + std::to_string(row) + "\n";
        table.parseText(csv);
        profile().launchCount = 0;
        profile().timeGPUTest = 0;
        profile().quality.clear();
    }
    void TearDown() override { CPlayerProfile::release(); }
    static CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }

    // Runs the work with a test that answers fixed times; answers whether it ran.
    bool run() {
        return runFirstLaunchWork(
            profile(), table,
            [this]() -> std::optional<HardwareTimes> {
                ++measured;
                return HardwareTimes{10, 20, 321.7f};
            },
            true);
    }

    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
    kiln::FeatureTable table;
    int measured = 0;
};

TEST_F(FirstLaunchTest, LaunchCountsMultipleOfFifteenMeasureTheOthersReplay) {
    const std::string stored = "1,1,0,1,1,1,1,1,1,1,1,0,";
    for (int previous : {0, 1, 7, 14, 15, 16, 29, 30, 45}) {
        SCOPED_TRACE(previous);
        profile().launchCount = previous;
        profile().quality = stored;
        profile().timeGPUTest = 77;
        table.setScore(0);
        measured = 0;
        const bool measures = previous % 15 == 0;
        testsupport::CapturedOutput out;
        EXPECT_EQ(run(), measures);
        EXPECT_EQ(profile().launchCount, previous + 1);
        EXPECT_EQ(measured, measures ? 1 : 0);
        if (measures) {
            // The new graphics time and marks are stored.
            EXPECT_EQ(profile().timeGPUTest, 321);
            EXPECT_EQ(table.getScore(), 321);
            QualityMarks now{};
            ASSERT_EQ(table.getFeatureMarks(now), kQualityMarkCount);
            EXPECT_EQ(profile().quality, formatQualityMarks(now));
            EXPECT_TRUE(out.contains("save: " + profile().quality));
        } else {
            // The stored marks and score are replayed as they were.
            EXPECT_EQ(profile().quality, stored);
            EXPECT_EQ(table.getScore(), 77);
            QualityMarks now{};
            ASSERT_EQ(table.getFeatureMarks(now), kQualityMarkCount);
            EXPECT_EQ(formatQualityMarks(now), stored);
        }
    }
}

TEST_F(FirstLaunchTest, AFirstLaunchHasNothingToReplayAndAMalformedTextReplaysNothing) {
    // The very first launch: no stored marks, the test runs and logs the new marks.
    profile().timeGPUTest = 55;
    testsupport::CapturedOutput first;
    EXPECT_TRUE(run());
    EXPECT_EQ(profile().launchCount, 1);
    EXPECT_TRUE(first.contains("save: "));
    EXPECT_TRUE(parseQualityMarks(profile().quality).has_value());

    // A hand-edited text of too few marks: the table and score stay as they were.
    const QualityMarks before{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    table.setFeatureMarks(before);
    table.setScore(5);
    profile().launchCount = 3;
    profile().quality = "1,1,1,";
    profile().timeGPUTest = 900;
    testsupport::CapturedOutput edited;
    EXPECT_FALSE(run());
    QualityMarks now{};
    static_cast<void>(table.getFeatureMarks(now));
    EXPECT_EQ(now, before);
    EXPECT_EQ(table.getScore(), 5);
    EXPECT_TRUE(edited.contains("nothing is replayed"));

    // A count at the top of its range stays there (and is no fifteenth launch).
    profile().launchCount = INT32_MAX;
    profile().quality.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(profile().launchCount, INT32_MAX);
}

// A resource that records its loads and unloads.
struct Recorded : kiln::Resource {
    using Resource::Resource;
    static inline std::map<std::string, int> loads;
    float loadStep(bool) override {
        ++loads[id()];
        return 100.0f;
    }
    bool checkParam(const std::string&, const std::string&, std::string&) override { return true; }
};

// A screen that tells when it goes.
struct Next : BaseScreen {
    explicit Next(bool& gone) : gone(gone) {}
    ~Next() override { gone = true; }
    bool& gone;
};

class LoadingFlowTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        kiln::ResourceManager::release();
        kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
        resources.getFactory().registerType<Recorded>("recorded", 1);
        std::string text = "<document>";
        for (const char* id : {"menu_a", "menu_b", "game_a", "game_b", "game_c"})
            text += std::string("<resource id=\"") + id + "\" type=\"recorded\"><params/></resource>";
        text += "</document>";
        std::string errors;
        ASSERT_TRUE(resources.loadList(text.c_str(), 0, 0, errors, true));
        Recorded::loads.clear();
        setDocumentProvider([](const std::string& id, std::string& out) {
            const std::map<std::string, std::string> documents = {
                {"loading_menu", "<document><resource id=\"menu_a\"/><resource id=\"menu_b\"/></document>"},
                {"loading_menu_4x3", "<document><resource id=\"menu_a\"/><resource id=\"menu_b\"/></document>"},
                {"loading_game",
                 "<document><resource id=\"game_a\"/><resource id=\"game_b\"/>"
                 "<resource id=\"game_c\"/></document>"},
                {"loading_game_4x3",
                 "<document><resource id=\"game_a\"/><resource id=\"game_b\"/>"
                 "<resource id=\"game_c\"/></document>"},
                // A broken list is told and adds nothing; the others still count.
                {"loading_main", "<document><thing id=\"menu_a\"/></document>"},
            };
            const auto it = documents.find(id);
            if (it == documents.end()) return false;
            out = it->second;
            return true;
        });
    }
    void TearDown() override {
        setDocumentProvider(nullptr);
        resetScreenManager();
        kiln::ResourceManager::release();
        CPlayerProfile::release();
    }
    static bool loaded(const char* id) {
        return kiln::ResourceManager::getInstance().findEntry(id)->resource()->isLoaded();
    }

    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
    testsupport::CapturedOutput out;
};

TEST_F(LoadingFlowTest, ARoundStartSwapsTheListsThenHandsOverItsNextScreenOnce) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (const char* id : {"menu_a", "menu_b"}) resources.request(kiln::ResourceManager::kLoadRequest, id);
    resources.loadRequested();

    bool nextGone = false;
    auto nextOwned = std::make_unique<Next>(nextGone);
    Next* next = nextOwned.get();
    auto loadingOwned = std::make_unique<LoadingScreen>(kLoadingStartRound, std::move(nextOwned));
    LoadingScreen* loading = loadingOwned.get();
    EXPECT_TRUE(loading->opaque);
    switchScreen(std::move(loadingOwned), false, true, 1.0f);

    std::vector<float> progress;
    int frames = 0;
    for (; frames < 200 && getTopScreen() != next; ++frames) {
        updateScreens(0.05f);
        if (getTopScreen() == loading) {
            // Input is ignored; nothing is swapped before the first drawing.
            if (frames == 0) {
                EXPECT_FALSE(loading->HasStarted());
            }
            progress.push_back(loading->GetProgress());
        }
        drawScreens();
    }
    ASSERT_EQ(getTopScreen(), next) << out.text();
    EXPECT_FALSE(nextGone);
    EXPECT_EQ(screenStackSize(), 1);
    // The menus' resources went, the round's came, each loaded once.
    EXPECT_FALSE(loaded("menu_a"));
    EXPECT_FALSE(loaded("menu_b"));
    for (const char* id : {"game_a", "game_b", "game_c"}) {
        EXPECT_TRUE(loaded(id)) << id;
        EXPECT_EQ(Recorded::loads[id], 1) << id;
    }
    // The bar only grows, and was full before the switch.
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // The screen manager owns the next screen from now on.
    resetScreenManager();
    EXPECT_TRUE(nextGone);
}

TEST_F(LoadingFlowTest, AListThatCannotBeReadAddsNothingAndAnUnfinishedLoadingFreesItsNext) {
    bool nextGone = false;
    {
        LoadingScreen loading(kLoadingFirstStrict, std::make_unique<Next>(nextGone));
        loading.Load();
        EXPECT_TRUE(out.contains("FAILED: can't find any resource"));
        EXPECT_EQ(loading.IdsToLoad(), (Ids{"menu_a", "menu_b"}));
        EXPECT_TRUE(loading.IdsToUnload().empty());
        loading.HandleEvent(InputEvent{});
        EXPECT_EQ(loading.GetProgress(), 0.0f);
        loading.Unload();
    }
    // Never switched to: the screen it was to show goes with it.
    EXPECT_TRUE(nextGone);
}

TEST(LoadingHooks, ALoadingScreenOfTheModeStandsInFrontOnlyWhenTheMachineAsksForIt) {
    bool gone = false;
    setLargeMemoryQuery([] { return true; });
    auto next = std::make_unique<Next>(gone);
    Next* const nextSeen = next.get();
    std::unique_ptr<BaseScreen> same = behindLoadingScreen(kLoadingLeaveRound, std::move(next));
    EXPECT_EQ(same.get(), nextSeen);
    same.reset();
    gone = false;
    setLargeMemoryQuery([] { return false; });
    std::unique_ptr<BaseScreen> made = behindLoadingScreen(kLoadingLeaveRound, std::make_unique<Next>(gone));
    auto* loading = dynamic_cast<LoadingScreen*>(made.get());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetMode(), kLoadingLeaveRound);
    made.reset();
    EXPECT_TRUE(gone);
    setLargeMemoryQuery(nullptr);
}

}  // namespace
