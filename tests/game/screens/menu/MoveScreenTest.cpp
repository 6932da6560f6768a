// The movie screen without a window: the subtitles document, which subtitle
// shows when, how the soundtrack is held in step with the picture, the film
// and scale each window shape gets, where each movie leads (once), and the
// story map's hooks that open the outro.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/Matrix4.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

// Locale keys read back as "<key>"; the log in a save folder of its own.
class SubtitlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLocaleTextSource(
            [](const std::string& key) { return u"<" + std::u16string(key.begin(), key.end()) + u">"; });
    }
    void TearDown() override { setLocaleTextSource(nullptr); }

    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

struct Expected {
    float start, end;
    std::u16string text;
};

void expectTable(const SubtitleTable& table, const std::vector<Expected>& expected) {
    std::vector<Expected> read;
    for (const auto& [start, subtitle] : table) {
        EXPECT_FLOAT_EQ(start, subtitle.start);
        read.push_back({subtitle.start, subtitle.end, subtitle.text});
    }
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(read[i].start, expected[i].start);
        EXPECT_FLOAT_EQ(read[i].end, expected[i].end);
        EXPECT_EQ(read[i].text, expected[i].text);
    }
}

std::string document(const std::string& groups) {
    return "<?xml version=\"1.0\"?><document>" + groups + "</document>";
}

TEST_F(SubtitlesTest, TimesReadHoursMinutesSecondsAndMillisecondsAndEndsKeepWhatTheyLeaveOut) {
    struct Row {
        const char* start;
        const char* end;
        float startSeconds, endSeconds;
    };
    const Row rows[] = {
        {"0:01:02,500", "0:01:05,250", 62.5f, 65.25f},
        {"0:1:2,500", "0:1:5", 62.5f, 65.5f},  // the milliseconds of the start stay
        {"1:00:00,001", "1:00:01,000", 3600.001f, 3601.0f},
        {"0:0:3", "0:0:4", 3.0f, 4.0f},   // no milliseconds at all: 0
        {"0:0:7,250", "", 7.25f, 7.25f},  // an empty end is the start
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        const std::string text = document(std::string("<subtitles movie=\"intro\"><subtitle start=\"") + row.start +
                                          "\" end=\"" + row.end + "\" text=\"k\"/></subtitles>");
        testsupport::CapturedOutput quiet;
        expectTable(readSubtitles(text, 0), {{row.startSeconds, row.endSeconds, u"<k>"}});
    }
}

TEST_F(SubtitlesTest, EachMovieReadsItsOwnGroupsInStartOrderAndAStartTakenOnceKeepsItsFirstSubtitle) {
    const std::string text = document(
        "<subtitles movie=\"outro\"><subtitle start=\"0:0:9\" end=\"0:0:10\" text=\"o1\"/></subtitles>"
        "<subtitles movie=\"intro\">"
        "  <subtitle start=\"0:0:5\" end=\"0:0:6\" text=\"late\"/>"
        "  <subtitle start=\"0:0:1\" end=\"0:0:2\" text=\"first\"/>"
        "  <subtitle start=\"0:0:1\" end=\"0:0:9\" text=\"same_start\"/>"
        "  <subtitle start=\"0:0:3\" text=\"no_end\"/>"
        "  <subtitle end=\"0:0:4\" text=\"no_start\"/>"
        "  <subtitle start=\"0:0:3\" end=\"0:0:4\"/>"
        "</subtitles>"
        "<other movie=\"intro\"><subtitle start=\"0:0:7\" end=\"0:0:8\" text=\"other_element\"/></other>"
        "<subtitles movie=\"credits\"><subtitle start=\"0:0:8\" end=\"0:0:9\" text=\"x\"/></subtitles>"
        "<subtitles movie=\"outro\"><subtitle start=\"0:0:2\" end=\"0:0:3\" text=\"o2\"/></subtitles>");
    testsupport::CapturedOutput output;
    expectTable(readSubtitles(text, 0), {{1, 2, u"<first>"}, {5, 6, u"<late>"}, {7, 8, u"<other_element>"}});
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        expectTable(readSubtitles(text, mode), {{2, 3, u"<o2>"}, {9, 10, u"<o1>"}});
    }
    EXPECT_EQ(output.text().find("FAILED"), std::string::npos);
    EXPECT_TRUE(output.contains("a subtitle lacks its \"start\", \"end\" or \"text\""));
}

