// The puzzle hub's device-free rules: which stages the story locks leave
// open, the stage buttons' anchors and picture styles by window shape, the
// disc pieces a stage's progress opens, the notifier types of the collection
// items, and the statue's placement by window shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "tests/support/TestSupport.h"

namespace {

using puzzlehub::WindowShape;

// The profile is the program's one instance; its save folder is a scratch one.
class PuzzleStageLocks : public testing::Test {
protected:
    // Dropping the one instance before and after each test keeps one test's locks out of the next.
    // The fixture's members are built before SetUp and destroyed after TearDown, so both calls run
    // while APPDATA points at the scratch folder.
    void SetUp() override { CPlayerProfile::release(); }
    void TearDown() override { CPlayerProfile::release(); }

    // Writes every flag of kLocks through its member pointer, so a case starts from a known state
    // whatever the case before it left behind.
    static void setLocks(bool locked) {
        for (bool CPlayerProfile::*lock : kLocks) profile().*lock = locked;
    }
    static CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }

    // storyLockQuest belongs to the set although no stage in the test's table names it: it is
    // closed along with the others when a stage must stay open on its own lock alone.
    static constexpr bool CPlayerProfile::*kLocks[] = {
        &CPlayerProfile::storyLockDudodaruvo, &CPlayerProfile::storyLockSpring,
        &CPlayerProfile::storyLockIce,        &CPlayerProfile::storyLockCatchTheFrog,
        &CPlayerProfile::storyLockArcheology, &CPlayerProfile::storyLock3Mechanics,
        &CPlayerProfile::storyLockQuest,
    };

