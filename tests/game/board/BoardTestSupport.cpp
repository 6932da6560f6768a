#include "tests/game/board/BoardTestSupport.h"

#include "game/board/BoardSimulation.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tools/buildpaths/BuildPaths.h"

namespace boardtest {

void drawRoundFrame(kiln::Renderer& renderer, CGameController& controller, float dt, bool update) {
    auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
        kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
    if (technique && technique->technique()) renderer.setTechnique(technique->technique());
    // The clear sets up the camera's projection; the round's elements set the
    // window's 2D one they are placed in.
    renderer.clear();
    if (update) controller.Update(dt);
    controller.DrawBack(dt);
    kiln::flushDrawQueue(0, 0, -1);
    controller.DrawBoard();
    controller.DrawFront(dt);
    kiln::flushDrawQueue(0, 0, -1);
}

namespace {
class BoardEnvironment : public testing::Environment {
public:
    void SetUp() override {
        saves_ = std::make_unique<testsupport::TempDir>();
        appData_ = std::make_unique<testsupport::ScopedEnv>("APPDATA", saves_->path().c_str());
        // The profile reads the shipped documents the list names, and the
        // controller the game sounds, relative to the build's working folder.
        cwd_ = std::make_unique<testsupport::ScopedCwd>(buildpaths::runDir());
        ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
        kiln::setRandomSeedOverride(7);
    }
    void TearDown() override {
        CPlayerProfile::release();
        cwd_.reset();
        appData_.reset();
        saves_.reset();
    }

private:
    std::unique_ptr<testsupport::TempDir> saves_;
    std::unique_ptr<testsupport::ScopedEnv> appData_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
};
}  // namespace

void setUpBoardTests() {
    static bool done = false;
    if (done) return;
    done = true;
    testing::AddGlobalTestEnvironment(new BoardEnvironment);
}

// Registered before main runs the tests.
const bool kRegistered = (setUpBoardTests(), true);

uint32_t kindOfLetter(char c) {
    return c == 'i' ? CHIP_TYPE_IRON : chipKindOfLetter(c);
}

TestBoard::TestBoard(CRoundMode* mode) : controller(std::make_unique<CGameController>()) {
    // The board test takes over the mode it is handed.
    controller->SetRoundMode(mode ? std::unique_ptr<CRoundMode>(mode) : std::make_unique<CRoundMode>());
    controller->Start();
    // The tests play at once: past the intro and the start sequence.
    controller->SetState(CGameController::kPlaying);
    board().firstFill = false;
}

CChip* placeRestingChip(CBoard& b, int x, int y, uint32_t kind) {
    delete b.cells[x][y].chip;
    auto* chip = new CChip(&b, kind, 0, true, kind == CHIP_TYPE_IRON ? 5u : 7u, static_cast<float>(x),
                           static_cast<float>(y), x, y, 0, 0, 0);
    chip->motion = CHIP_MOTION_NONE;
    chip->velX = chip->velY = chip->accel = 0;
    b.cells[x][y] = CBoard::Cell{chip, kNoSchedule};
    return chip;
}

CChip* TestBoard::Place(int x, int y, uint32_t kind) {
    return placeRestingChip(board(), x, y, kind);
}

void TestBoard::Fill(const std::vector<std::string>& rows) {
    for (int row = 0; row < 8 && row < static_cast<int>(rows.size()); ++row)
        for (int x = 0; x < 8 && x < static_cast<int>(rows[static_cast<size_t>(row)].size()); ++x) {
            const uint32_t kind = kindOfLetter(rows[static_cast<size_t>(row)][static_cast<size_t>(x)]);
            if (kind) Place(x, 7 - row, kind);
        }
}

void TestBoard::Steps(int n, bool finishing) {
    for (int i = 0; i < n; ++i) board().Step(kBoardStep, finishing);
}

}  // namespace boardtest
