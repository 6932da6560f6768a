/*
 * Drops coins into the board and pays for those that leave it at the bottom. CreateChip decides
 * whether a new chip becomes a coin; OnChipDestroyed credits a leaving coin to the counter and
 * starts three short visuals, kept in trayFlash, flyingCoins and trayEffects. The back pass runs
 * down and draws the first two, the front pass the third, each after the base class has done its
 * part. GetResult reads only the counter and the round timer, so the visuals have no say in the
 * outcome. Without a renderer the visuals still run out and only their drawing is skipped.
 */
#include "game/modes/DudodaruvoMode.h"

#include <cmath>
#include <memory>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kAtlas = "dudodaruvo_atlas";
constexpr const char* kTrayScene = "vta_dudodaruvo_effect";
constexpr int32_t kCoinAchievement = 16;
constexpr float kPi = 3.14159265f;

// The tutorial board, row y 0 (the bottom row) first, x 0 to 7 left to right:
// r red, b blue, g green, v violet, w gray, c coin.
constexpr const char* kTutorialRows[8] = {
    "rwbbwggb", "rrcwbwrr", "bggvrbrv", "gvwvvwgr", "vggbcwbw", "vrbgrbvv", "ggcwbbrv", "wgwgbvbw",
};

bool onTutorialLevel() {
    const CStoryStore& story = CStoryStore::getInstance();
    return CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameStory && story.storyCurrentStage == 0 &&
           story.currentLevel == 5;
}

// The density map's index of a cell on the board: x + 8 y.
size_t cellIndex(int x, int y) {
    // Callers must test OnBoard first: x -1 with y 1 would give 7, the valid index of a different
    // cell.
    return static_cast<size_t>(x) + 8u * static_cast<size_t>(y);
}

void coinsPlace(float& px, float& py) {
    layoutPlace(-467, -210, px, py);
}

// The screen row just below the board the trays stand on.
float trayRow() {
    // Row -1 is one below the bottom row. Rounding down to a whole pixel comes before the offset
    // is added.
    return std::floor(boardCellToScreenY(-1)) + layoutUnits(10);
}

// The middle of the tray's two columns: tray 0 lies at column 0.5, between columns 0 and 1, and
// tray 3 at 6.5.
float trayX(int32_t tray) {
    return boardCellToScreenX(0.5f + 2.0f * static_cast<float>(tray));
}

// Gives null when nothing can be drawn. Otherwise the caller owns one reference, which the
// destructor of the mode releases.
kiln::TextObject* multiplierText(float multiplier) {
    if (!elementCanDraw()) return nullptr;
    const std::u16string wide = kiln::utf8ToWide(CDudodaruvoRoundMode::MultiplierText(multiplier));
    kiln::TextDescription d;
    d.fontId = "info_font";
    d.text = &wide;
    d.boxWidth = 300;
    d.boxHeight = 200;
    d.horizontalAlign = kiln::kAlignCenter;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = 0xFFFFFFFF;
    // Text objects are reference-counted engine objects: release(), never delete.
    auto* text = new kiln::TextObject(d);
    text->setScale(0.65f, 0.65f);
    return text;
}

void drawAtlasPicture(const char* name, const kiln::Matrix4& world) {
    if (kiln::Picture* picture = elementAtlasPicture(kAtlas, name)) picture->drawNow(world);
}

}  // namespace

