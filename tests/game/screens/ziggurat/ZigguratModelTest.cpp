// The temple scene model without a window: the height table and the rise,
// the skins, the states' timings and camera paths, the smoothing in fixed
// steps, the views of the plaques, the second load and the scenes a growth
// state cross-fades, over small scenes written by the scene tool's writer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Vec3 = ZigguratModel::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kIdleAngle = 0.9581857f;
constexpr float kStoryHeading = 1.4922565f;
constexpr float kQuestHeading = -1.5865043f;
// The plaques stand on a circle of radius 500 round this centre.
constexpr Vec3 kPlaqueCentre{100.0f, 50.0f, 600.0f};

std::string numbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::string quadObject(const std::string& name, const std::string& texture, const Vec3& at) {
    return "object " + name + "\n  texture 1 " + texture + "\n  pivot " + std::to_string(at.x) + " " +
           std::to_string(at.y) + " " + std::to_string(at.z) + "\n  quad 0 0 0 10 10 0 0 1 1\n";
}

Vec3 plaquePosition(int i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kZigguratAchievementCount;
    return {kPlaqueCentre.x + 500.0f * std::cos(a), kPlaqueCentre.y + 500.0f * std::sin(a), kPlaqueCentre.z};
}

kiln::VTAModel* modelOf(const std::string& id) {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->model() : nullptr;
}

const kiln::VTAModel* modelOf(const kiln::VTAScene* scene) {
    return scene ? scene->getModel() : nullptr;
}

float opacityOf(const kiln::VTAScene* scene) {
    return scene ? scene->alphaTable().front().own : -1.0f;
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 1920 x 1080 window without a renderer, a fresh profile and the temple's
// scenes in a scratch folder: the temple (two skin objects and a door), the
// wall rings 1 to 4, the crystal rings 1 to 3, the ground, the water and the
// 32 plaques; every other scene of the temple is missing.
class ZigguratModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        engine.emplace();
        CPlayerProfile::release();
        ZigguratModel::Unload();
        write("plain.vta", quadObject("ring", "tex", {}));
        write("temple.vta", quadObject("steps", "ziggurat_1_diffuse", {}) +
                                quadObject("shrine", "ziggurat_2_diffuse", {}) + quadObject("door", "stone", {}));
        std::string list =
            vta("vta_ziggurat", "temple.vta") + vta("vta_ziggurat_ground", "plain.vta") + vta("vta_water", "plain.vta");
        for (int level = 1; level <= 4; ++level) list += vta(numbered("vta_walls_level_%d", level), "plain.vta");
        for (int level = 1; level <= 3; ++level) list += vta(numbered("vta_flying_crystals_%d", level), "plain.vta");
        for (int i = 0; i < kZigguratAchievementCount; ++i) {
            const std::string file = numbered("plaque_%d.vta", i + 1);
            write(file, quadObject(numbered("achievment_%d", i + 1), "tex", plaquePosition(i)));
            list += vta(numbered("vta_achievment_%d", i + 1), file);
        }
        loadList(list);
    }
    void TearDown() override {
        ZigguratModel::Unload();
        CPlayerProfile::release();
        engine.reset();
    }

    void write(const std::string& file, const std::string& description) {
        const std::vector<uint8_t> bytes = vtatest::sceneBytes("length 1\n" + description);
        testsupport::writeFile(dir.file(file), std::string(bytes.begin(), bytes.end()));
    }
    static std::string vta(const std::string& id, const std::string& file) {
        return "<resource id=\"" + id + "\" type=\"vta\"><params file=\"" + file + "\" /></resource>";
    }
    static void loadList(const std::string& resources) {
        const std::string text = "<document>" + resources + "</document>";
        std::string errors;
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(text.c_str(), 0, 0, errors, true)) << errors;
    }

    // The model loaded from the profile, in `state`.
    static ZigguratModel& loaded(int32_t state) {
        ZigguratModel& model = ZigguratModel::getInstance();
        model.Load();
        model.SetState(state);
        return model;
    }
    // Frames of dt as the growth screen runs them: the update, then the draw's rise.
    static void run(ZigguratModel& model, float seconds, float dt = 0.01f) {
        for (float t = 0.0f; t < seconds - dt / 2.0f; t += dt) {
            model.Update(dt);
            model.advanceRise(dt);
        }
    }
    static std::string skinOf(ZigguratModel& model, const char* object) {
        return model.templeScene()->getModel()->findObject(object)->getTextureSlot(1);
    }

    testsupport::CapturedOutput out;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
    std::optional<vtatest::EngineScope> engine;
    CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }
};

