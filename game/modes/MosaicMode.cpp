/*
 * Runs a round in which destroyed chips wear down the tiles that hide a field picture. Hits arrive
 * in OnChipDestroyed, which lowers hitPoints and tilesLeft; GetResult decides the round from
 * tilesLeft and the timer. UpdateElements ages and draws the tiles in the back pass. Once
 * OnBoardWon has set won, the front pass advances endTimeline and plays the effect.
 */
#include "game/modes/MosaicMode.h"

#include <cmath>
#include <memory>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kTileAtlas = "mosaic_atlas";
constexpr const char* kEffect = "vta_mosaic_effect";
constexpr float kPi = 3.14159265f;

void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

}  // namespace

CMosaicRoundMode::CMosaicRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    const int32_t picture = settings.GetInt("mosaic_bg_picture_id_num", 1);
    int32_t groundHp = settings.GetInt("mosaic_ground_hp", 1);
    // OnChipDestroyed counts a tile at the moment its hit points drop from 1 to 0. A tile starting
    // at 0 would be skipped by its test, and tilesLeft could never reach 0.
    if (groundHp <= 0) {
        kiln::Log::getInstance().warning("Mosaic: ground hit points %i refused, using 1\n", groundHp);
        groundHp = 1;
    }
    // A fade is the crumbling time a tile has left, in seconds. It stays full until the tile's hit
    // points reach 0, and only then runs down in UpdateElements.
    fade.fill(kCrumbleTime);
    hitPoints.fill(groundHp);
    tilesLeft = kTiles;
    backgroundId = kiln::formatString("mosaic_background_%i", picture);
    finishedBackgroundId = kiln::formatString("mosaic_background_win_%i", picture);
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield")))
        field->SetFieldPicture(backgroundId, 0);
    float px, py;
    panelPlace(px, py);
    auto target = std::make_unique<CMosaicTargetElement>(px, py, -100);
    target->SetProgress(0);
    AddElement("target", std::move(target));
    effectScene = elementScene(kEffect);
    // The first segment is the wait before the effect, and the second is the time the effect is
    // given; the front pass tells them apart by the timeline's index.
    endTimeline.AddSegment(2.0f);
    endTimeline.AddSegment(2.0f);
    title.Make(kiln::LocaleManager::getInstance().getText("mech_mosaic"));
}

CMosaicRoundMode::~CMosaicRoundMode() = default;

void CMosaicRoundMode::OnChipDestroyed(CChip* chip) {
    if (!chip) return;
    const auto x = static_cast<int32_t>(chip->posX);
    const auto y = static_cast<int32_t>(chip->posY);
    // The board test comes first because it guards the array index. The hit point test keeps a
    // tile that is already broken from being counted again.
    if (CBoard::OnBoard(x, y) && hitPoints[Index(x, y)] > 0) {
        playGameSound("sfx_mosaic_hit");
        // The second decrement runs only when the first one gives 0, so tilesLeft drops once per
        // tile. With 2 hit points the first hit leaves 1 and stops there; the second gives 0 and
        // lowers tilesLeft.
        if (--hitPoints[Index(x, y)] == 0 && --tilesLeft == 0) {
            if (CBoard* board = controller ? controller->GetBoard() : nullptr) board->clearOnEnd = true;
        }
    }
    // The panel shows the share of broken tiles: with 48 of 64 left it gets 1 - 0.75 = 0.25.
    if (auto* target = dynamic_cast<CMosaicTargetElement*>(GetElement("target")))
        target->SetProgress(1.0f - static_cast<float>(tilesLeft) / kTiles);
}

void CMosaicRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
}

int32_t CMosaicRoundMode::GetResult() {
    // The tiles are tested before the timer, so breaking the last one just as time runs out still
    // wins.
    if (tilesLeft <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CMosaicRoundMode::OnBoardWon() {
    CRoundMode::OnBoardWon();
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield")))
        field->SetFieldPicture(finishedBackgroundId, 1.0f);
    won = true;
}

std::string CMosaicRoundMode::TileFrame(int32_t x, int32_t y) const {
    const size_t i = Index(x, y);
    if (hitPoints[i] > 0) return "1.png";
    if (fade[i] <= 0) return {};
    // The factor 1.25 is 1 / kCrumbleTime and must change with it. A fade of 0.8 gives frame 1,
    // 0.4 gives lround(0.5 * 24) + 1 = 13, and a fade close to 0 gives 25, the last frame.
    const auto frame = static_cast<int32_t>(std::lround((1.0f - fade[i] * 1.25f) * 24.0f)) + 1;
    return kiln::formatString("%i.png", frame);
}

void CMosaicRoundMode::DrawTiles() {
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            const std::string frame = TileFrame(x, y);
            if (frame.empty()) continue;
            if (kiln::Picture* picture = elementAtlasPicture(kTileAtlas, frame))
                picture->enqueue(kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(x)),
                                                            boardCellToScreenY(static_cast<float>(y)), 0));
        }
}

void CMosaicRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) {
        // When the last tile breaks this block stops running, so tiles still crumbling at that
        // moment are no longer drawn.
        if (tilesLeft > 0) {
            for (size_t i = 0; i < kTiles; ++i)
                if (hitPoints[i] == 0 && fade[i] > 0) fade[i] = std::fmax(0.0f, fade[i] - dt);
            if (elementCanDraw()) DrawTiles();
        }
        title.Queue();
        return;
    }
    if (!won) return;
    endTimeline.Advance(dt);
    if (endTimeline.index == 0) return;
    // The effect's clock starts with the second segment, not with the win, so the effect plays
    // from its beginning.
    effectTime += dt;
    // A scene or model that is absent only skips the drawing; the timeline still advances, so the
    // round can end.
    if (effectScene && effectScene->getModel() && effectTime < effectScene->getModel()->getDuration()) {
        float px, py;
        layoutPlace(200, 0, px, py);
        const kiln::Matrix4 world = matrixProduct(matrixProduct(scaleMatrix(2.0f), rotationXMatrix(kPi / 2)),
                                                  kiln::Matrix4::translation(px, py, 0));
        effectScene->enqueue(world, effectTime, effectTime, false, 0xFFFFFFFFu);
    }
}