CDudodaruvoRoundMode::CDudodaruvoRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    target = settings.GetInt("dudodaruvo_target_value", 100);
    coinChance = static_cast<int32_t>(settings.GetFloat("dudodaruvo_chance_of_new_coin", 10.0f));
    coinLimit = settings.GetInt("dudodaruvo_max_coins_on_board", 5);

    float px, py;
    coinsPlace(px, py);
    AddElement("coins", std::make_unique<CDudodaruvoTargetElement>(target, px, py, 0));

    if (kiln::VTAModel* model = elementModel(kTrayScene)) {
        if (kiln::DeviceManager::exists()) {
            const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
            if (device.isAspect4x3() || device.isAspect5x4()) model->setScale(1.9f);
        }
    }
    for (int i = 0; i < kTrays; ++i) trayScenes[static_cast<size_t>(i)] = elementScene(kTrayScene);

    static constexpr const char* kMultiplierKeys[kTrays] = {"dudodaruvo_multiplayer_1", "dudodaruvo_multiplayer_2",
                                                            "dudodaruvo_multiplayer_3", "dudodaruvo_multiplayer_4"};
    for (size_t i = 0; i < kTrays; ++i) {
        // The member initialiser serves as the fallback, so the default multipliers are kept in
        // one place, the header.
        multipliers[i] = settings.GetFloat(kMultiplierKeys[i], multipliers[i]);
        multiplierTexts[i] = multiplierText(multipliers[i]);
        trayFlash[i] = 0;
    }
    title.Make(kiln::LocaleManager::getInstance().getText("mech_dudodaruvo"));
}

CDudodaruvoRoundMode::~CDudodaruvoRoundMode() {
    for (auto& scene : trayScenes) scene.reset();
    // Entries are null for a round made without a renderer, hence the test.
    for (kiln::TextObject* text : multiplierTexts)
        if (text) text->release();
}

std::string CDudodaruvoRoundMode::MultiplierText(float multiplier) {
    return kiln::formatString("x%.0f", static_cast<double>(multiplier));
}

// Columns outside the board fall into the outer trays, so the result is a valid tray index for any
// input.
int32_t CDudodaruvoRoundMode::TrayOfColumn(int32_t cellX) {
    if (cellX >= 6) return 3;
    if (cellX >= 4) return 2;
    if (cellX >= 2) return 1;
    return 0;
}

uint32_t CDudodaruvoRoundMode::TutorialKind(int32_t cellX, int32_t cellY) {
    if (!CBoard::OnBoard(cellX, cellY)) return CHIP_TYPE_GRAY;
    // The row comes first here, unlike board.cells, which is indexed by column first. Cell (2, 1)
    // reads the third letter of "rrcwbwrr" and gives a coin. The letter w takes the default
    // branch.
    switch (kTutorialRows[cellY][cellX]) {
        case 'r':
            return CHIP_TYPE_RED;
        case 'b':
            return CHIP_TYPE_BLUE;
        case 'g':
            return CHIP_TYPE_GREEN;
        case 'v':
            return CHIP_TYPE_VIOLET;
        case 'c':
            return CHIP_TYPE_COIN;
        default:
            return CHIP_TYPE_GRAY;
    }
}

// Each coin adds 1 to its own cell and to its neighbours on the board, diagonals included, and the
// map is then divided by its sum. A single coin away from the edge gives nine cells of 1/9; one in
// a corner gives four cells of 1/4.
std::array<float, 64> CDudodaruvoRoundMode::CoinDensity(const CBoard& board, int32_t& coins) {
    std::array<float, 64> map{};
    coins = 0;
    for (int cx = 0; cx < kBoardSize; ++cx)
        for (int cy = 0; cy < kBoardSize; ++cy) {
            const CChip* chip = board.cells[cx][cy].chip;
            if (!chip || chip->kind != CHIP_TYPE_COIN) continue;
            ++coins;
            for (int x = cx - 1; x <= cx + 1; ++x)
                for (int y = cy - 1; y <= cy + 1; ++y)
                    if (CBoard::OnBoard(x, y)) map[cellIndex(x, y)] += 1.0f;
        }
    float sum = 0;
    for (float v : map) sum += v;
    // Without coins the map stays all zero, which CreateChip reads as free everywhere.
    if (sum > 0)
        for (float& v : map) v /= sum;
    return map;
}