    // Order matters from here on: appData reads the path of saves, so saves must be declared
    // first, and as members are destroyed in reverse, the folder outlives the variable that points
    // to it.
    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(PuzzleStageLocks, StagesOpenByTheirStoryLocks) {
    struct Case {
        const char* stage;
        bool CPlayerProfile::*lock;
    };
    // The last three rows share storyLock3Mechanics: a name that matches no other stage, such as
    // the capitalised one, falls under that lock too.
    const Case cases[] = {
        {"dudodaruvo", &CPlayerProfile::storyLockDudodaruvo},
        {"spring", &CPlayerProfile::storyLockSpring},
        {"ice", &CPlayerProfile::storyLockIce},
        {"catch_the_frog", &CPlayerProfile::storyLockCatchTheFrog},
        {"archeology", &CPlayerProfile::storyLockArcheology},
        {"memory_game", &CPlayerProfile::storyLock3Mechanics},
        {"harvest", &CPlayerProfile::storyLock3Mechanics},
        {"Spring", &CPlayerProfile::storyLock3Mechanics},  // names compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        setLocks(false);
        // With no lock closed the stage must be open, which makes the single lock set next the
        // only possible cause of its closing.
        EXPECT_TRUE(puzzlehub::stageOpen(c.stage, profile()));
        // Its own lock closes it; every other lock leaves it open.
        profile().*c.lock = true;
        EXPECT_FALSE(puzzlehub::stageOpen(c.stage, profile()));
        // The reverse of the check above: all the locks closed but the stage's own, so a stage
        // that also heeded a second lock would fail here.
        setLocks(true);
        profile().*c.lock = false;
        EXPECT_TRUE(puzzlehub::stageOpen(c.stage, profile()));
    }
    // The score stage is never locked.
    setLocks(true);
    EXPECT_TRUE(puzzlehub::stageOpen("get_scores", profile()));
}

TEST(PuzzleRules, WindowShapesAreTestedFromTheNarrowestToTheWidest) {
    struct Case {
        int width, height;
        WindowShape shape;
    };
    // Width over height is 1.33, 1.25, 1.6, 1.78, 1.78 and 2.37 in turn; the last three show that
    // 16:9 and wider windows share one shape.
    const Case cases[] = {
        {1024, 768, WindowShape::Aspect4x3},   {1280, 1024, WindowShape::Aspect5x4},
        {1280, 800, WindowShape::Aspect16x10}, {1280, 720, WindowShape::Other},
        {1920, 1080, WindowShape::Other},      {2560, 1080, WindowShape::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(puzzlehub::windowShape(c.width, c.height), c.shape) << c.width << " x " << c.height;
}

TEST(PuzzleRules, StageButtonsStandInTwoColumnsOfFourRowsWithThreeStyles) {
    struct Case {
        WindowShape shape;
        // Fractions of the window's size, not pixels: a firstRowY of 0.29 is about 209 pixels down
        // a window 720 high.
        float firstRowY, rowStep, playColumnY;
    };
    // The narrower the shape, the lower the first row and the closer the rows, so the fourth row
    // stays near 0.6 throughout: 0.395 + 3 * 0.075 = 0.62 for 4:3, 0.29 + 3 * 0.1 = 0.59 for the
    // widest.
    const Case cases[] = {
        {WindowShape::Aspect4x3, 0.395f, 0.075f, 0.92f},
        {WindowShape::Aspect5x4, 0.4f, 0.073f, 0.905f},
        {WindowShape::Aspect16x10, 0.332f, 0.09f, 0.9575f},
        {WindowShape::Other, 0.29f, 0.1f, 0.995f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        for (int button = 0; button < 8; ++button) {
            const puzzlehub::Anchor anchor = puzzlehub::stageButtonAnchor(button, c.shape);
            EXPECT_FLOAT_EQ(anchor.x, button % 2 == 0 ? 0.15f : 0.85f) << "button " << button;
            // The integer division gives both buttons of a row the same height: in the widest
            // shape buttons 4 and 5 are in row 2, at 0.29 + 0.2 = 0.49.
            EXPECT_FLOAT_EQ(anchor.y, c.firstRowY + c.rowStep * static_cast<float>(button / 2)) << "button " << button;
        }
        EXPECT_FLOAT_EQ(puzzlehub::playColumnAnchorY(c.shape), c.playColumnY);
    }
    std::vector<int> styles;
    for (int button = 0; button < 8; ++button) styles.push_back(puzzlehub::stageButtonStyle(button));
    // Listed by button index, so each pair is one row, left then right. The style takes no window
    // shape, unlike the anchors.
    EXPECT_EQ(styles, (std::vector<int>{1, 2, 2, 3, 3, 1, 1, 2}));
}

TEST(PuzzleRules, EachLevelWonOpensEightDividedByTheLevelCountPieces) {
    struct Case {
        int levelCount, level, opened;
    };
    // The division comes before the multiplication and drops its remainder: level 2 of 3 gives (8
    // div 3) * 2 = 4, where 16 div 3 would give 5. A level count of zero has to be answered
    // without dividing.
    const Case cases[] = {
        {4, 0, 0}, {4, 3, 6}, {4, 4, 8}, {8, 5, 5}, {3, 2, 4},  // 8 div 3 = 2: two pieces stay closed at the end
        {1, 1, 8}, {9, 4, 0},                                   // more than eight levels open nothing
        {0, 0, 0}, {0, 3, 0},                                   // a stage without levels
    };
    for (const Case& c : cases)
        EXPECT_EQ(puzzlehub::openedPieces(c.levelCount, c.level), c.opened) << c.level << " of " << c.levelCount;
}

TEST(PuzzleRules, PiecesBelowTheOpenedCountShowAndTheOpeningHoldsTheLastBack) {
    // Collects the pieces at full opacity and requires exactly 0 of the rest, so a half-faded
    // piece fails the test instead of passing as hidden.
    const auto shown = [](int opened, bool playOpening) {
        std::vector<int> pieces;
        for (int piece = 0; piece < 8; ++piece)
            if (puzzlehub::pieceOpacity(piece, opened, playOpening) == 1.0f)
                pieces.push_back(piece);
            else
                EXPECT_EQ(puzzlehub::pieceOpacity(piece, opened, playOpening), 0.0f);
        return pieces;
    };
    EXPECT_EQ(shown(6, false), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The piece held back is the one at index opened - 1, here 5. With a single opened piece, as
    // in the last check, that leaves the disc empty.
    EXPECT_EQ(shown(6, true), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(shown(8, true), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(shown(0, false), std::vector<int>{});
    EXPECT_EQ(shown(1, true), std::vector<int>{});
}

TEST(PuzzleRules, CollectionItemsHaveTheirNotifierTypes) {
    struct Case {
        const char* item;
        int type;
    };
    // The types run from 49 to 75 but skip 52, so they can't be worked out from an item's position
    // in the list.
    const Case cases[] = {
        {"amber", 49},
        {"bluecrystall", 50},
        {"brooch", 51},
        {"coin", 53},
        {"cup", 54},
        {"feather", 55},
        {"figurine", 56},
        {"flower", 57},
        {"gold", 58},
        {"head", 59},
        {"heads", 60},
        {"helmet", 61},
        {"knife", 62},
        {"kokos", 63},
        {"lupa", 64},
        {"metalhead", 65},
        {"necklace", 66},
        {"plant", 67},
        {"pot", 68},
        {"redcrystall", 69},
        {"sandglass", 70},
        {"scull", 71},
        {"shell", 72},
        {"snake", 73},
        {"sword", 74},
        {"wolf", 75},
        // No item of the collection: nothing to announce.
        {"calendar", 0},
        {"", 0},
        {"Amber", 0},
        {"wolf ", 0},
    };
    // The quotes in the message make the empty name and the trailing space visible when a case
    // fails.
    for (const Case& c : cases) EXPECT_EQ(puzzlehub::collectionNoticeType(c.item), c.type) << '"' << c.item << '"';
}

TEST(PuzzleRules, TheStatueShrinksInNarrowWindowsAndTheDiscCorrectionKeepsItsPlace) {
    struct Case {
        WindowShape shape;
        float scale, x, z;
        // Only z may differ from the origin: for 4:3 the statue's matrix takes the disc's origin
        // to x -7.2 and z 20, and the correction must bring it back to x 0 and z -3.
        float discZ;  // of the statue's placement followed by the disc's correction
    };
    const Case cases[] = {
        {WindowShape::Aspect4x3, 0.75f, -7.2f, 20.0f, -3.0f},
        {WindowShape::Aspect5x4, 0.71f, -8.2f, 24.0f, -3.0f},
        {WindowShape::Aspect16x10, 0.9f, -2.7f, 8.0f, -1.0f},
        {WindowShape::Other, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const kiln::Matrix4 statue = puzzlehub::statueMatrix(c.shape);
        // A point 10 up the statue's axis: scaled, then moved.
        const kiln::Vector3 p = kiln::transformPoint({0, 0, 10}, statue);
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        // Tells scaling before moving from the opposite order: for 4:3 it expects 10 * 0.75 + 20 =
        // 27.5, while moving first would give (10 + 20) * 0.75 = 22.5.
        EXPECT_NEAR(p.z, 10 * c.scale + c.z, 1e-5f);
        const kiln::Vector3 disc =
            kiln::transformPoint({0, 0, 0}, matrixProduct(statue, puzzlehub::discCorrection(c.shape)));
        EXPECT_NEAR(disc.x, 0.0f, 1e-5f);
        EXPECT_NEAR(disc.y, 0.0f, 1e-5f);
        EXPECT_NEAR(disc.z, c.discZ, 1e-5f);
    }
    // Compared exactly, without the tolerance used above: the widest shape must leave the statue
    // and the disc entirely unchanged.
    EXPECT_EQ(puzzlehub::statueMatrix(WindowShape::Other), kiln::Matrix4::identity());
    EXPECT_EQ(puzzlehub::discCorrection(WindowShape::Other), kiln::Matrix4::identity());
}

}  // namespace
