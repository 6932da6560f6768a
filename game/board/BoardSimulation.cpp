/*
 * Plays a round through the game controller by giving it the updates, drawing passes and pointer
 * input that a screen would. LoadTuning() fills process-wide resources, so it comes before the
 * simulations that are to use them. Cell coordinates become screen positions on the way in, so
 * scripts, autoplay and direct clicks reach the controller by the same path.
 */
#include "game/board/BoardSimulation.h"

#include <cmath>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"

bool BoardSimulation::LoadTuning(const std::string& listPath) {
    std::string errors;
    if (!kiln::ResourceManager::getInstance().loadListFile(listPath, 0, 0, errors, false)) {
        KILN_ERROR("BoardSimulation::LoadTuning() cannot read '%s'\n", listPath.c_str());
        return false;
    }
    // The effects' tuning (sand, frenzy, crystals, bonuses, totems) lies beside it.
    const size_t slash = listPath.find_last_of('/');
    // The slash stays in the folder: "params/game.xml" gives "params/". A bare file name gives an
    // empty folder, and the siblings are then looked up by name alone.
    const std::string folder = slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1);
    for (const char* sibling : {"board_effects.xml", "bonus_effects.xml", "totems_effects.xml"})
        if (!kiln::ResourceManager::getInstance().loadListFile(folder + sibling, 0, 0, errors, false)) {
            KILN_ERROR("BoardSimulation::LoadTuning() cannot read '%s%s'\n", folder.c_str(), sibling);
            return false;
        }
    // These come after the lists have loaded, so a failed list returns before either reload.
    reloadChipTuning();
    reloadScoreTuning();
    return true;
}

BoardSimulation::BoardSimulation(uint32_t seed) : BoardSimulation(seed, nullptr) {}

BoardSimulation::BoardSimulation(uint32_t seed, std::unique_ptr<CRoundMode> mode)
    : controller_(std::make_unique<CGameController>()) {
    // Set ahead of Start(), so that the random draws made while the round starts already follow
    // the seed.
    kiln::setRandomSeedOverride(seed);
    controller_->SetRoundMode(mode ? std::move(mode) : std::make_unique<CRoundMode>());
    controller_->Start();
    // As the game screen does: the mode hears that its round has started.
    if (CRoundMode* current = controller_->GetCurrentRoundMode()) current->OnRoundStarted();
}

// Defined here because the header only forward-declares CGameController, and unique_ptr needs the
// complete type to delete it.
BoardSimulation::~BoardSimulation() = default;

// Needs a controller that has a board; score() is the one that copes without.
CBoard& BoardSimulation::board() const {
    return *controller_->GetBoard();
}

int32_t BoardSimulation::score() const {
    return controller_->GetBoard() ? controller_->GetBoard()->scorer->GetScore() : 0;
}

void BoardSimulation::Frame(float dt) {
    controller_->Update(dt);
    controller_->DrawBack(dt);
    controller_->DrawBoard();
    controller_->DrawFront(dt);
    time_ += dt;
}

namespace {

void clickCell(CGameController& controller, int x, int y) {
    controller.HandleClick(boardCellToScreenX(static_cast<float>(x)), boardCellToScreenY(static_cast<float>(y)));
}

}  // namespace

void BoardSimulation::Click(int x, int y) {
    clickCell(*controller_, x, y);
}

void BoardSimulation::Drag(int x, int y) {
    controller_->HandlePointerMove(boardCellToScreenX(static_cast<float>(x)),
                                   boardCellToScreenY(static_cast<float>(y)));
}

bool autoplayMove(CGameController& controller) {
    CBoard* b = controller.GetBoard();
    // moveRight and moveUp are read only once nothing is in motion.
    if (!b || !b->IsIdle() || b->mixing || b->moveCount == 0 || !b->IsSettled()) return false;
    auto swap = [&controller](int ax, int ay, int bx, int by) {
        clickCell(controller, ax, ay);
        clickCell(controller, bx, by);
        return true;
    };
    // An entry stands for the pair (x, y) and (x + 1, y), so the last column has none.
    for (int x = 0; x < kBoardSize - 1; ++x)
        for (int y = 0; y < kBoardSize; ++y)
            if (b->moveRight[x][y]) return swap(x, y, x + 1, y);
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize - 1; ++y)
            if (b->moveUp[x][y]) return swap(x, y, x, y + 1);
    return false;
}

bool BoardSimulation::AutoplayMove() {
    return autoplayMove(*controller_);
}

void playBoardScript(BoardSimulation& simulation, const std::vector<BoardInput>& inputs, float seconds, float dt) {
    size_t next = 0;
    // Rounded, since a quotient such as 59.9999 would otherwise lose a frame.
    const auto frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) {
        const float now = static_cast<float>(i) * dt;
        // Inputs must be sorted by time, as a late one holds back those behind it. With dt 0.1, an
        // input at 0.05 goes in before the frame starting at 0.1.
        while (next < inputs.size() && inputs[next].time <= now) {
            const BoardInput& in = inputs[next++];
            if (in.drag)
                simulation.Drag(in.x, in.y);
            else
                simulation.Click(in.x, in.y);
        }
        simulation.Frame(dt);
    }
}