std::unique_ptr<CChip> CDudodaruvoRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                        int32_t cellY, int32_t gravity, float startSpeed,
                                                        float acceleration) {
    // The fixed board ignores the coin limit, chance and spacing. Chips that fall in after the
    // first fill follow the normal rules below.
    if (board && board->firstFill && onTutorialLevel()) {
        const uint32_t kind = TutorialKind(cellX, cellY);
        const bool coin = kind == CHIP_TYPE_COIN;
        return std::make_unique<CChip>(board, kind, 0, !coin, coin ? static_cast<uint32_t>(MARK_BOTTOM_ROW) : 7u,
                                       spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    }
    int32_t coins = 0;
    std::array<float, 64> density{};
    if (board) density = CoinDensity(*board, coins);
    // A whole number below 100. With a chance of 10 the draws 0 to 9 pass, about one in ten.
    const float r = std::fmod(static_cast<float>(kiln::randomInt()), 100.0f);
    // A cell touched by a coin holds at least 1 / sum. Each coin adds at most 9, so with up to 7
    // coins the sum is at most 63 and such a cell stays above 1/64; only untouched cells pass.
    // With more coins on the board, and so with a coin limit above 8, that no longer holds. The
    // OnBoard test must come first, as it guards the index.
    const bool spaced = !CBoard::OnBoard(cellX, cellY) || density[cellIndex(cellX, cellY)] < 1.0f / 64.0f;
    // Row 0 is excluded because a coin created there would already be on the row where coins
    // leave.
    if (coins<coinLimit&& static_cast<float>(coinChance)> r && spaced && cellY > 0)
        return std::make_unique<CChip>(board, CHIP_TYPE_COIN, 0, false, MARK_BOTTOM_ROW, spawnX, spawnY, cellX, cellY,
                                       gravity, startSpeed, acceleration);
    return CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
}

void CDudodaruvoRoundMode::OnChipDestroyed(CChip* chip) {
    // Both bits are needed: a coin without the bottom row mark pays nothing, and neither does
    // another chip that carries it.
    if (!chip || (chip->kind & CHIP_TYPE_COIN) == 0 || (chip->markFlags & MARK_BOTTOM_ROW) == 0) return;
    const auto tray = static_cast<size_t>(TrayOfColumn(chip->cellX));
    trayFlash[tray] = 1.0f;
    // Cut to a whole number, so a multiplier of 2.5 pays 2. The achievement and the counter get
    // the same amount.
    const auto pay = static_cast<int32_t>(multipliers[tray]);
    CPlayerProfile::getInstance().achievements[kCoinAchievement].Add(pay);
    if (auto* coinsElement = dynamic_cast<CDudodaruvoTargetElement*>(GetElement("coins")))
        coinsElement->counter.Add(pay, 1.0f, 1.0f);
    // The 0.4 seconds belong with the factor 2.5 in DrawBack (1 / 0.4); change both together.
    flyingCoins.push_back({boardCellToScreenX(chip->posX), boardCellToScreenY(chip->posY), 0.4f});
    trayEffects.push_back({chip->posX, 0.0f});
    playGameSound("sfx_dudodaruvo_lotok");
}

void CDudodaruvoRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    coinsPlace(px, py);
    if (CRoundElement* coins = GetElement("coins")) coins->SetPosition(px, py, 0);
    title.Place();
}

int32_t CDudodaruvoRoundMode::Collected() const {
    const auto* coins = dynamic_cast<const CDudodaruvoTargetElement*>(GetElement("coins"));
    return coins ? coins->counter.value : 0;
}

int32_t CDudodaruvoRoundMode::GetResult() {
    // Tested before the timer, so reaching the target in the frame in which time runs out still
    // wins.
    if (Collected() >= target) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CDudodaruvoRoundMode::OnRoundStarted() {
    CRoundMode::OnRoundStarted();
    // Set after the base call, so that this value is the one that stays.
    if (controller && controller->GetBoard()) controller->GetBoard()->sand.enabled = false;
}

void CDudodaruvoRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front)
        DrawFront(dt);
    else
        DrawBack(dt);
}