TEST_F(SubtitlesTest, MissingSubtitlesSayFailedAndNoDocumentSaysNothing) {
    const char* kFailed = "FAILED: can't find any <subtitle>\n";
    struct Row {
        const char* what;
        std::string text;
        std::vector<Expected> expected;
        bool failed;
    };
    const Row rows[] = {
        {"no group", document("<other/>"), {}, true},
        {"a group of the movie without a subtitle ends the reading",
         document("<subtitles movie=\"intro\"><subtitle start=\"0:0:1\" end=\"0:0:2\" text=\"a\"/></subtitles>"
                  "<subtitles movie=\"intro\"><note/></subtitles>"
                  "<subtitles movie=\"intro\"><subtitle start=\"0:0:4\" end=\"0:0:5\" text=\"b\"/></subtitles>"),
         {{1, 2, u"<a>"}},
         true},
        {"an empty group of another movie is passed over",
         document("<subtitles movie=\"outro\"/>"
                  "<subtitles movie=\"intro\"><subtitle start=\"0:0:1\" end=\"0:0:2\" text=\"a\"/></subtitles>"),
         {{1, 2, u"<a>"}},
         false},
        {"not XML", "<document><subtitles", {}, false},
        {"no document element", "<?xml version=\"1.0\"?><root><subtitles movie=\"intro\"/></root>", {}, false},
        {"empty", "", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::CapturedOutput output;
        expectTable(readSubtitles(row.text, 0), row.expected);
        if (row.failed)
            EXPECT_EQ(output.text(), kFailed);
        else
            EXPECT_EQ(output.text().find("FAILED"), std::string::npos) << output.text();
    }
}

TEST(SubtitleAction, ShowsOneSubtitleBetweenItsStartAndEndAndPassesOverOnesAlreadyOver) {
    const Subtitle subtitle{2.0f, 4.0f, u"x"};
    struct Row {
        float clock;
        bool shown;
        SubtitleAction action;
    };
    const Row rows[] = {
        {1.0f, false, SubtitleAction::kNone},   {2.0f, false, SubtitleAction::kNone},
        {2.5f, false, SubtitleAction::kShow},   {2.5f, true, SubtitleAction::kNone},
        {4.0f, true, SubtitleAction::kNone},    {4.1f, true, SubtitleAction::kFinish},
        {9.0f, false, SubtitleAction::kFinish},  // over before it ever showed: skipped
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.clock << (row.shown ? " shown" : " hidden"));
        EXPECT_EQ(subtitleAction(subtitle, row.clock, row.shown), row.action);
    }
}

TEST(SoundtrackAction, PausesMoreThanAFifthOfASecondAheadAndResumesOnceThePictureCatchesUp) {
    struct Row {
        float clock, position;
        SoundtrackAction action;
    };
    const Row rows[] = {
        {1.0f, 1.3f, SoundtrackAction::kPause},  {1.0f, 1.15f, SoundtrackAction::kNone},
        {1.0f, 1.0f, SoundtrackAction::kResume}, {1.0f, 0.5f, SoundtrackAction::kResume},
        {0.0f, 0.0f, SoundtrackAction::kResume},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.clock << " / " << row.position);
        EXPECT_EQ(soundtrackAction(row.clock, row.position), row.action);
    }
}