TEST(ZigguratHeights, TheTableRunsFromSunkToGroundLevelAndClampsOutsideIt) {
    const struct {
        int level;
        float height;
    } rows[] = {{0, -720}, {1, -665}, {4, -500}, {5, -450}, {13, -50}, {14, 0}, {-1, -720}, {15, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_FLOAT_EQ(zigguratHeight(row.level), row.height);
    }
}

TEST(ZigguratSkins, LevelZeroKeepsThePlainNameAndLaterLevelsSkipSuffixOne) {
    const struct {
        int level;
        const char* name;
    } rows[] = {{0, "ziggurat_1_diffuse"}, {1, "ziggurat_1_diffuse_2"}, {3, "ziggurat_1_diffuse_4"}};
    for (const auto& row : rows) EXPECT_EQ(zigguratSkinTexture("ziggurat_1_diffuse", row.level), row.name);
}

TEST(ZigguratTurn, RoundingPastOneStillGivesAnAngle) {
    EXPECT_FLOAT_EQ(zigguratTurnAngle({1.0000001f, 0, 0}, {1.0000001f, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(zigguratTurnAngle({1.0000001f, 0, 0}, {-1.0000001f, 0, 0}), kPi);
    EXPECT_NEAR(zigguratTurnAngle({1, 0, 0}, {0, 1, 0}), kPi / 2.0f, 1e-6f);
}

TEST_F(ZigguratModelTest, TheRiseBlendsTheCameraHeightFromTheOldLevelToTheNew) {
    profile().zigguratLevel = 4;
    ZigguratModel& model = loaded(kZigguratLevelGrowth);
    EXPECT_EQ(model.currentLevel(), 3);
    model.Update(2.0f);  // the orbit at the old level, then the rise starts
    ASSERT_EQ(model.targetLevel(), 4);
    const struct {
        float drawn;  // seconds drawn since the rise started
        float progress, offset;
        int level;
    } rows[] = {
        {1.4f, 2.0f, -555.0f, 3},  // the delay: the old level
        {1.0f, 1.0f, -527.5f, 3},  // half way
        {1.0f, 0.0f, -500.0f, 4},  // done
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.progress);
        model.advanceRise(row.drawn);
        EXPECT_FLOAT_EQ(model.riseProgress, row.progress);
        EXPECT_FLOAT_EQ(model.cameraHeightOffset(), row.offset);
        EXPECT_EQ(model.currentLevel(), row.level);
    }
}

TEST_F(ZigguratModelTest, GrowthAtLevelZeroStaysAtZeroThenRisesToOne) {
    ZigguratModel& model = loaded(kZigguratLevelGrowth);
    EXPECT_EQ(model.currentLevel(), 0);
    EXPECT_EQ(model.targetLevel(), 0);
    run(model, 2.01f);  // the orbit at the old level
    EXPECT_EQ(model.targetLevel(), 1);
    run(model, 3.5f);  // the delay and the rise
    EXPECT_EQ(model.currentLevel(), 1);
    EXPECT_FLOAT_EQ(model.cameraHeightOffset(), -665.0f);
}

TEST_F(ZigguratModelTest, EachGrowthStateEndsWhenItsPhasesHaveRun) {
    const struct {
        int32_t state;
        float endsAt;  // seconds until the growth screen's condition holds
    } rows[] = {
        {kZigguratLevelGrowth, 2.0f + 1.4f + 2.0f + 7.0f},
        {kZigguratWallsUpgrade, 2.0f + 35.0f},
        {kZigguratSkinUpgrade, 4.0f + 35.0f},
        {kZigguratAuraUpgrade, 4.0f + 35.0f},
    };
    profile().zigguratLevel = 3;
    profile().auraLevel = 2;
    profile().decorationsLevel = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        ZigguratModel& model = loaded(row.state);
        auto over = [&] {
            const float second = row.state == kZigguratLevelGrowth ? model.riseProgress : model.wallTimer;
            return model.stateTimer <= 0.0f && second <= 0.0f && model.holdTimer <= 0.0f;
        };
        float t = 0.0f;
        for (; !over() && t < 60.0f; t += 0.01f) run(model, 0.01f);
        EXPECT_NEAR(t, row.endsAt, 0.03f);
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, TheCameraOrbitsFliesAndLooksAtChosenTimes) {
    const float storyNear = (0.33f - 0.24f) * 1600.0f, cs = std::cos(kStoryHeading), ss = std::sin(kStoryHeading);
    const Vec3 c = kPlaqueCentre;
    const struct {
        const char* name;
        int32_t state;
        std::vector<float> updates;
        float angle;
        Vec3 position, target;
    } rows[] = {
        {"idle",
         kZigguratIdle,
         {2.0f},
         kIdleAngle + 0.2f,
         {1600.0f * std::cos(kIdleAngle + 0.2f), 1600.0f * std::sin(kIdleAngle + 0.2f), 350.0f},
         {0.0f, 0.0f, -70.0f}},
        {"achievements orbit",
         kZigguratAchievements,
         {2.0f},
         kIdleAngle + 0.2f,
         {1600.0f * std::cos(kIdleAngle + 0.2f), 1600.0f * std::sin(kIdleAngle + 0.2f), 360.0f},
         {0.0f, 0.0f, 180.0f}},
        {"story, turned",
         kZigguratFlyToStory,
         {1.0f},
         kStoryHeading,
         {1600.0f * cs, 1600.0f * ss, 200.0f},
         {0.0f, 0.0f, 50.0f}},
        {"story, at the door",
         kZigguratFlyToStory,
         {1.0f, 1.0f},
         kStoryHeading,
         {c.x + storyNear * cs, c.y + storyNear * ss, 4.999998f},
         {c.x, c.y, 4.999998f}},
        {"quest, above",
         kZigguratFlyToQuest,
         {1.5f, 0.5f},
         kQuestHeading,
         {6400.0f * std::cos(kQuestHeading), 6400.0f * std::sin(kQuestHeading), 5210.0f},
         {0.0f, 0.0f, 50.0f}},
        {"puzzle, inside",
         kZigguratFlyToPuzzle,
         {1.0f, 1.0f, 1.0f},
         kStoryHeading,
         {c.x + 80.0f * cs, c.y + 80.0f * ss, 140.0f},
         {c.x - 160.0f * cs, c.y - 160.0f * ss, 380.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZigguratModel& model = loaded(row.state);
        model.turnSpeed = 1.0f;  // the orbits turn; the flights keep their heading
        for (float dt : row.updates) model.Update(dt);
        EXPECT_NEAR(model.orbitAngle(), row.angle, 1e-5f);
        expectNear(model.goalCameraPosition(), row.position, 0.05f);
        expectNear(model.goalCameraTarget(), row.target, 0.05f);
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, TheCameraEasesInTenMillisecondStepsWhateverTheFrames) {
    const struct {
        std::vector<float> frames;
        int steps;
    } rows[] = {{{0.05f}, 5}, {{0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, 5}, {{0.001f}, 1}, {{0.015f}, 2}, {{0.0f}, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.steps);
        ZigguratModel& model = loaded(kZigguratIdle);
        const Vec3 start = model.cameraPosition();
        model.zoom = 2.0f;
        for (float dt : row.frames) model.Update(dt);
        const Vec3 goal = model.goalCameraPosition();
        const float keep = std::pow(0.95f, static_cast<float>(row.steps));
        expectNear(model.cameraPosition(),
                   {goal.x + (start.x - goal.x) * keep, goal.y + (start.y - goal.y) * keep,
                    goal.z + (start.z - goal.z) * keep},
                   0.01f);
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, TurnSpeedStaysWithinTen) {
    const struct {
        float start, delta, speed;
    } rows[] = {{0.0f, 50.0f, 10.0f}, {0.0f, -50.0f, -10.0f}, {9.5f, 0.25f, 9.75f}, {1.0f, -1.0f, 0.0f}};
    ZigguratModel& model = loaded(kZigguratIdle);
    for (const auto& row : rows) {
        model.turnSpeed = row.start;
        model.AddTurnSpeed(row.delta);
        EXPECT_FLOAT_EQ(model.turnSpeed, row.speed);
    }
}

TEST_F(ZigguratModelTest, APlaqueViewIsReachedInOneSecondAndTheSameIndexRestartsNothing) {
    auto plaqueGoal = [](int index) {
        const Vec3 o = plaquePosition(index);
        const float dx = o.x - kPlaqueCentre.x, dy = o.y - kPlaqueCentre.y;
        float angle = dy > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
        if (std::fabs(dx) > std::fabs(dy)) angle = dx > 0.0f ? 0.0f : kPi;
        angle -= 0.0942477775f;
        return Vec3{o.x + 150.0f * std::cos(angle), o.y + 150.0f * std::sin(angle), o.z + 75.0f};
    };
    const struct {
        int first, second;
        bool atFirstGoal;
    } rows[] = {{8, 8, true}, {0, 0, true}, {8, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        ZigguratModel& model = loaded(kZigguratAchievements);
        model.SetCameraView(row.first);
        model.Update(0.5f);
        model.SetCameraView(row.second);
        model.Update(0.5f);
        const Vec3 goal = model.goalCameraPosition(), expected = plaqueGoal(row.first);
        const float miss = std::hypot(goal.x - expected.x, goal.y - expected.y, goal.z - expected.z);
        if (row.atFirstGoal) {
            EXPECT_LT(miss, 0.05f);
            expectNear(model.goalCameraTarget(), {plaquePosition(row.first).x, plaquePosition(row.first).y, 630.0f},
                       0.05f);
        } else {
            EXPECT_GT(miss, 50.0f);
        }
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, ASecondLoadKeepsTheLandscapeAndClockButRebuildsWallsSkinAndCrystals) {
    ZigguratModel& model = loaded(kZigguratIdle);
    EXPECT_EQ(modelOf(model.wallsScene()), modelOf("vta_walls_level_1"));
    EXPECT_EQ(model.crystalsScene(), nullptr);
    const float clock = model.sceneClock();

    profile().fenceLevel = 2;
    profile().auraLevel = 3;
    profile().decorationsLevel = 1;
    model.Load();
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FLOAT_EQ(model.sceneClock(), clock);
    EXPECT_EQ(modelOf(model.wallsScene()), modelOf("vta_walls_level_3"));
    EXPECT_EQ(modelOf(model.crystalsScene()), modelOf("vta_flying_crystals_3"));
    EXPECT_EQ(skinOf(model, "steps"), "ziggurat_1_diffuse_2");
    EXPECT_EQ(skinOf(model, "shrine"), "ziggurat_2_diffuse_2");
    EXPECT_EQ(skinOf(model, "door"), "stone");
    // The landscape, the plaques and the sounds were made once.
    EXPECT_EQ(out.count("ZigguratModel(): music init finished"), 1);
}

TEST_F(ZigguratModelTest, TheSkinUpgradeShowsTheOldSkinUntilASecondIntoItsSecondPhase) {
    profile().decorationsLevel = 2;
    ZigguratModel& model = loaded(kZigguratSkinUpgrade);
    const struct {
        float until;
        const char* steps;
    } rows[] = {{0.0f, "ziggurat_1_diffuse_2"}, {4.9f, "ziggurat_1_diffuse_2"}, {5.1f, "ziggurat_1_diffuse_3"}};
    float t = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.until);
        run(model, row.until - t);
        t = row.until;
        EXPECT_EQ(skinOf(model, "steps"), row.steps);
    }
}

TEST_F(ZigguratModelTest, TheUpgradeStatesStartFartherOutTheHigherTheTemple) {
    const struct {
        int level;
        float zoom;
    } rows[] = {{0, 1.0f}, {5, 1.15f}, {14, 1.4f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        profile().zigguratLevel = row.level;
        EXPECT_FLOAT_EQ(loaded(kZigguratSkinUpgrade).zoom, row.zoom);
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, UpgradesCrossFadeTheOldSceneIntoTheNew) {
    const struct {
        int32_t state;
        int fence, aura;
        float seconds;
        const char *oldScene, *newScene;
        float oldOpacity, newOpacity;
    } rows[] = {
        {kZigguratWallsUpgrade, 1, 0, 0.0f, "vta_walls_level_1", "vta_walls_level_2", 1.0f, 0.0f},
        {kZigguratWallsUpgrade, 1, 0, 3.5f, "vta_walls_level_1", "vta_walls_level_2", 0.5f, 0.5f},
        {kZigguratAuraUpgrade, 0, 1, 0.0f, nullptr, nullptr, -1.0f, -1.0f},
        {kZigguratAuraUpgrade, 0, 1, 2.5f, nullptr, "vta_flying_crystals_1", -1.0f, 0.25f},
        {kZigguratAuraUpgrade, 0, 3, 2.5f, "vta_flying_crystals_2", "vta_flying_crystals_3", 0.75f, 0.25f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.state << " at " << row.seconds);
        profile().fenceLevel = row.fence;
        profile().auraLevel = row.aura;
        ZigguratModel& model = loaded(row.state);
        run(model, row.seconds);
        const bool walls = row.state == kZigguratWallsUpgrade;
        const kiln::VTAScene* oldScene = walls ? model.oldWallsScene() : model.oldCrystalsScene();
        const kiln::VTAScene* newScene = walls ? model.wallsScene() : model.crystalsScene();
        EXPECT_EQ(modelOf(oldScene), row.oldScene ? modelOf(row.oldScene) : nullptr);
        EXPECT_EQ(modelOf(newScene), row.newScene ? modelOf(row.newScene) : nullptr);
        EXPECT_NEAR(opacityOf(oldScene), row.oldOpacity, 0.011f);
        EXPECT_NEAR(opacityOf(newScene), row.newOpacity, 0.011f);
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratModelTest, WithoutItsScenesTheModelSaysSoOnceAndStillRunsEveryState) {
    kiln::ResourceManager::release();
    ZigguratModel& model = ZigguratModel::getInstance();
    model.Load();
    for (int32_t state = kZigguratIdle; state <= kZigguratAuraUpgrade + 1; ++state) {
        model.SetState(state);
        if (state == kZigguratAchievements) model.SetCameraView(5);
        run(model, 3.0f, 0.05f);
    }
    EXPECT_EQ(model.templeScene(), nullptr);
    EXPECT_EQ(out.count("'vta_ziggurat'"), 1);
}

}  // namespace