void CDudodaruvoRoundMode::DrawBack(float dt) {
    // The timers run down whether or not there is a renderer to draw with.
    const bool draw = elementCanDraw();
    if (draw) setElementProjection();
    const float y0 = trayRow();
    for (size_t i = 0; i < kTrays; ++i) {
        float& h = trayFlash[i];
        int32_t frame = 0;
        if (h > 0) {
            // The flash falls from 1 to 0 in a second and selects frames 0 to 24: at 0.5 left it
            // is frame 12, "animation0012.png". It is computed before the timer drops, so a new
            // flash starts at frame 0, which is also the picture of a tray at rest.
            frame = static_cast<int32_t>((1.0f - h) * 25.0f);
            h -= dt;
            if (h < 0) h = 0;
        }
        if (!draw) continue;
        const float x = trayX(static_cast<int32_t>(i));
        drawAtlasPicture("tab.png", kiln::Matrix4::translation(x, y0 - layoutUnits(44) + layoutUnits(72), 0));
        drawAtlasPicture(kiln::formatString("animation00%.2d.png", frame).c_str(),
                         kiln::Matrix4::translation(x, y0 - layoutUnits(44), 0));
        if (multiplierTexts[i]) multiplierTexts[i]->enqueue(kiln::Matrix4::translation(x, y0 + layoutUnits(32), 0));
    }

    for (size_t i = 0; i < flyingCoins.size();) {
        FlyingCoin& coin = flyingCoins[i];
        coin.timeLeft -= dt;
        if (coin.timeLeft <= 0) {
            // The next coin moves into slot i, so the index must not advance here.
            flyingCoins.erase(flyingCoins.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Advances before the picture test, since the continue below would otherwise repeat the
        // same coin forever.
        ++i;
        kiln::Picture* picture = draw ? elementAtlasPicture(kAtlas, "chip_gold_005.png") : nullptr;
        if (!picture) continue;
        // Progress from 0 at 0.4 seconds left to 1 at the end; at 0.2 seconds left it is 0.5 and
        // the tilt begins.
        const float s = 1.0f - 2.5f * coin.timeLeft;
        float y = coin.y + layoutUnits(60) * s;
        kiln::Matrix4 tilt = kiln::Matrix4::identity();
        if (s > 0.5f) {
            // Over the second half the coin turns by up to a quarter turn, (1 - 0.5) * pi, until
            // it is edge-on. The shift on the next line grows to a quarter of the picture's
            // height.
            tilt = rotationXMatrix((s - 0.5f) * kPi);
            y += picture->getHeight() * (s - 0.5f) * 0.5f;
        }
        picture->drawNow(matrixProduct(tilt, kiln::Matrix4::translation(coin.x, y, 0)));
    }
    title.Queue();
}

void CDudodaruvoRoundMode::DrawFront(float dt) {
    const kiln::VTAScene* first = trayScenes[0].get();
    // All trays use the same scene, so the first one's length serves for each. Without it the
    // length is 0 and an effect is dropped in the first frame that takes any time.
    const float duration = first && first->getModel() ? first->getModel()->getDuration() : 0.0f;
    const bool draw = elementCanDraw();
    if (draw) setElementProjection();
    const float y0 = trayRow();
    for (size_t i = 0; i < trayEffects.size();) {
        TrayEffect& effect = trayEffects[i];
        effect.elapsed += dt;
        if (effect.elapsed > duration) {
            trayEffects.erase(trayEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
        // Finds the tray from the position in cells: 1.4 gives 0.95 and tray 0, 1.5 gives 1.0 and
        // tray 1. A position beyond the columns can leave the range, which the next line catches.
        const auto tray = static_cast<int32_t>((effect.columnPosition + 0.5f) * 0.5f);
        if (!draw || tray < 0 || tray >= kTrays) continue;
        // Effects on the same tray share one scene; each draw passes its own elapsed time, so they
        // can overlap at different stages.
        if (kiln::VTAScene* scene = trayScenes[static_cast<size_t>(tray)].get())
            scene->drawNow(matrixProduct(scaleMatrix(0.2f), kiln::Matrix4::translation(std::floor(trayX(tray)), y0, 0)),
                           effect.elapsed, effect.elapsed, false, 0xFFFFFFFFu);
    }
}