TEST(PreScaleMatrix, ScalesBeforeThePlacement) {
    kiln::Matrix4 m = kiln::Matrix4::translation(640, 360, 0);
    preScaleMatrix(m, 2.0f);
    const kiln::Vector3 p = kiln::transformPoint({10, -5, 1}, m);
    EXPECT_EQ(p, (kiln::Vector3{660, 350, 2}));
}

// A fresh profile, an empty screen stack and no screen routes.
class MoveScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        screenRouteHook() = nullptr;
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        CPlayerProfile::getInstance().nameNotApproved = false;
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(MoveScreenTest, EachWindowShapeGetsItsFilmAndScale) {
    struct Row {
        unsigned width, height;
        bool wideFilm;
        float shape;
    };
    const Row rows[] = {
        {1280, 720, true, 1.5f},       // wide
        {1440, 900, true, 1.7143f},    // 16:10
        {1024, 768, false, 3.0f},      // 4:3
        {1280, 1024, false, 3.2001f},  // 5:4
        {1080, 720, false, 3.0f},      // exactly 1.5: none of them
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        kiln::DeviceManager::getInstance().setWindowSize(row.width, row.height);
        const std::string size = row.wideFilm ? "720p" : "480p";
        EXPECT_EQ(MoveScreen::VideoFile(0), "screens\\move\\gls4_1st_trailer_" + size + "_low.mkv");
        for (int mode : {1, 2})
            EXPECT_EQ(MoveScreen::VideoFile(mode), "screens\\move\\gls4_2nd_trailer_" + size + "_low.mkv");
        EXPECT_FLOAT_EQ(MoveScreen::VideoScale(), row.width / 1920.0f * row.shape);
    }
}

struct Marker : BaseScreen {};

TEST_F(MoveScreenTest, AnEndOrASkipLeadsOnceToTheScreenOfTheModeAtItsFadeSpeed) {
    struct Row {
        int mode;
        bool skip;  // a key in the shipped film's first frame; else a missing film, over at once
        float fadeSpeed;
    };
    const Row rows[] = {{0, true, 1.0f}, {1, true, 0.25f}, {2, true, 1.0f}, {2, false, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << (row.skip ? ", skipped" : ", ended"));
        testsupport::ScopedCwd cwd(row.skip ? buildpaths::runDir() : saves.path());
        resetScreenManager();
        int storyMaps = 0;
        screenRouteHook() = [&storyMaps](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
            EXPECT_EQ(request.route, ScreenRoute::StoryMap);
            EXPECT_FALSE(request.fromDebugLauncher);
            ++storyMaps;
            return std::make_unique<Marker>();
        };
        auto* movie = new MoveScreen(row.mode);
        switchScreen(movie, true, false, false, 1.0f);
        if (row.skip) {
            updateScreens(0.0f);
            ASSERT_FALSE(movie->leaving) << "the shipped film is missing";
            InputEvent key;
            key.type = kInputKeyDown;
            postInputEvent(&key);
        }
        updateScreens(0.04f);
        ASSERT_TRUE(movie->leaving);
        movie->Update(0.04f);  // a later frame before the switch takes effect
        updateScreens(0.04f);
        BaseScreen* next = getTopScreen();
        ASSERT_EQ(screenStackSize(), 1);
        switch (row.mode) {
            case 0:
                EXPECT_NE(dynamic_cast<MainScreen*>(next), nullptr);
                break;
            case 1:
                ASSERT_NE(dynamic_cast<CreditsScreen*>(next), nullptr);
                EXPECT_EQ(dynamic_cast<CreditsScreen*>(next)->afterOutro, 1);
                break;
            default:
                EXPECT_NE(dynamic_cast<Marker*>(next), nullptr);
                EXPECT_EQ(storyMaps, 1) << "the story map was asked for more than once";
        }
        // The new screen's fade-in has stepped once, by the switch's speed.
        EXPECT_FLOAT_EQ(next->fade, FadeLayer::kCovered - 0.04f * row.fadeSpeed);
        resetScreenManager();
    }
}

}  // namespace
