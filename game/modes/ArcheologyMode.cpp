#include "game/modes/ArcheologyMode.h"

#include <algorithm>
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
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kTileAtlas = "archeology_atlas";
constexpr const char* kStatueAtlas = "archeology_statue_atlas";
constexpr float kPi = 3.14159265f;
// Random draws before a statue that has room takes the first free place in
// reading order (a board with one free place left takes about 64 draws).
constexpr int32_t kPlacementDraws = 4096;

void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

// A setting of a statue's size within 1 .. 8, with a line when it is not.
int32_t statueSide(int32_t value, const char* what, int32_t statue) {
    const int32_t side = std::clamp(value, 1, CArcheologyRoundMode::kMaxStatueSide);
    if (side != value)
        kiln::Log::getInstance().warning("Archeology: statue %i %s %i refused, using %i\n", statue, what, value, side);
    return side;
}

// The side picture of a cell with one open side: both, the first or the
// second corner beside it open.
const char* sidePicture(int32_t corners, int32_t first, int32_t second, bool firstIsLeft) {
    if ((corners & first) && (corners & second)) return "side_2.png";
    if (corners & first) return firstIsLeft ? "side_l.png" : "side_r.png";
    if (corners & second) return firstIsLeft ? "side_r.png" : "side_l.png";
    return "side.png";
}

}  // namespace

CArcheologyRoundMode::CArcheologyRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    const int32_t wanted = settings.GetInt("archeology_artifacts_on_level", 4);
    artifactsLeft = std::clamp(wanted, 0, kMaxStatues);
    if (artifactsLeft != wanted)
        kiln::Log::getInstance().warning("Archeology: %i statues refused, using %i\n", wanted, artifactsLeft);
    timeToLandfall = settings.GetFloat("archeology_time_to_landfall", 7.0f);
    coverArtifactWithLand = settings.GetInt("archeology_cover_aritfact_with_land", 1) != 0;
    const int32_t statues = artifactsLeft;
    for (int32_t i = 1; i <= statues; ++i) {
        const int32_t id = settings.GetInt(kiln::formatString("archeology_artifact_id_%i", i), 1);
        const int32_t height =
            statueSide(settings.GetInt(kiln::formatString("archeology_artifact_vsize_%i", i), 1), "height", i);
        const int32_t width =
            statueSide(settings.GetInt(kiln::formatString("archeology_artifact_hsize_%i", i), 1), "width", i);
        if (!PlaceArtifact(id, height, width)) {
            // Not asked for: the round stays winnable.
            kiln::Log::getInstance().warning("Archeology: no place for statue %i (%i x %i), skipped\n", i, width,
                                             height);
            --artifactsLeft;
        }
    }
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield")))
        field->SetFieldPicture("archeology_field_picture", 0);
    float px, py;
    panelPlace(px, py);
    AddElement("target", std::make_unique<CArcheologyTargetElement>(artifactsLeft, px, py, -100));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_archeology"));
}

bool CArcheologyRoundMode::PlaceArtifact(int32_t id, int32_t height, int32_t width) {
    const auto fits = [&](int32_t left, int32_t bottom) {
        const int32_t right = left + width - 1, top = bottom + height - 1;
        if (right > 7 || top > 7) return false;
        return std::all_of(artifacts.begin(), artifacts.end(), [&](const ArcheologyArtifact& o) {
            return right < o.left || o.right < left || top < o.bottom || o.top < bottom;
        });
    };
    int32_t firstLeft = -1, firstBottom = -1;
    for (int32_t bottom = 0; bottom < 8 && firstLeft < 0; ++bottom)
        for (int32_t left = 0; left < 8 && firstLeft < 0; ++left)
            if (fits(left, bottom)) firstLeft = left, firstBottom = bottom;
    if (firstLeft < 0) return false;

    int32_t left = firstLeft, bottom = firstBottom;
    for (int32_t draw = 0; draw < kPlacementDraws; ++draw) {
        const int32_t l = kiln::randomInt() % 8;
        const int32_t b = kiln::randomInt() % 8;
        if (fits(l, b)) {
            left = l;
            bottom = b;
            break;
        }
    }
    ArcheologyArtifact a;
    a.left = left;
    a.bottom = bottom;
    a.right = left + width - 1;
    a.top = bottom + height - 1;
    a.width = width;
    a.height = height;
    a.partsFound.assign(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    a.id = id;
    artifacts.push_back(std::move(a));
    const auto index = static_cast<int32_t>(artifacts.size() - 1);
    for (int32_t r = 0; r < height; ++r)
        for (int32_t q = 0; q < width; ++q) {
            ArcheologyCell& cell = CellAt(left + q, bottom + r);
            cell.artifact = index;
            cell.part = q + r * width;
        }
    return true;
}

CArcheologyTargetElement* CArcheologyRoundMode::Target() const {
    return dynamic_cast<CArcheologyTargetElement*>(GetElement("target"));
}

void CArcheologyRoundMode::OnChipDestroyed(CChip* chip) {
    if (!chip) return;
    const auto x = static_cast<int32_t>(chip->posX);
    const auto y = static_cast<int32_t>(chip->posY);
    if (!CBoard::OnBoard(x, y)) return;
    ArcheologyCell& cell = cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
    cell.openedAt = roundTime;
    if (cell.land <= 0) return;
    cell.land -= 1;
    if (cell.artifact < 0) return;
    ArcheologyArtifact& a = artifacts[static_cast<size_t>(cell.artifact)];
    if (a.found) return;
    a.partsFound[static_cast<size_t>(cell.part)] = true;
    if (!std::all_of(a.partsFound.begin(), a.partsFound.end(), [](bool p) { return p; })) return;

    CArcheologyTargetElement* target = Target();
    if (kiln::Picture* picture = elementAtlasPicture(kStatueAtlas, kiln::formatString("statue_%i.png", a.id));
        picture && target) {
        const float cx = std::floor(boardCellToScreenX(static_cast<float>(a.left + a.right) / 2));
        const float cy = std::floor(boardCellToScreenY(static_cast<float>(a.bottom + a.top) / 2));
        kiln::addPictureTween("game", 0, picture, 0, 1.0f, kiln::TweenCurve::linear(cx, cx),
                              kiln::TweenCurve::linear(cy, cy), kiln::TweenCurve::constant(100),
                              kiln::TweenCurve::constant(1.0f), kiln::TweenCurve::linear(0, 0));
        kiln::addPictureTween("game", 0, picture, 1.0f, 1.0f, kiln::TweenCurve::linear(cx, target->x),
                              kiln::TweenCurve::linear(cy, target->y), kiln::TweenCurve::constant(100),
                              kiln::TweenCurve::linear(1.0f, 0.3f), kiln::TweenCurve::linear(100, 100));
    }
    if (target) {
        target->fillValue.Add(1.0f, 2.0f, 1.0f);
        target->foundCount.Add(1, 2.0f, 0);
    }
    a.found = true;
    --artifactsLeft;
}

void CArcheologyRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
}

int32_t CArcheologyRoundMode::GetResult() {
    if (const CArcheologyTargetElement* target = Target(); target && target->foundCount.value >= target->targetCount)
        return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CArcheologyRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    // The field draws the landfall when it draws; a round without a renderer
    // needs it all the same (a second run in the same frame finds nothing).
    Landfall();
    title.Queue();
}

void CArcheologyRoundMode::Landfall() {
    for (size_t x = 0; x < 8; ++x)
        for (size_t y = 0; y < 8; ++y) {
            ArcheologyCell& cell = cells[x][y];
            if (cell.land != 0 || roundTime - cell.openedAt <= timeToLandfall) continue;
            if (coverArtifactWithLand) {
                if (cell.artifact < 0) cell.land = 1;
                continue;
            }
            cell.land = 1;
            if (cell.artifact >= 0)
                artifacts[static_cast<size_t>(cell.artifact)].partsFound[static_cast<size_t>(cell.part)] = false;
        }
}

void CArcheologyRoundMode::DrawOnField(CGameController* owner, float dt) {
    setElementProjection();
    for (size_t i = 0; i < artifacts.size(); ++i) DrawStatue(i);
    Landfall();
    UpdateTiles(dt);
    if (kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer()) renderer->clearDepth();
}

void CArcheologyRoundMode::DrawStatue(size_t i) {
    const ArcheologyArtifact& a = artifacts[i];
    const std::string name = kiln::formatString(a.found ? "statue_%i_stroke.png" : "statue_%i.png", a.id);
    if (kiln::Picture* picture = elementAtlasPicture(kStatueAtlas, name))
        picture->drawNow(kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(a.left + a.right) / 2),
                                                    boardCellToScreenY(static_cast<float>(a.bottom + a.top) / 2), 0));
}

int32_t CArcheologyRoundMode::TileMask(int32_t x, int32_t y) const {
    if (cells[static_cast<size_t>(x)][static_cast<size_t>(y)].land == 0) return -1;
    const auto open = [&](int32_t dx, int32_t dy) {
        const int32_t nx = x + dx, ny = y + dy;
        return CBoard::OnBoard(nx, ny) && cells[static_cast<size_t>(nx)][static_cast<size_t>(ny)].land == 0;
    };
    struct Neighbour {
        int32_t dx, dy, bit;
    };
    static constexpr Neighbour kNeighbours[] = {{-1, 0, 0x01}, {0, 1, 0x02}, {1, 0, 0x04},   {0, -1, 0x08},
                                                {-1, 1, 0x10}, {1, 1, 0x20}, {-1, -1, 0x40}, {1, -1, 0x80}};
    int32_t mask = 0;
    for (const Neighbour& n : kNeighbours)
        if (open(n.dx, n.dy)) mask |= n.bit;
    return mask;
}

CArcheologyRoundMode::TilePicture CArcheologyRoundMode::TileFor(int32_t mask) {
    if (mask < 0) return {nullptr, 0};
    if (mask == 0) return {"full.png", 0};
    const int32_t e = mask & 0x0F, c = mask & 0xF0;
    switch (e) {
        case 15:
            return {"center.png", 0};
        case 1:
            return {sidePicture(c, 0x20, 0x80, true), kPi};
        case 4:
            return {sidePicture(c, 0x10, 0x40, false), 0};
        case 2:
            return {sidePicture(c, 0x40, 0x80, false), -kPi / 2};
        case 8:
            return {sidePicture(c, 0x10, 0x20, true), kPi / 2};
        case 5:
            return {"road.png", 0};
        case 10:
            return {"road.png", kPi / 2};
        case 12:
            return {(c & 0x10) ? "turn_split.png" : "turn.png", 0};
        case 6:
            return {(c & 0x40) ? "turn_split.png" : "turn.png", -kPi / 2};
        case 9:
            return {(c & 0x20) ? "turn_split.png" : "turn.png", kPi / 2};
        case 3:
            return {(c & 0x80) ? "turn_split.png" : "turn.png", kPi};
        case 7:
            return {"end.png", 0};
        case 14:
            return {"end.png", kPi / 2};
        case 13:
            return {"end.png", kPi};
        case 11:
            return {"end.png", -kPi / 2};
        default:
            break;
    }
    // Four sides covered: the open corners.
    struct Corners {
        int32_t corners;
        const char* picture;
        float angle;
    };
    static constexpr Corners kCorners[] = {
        {0xF0, "full_4.png", 0},
        {0x40, "full_1.png", 0},
        {0x10, "full_1.png", kPi / 2},
        {0x20, "full_1.png", kPi},
        {0x80, "full_1.png", -kPi / 2},
        {0x50, "full_2.png", 0},
        {0x30, "full_2.png", kPi / 2},
        {0xA0, "full_2.png", kPi},
        {0xC0, "full_2.png", -kPi / 2},
        {0x90, "full_2_split.png", 0},
        {0x60, "full_2_split.png", kPi / 2},
        {0xD0, "full_3.png", 0},
        {0x70, "full_3.png", kPi / 2},
        {0xB0, "full_3.png", kPi},
        {0xE0, "full_3.png", -kPi / 2},
    };
    for (const Corners& k : kCorners)
        if (k.corners == c) return {k.picture, k.angle};
    return {"full.png", 0};
}

std::array<CArcheologyRoundMode::TileDraw, 2> CArcheologyRoundMode::FadeDraws(const ArcheologyCell& cell) {
    const float oldAlpha = std::min(4 * cell.fade, 1.0f);
    const float newAlpha = std::min(4 * (kFadeTime - cell.fade), 1.0f);
    // Unsigned, so that no tile (-1) counts as the greatest.
    if (static_cast<uint32_t>(cell.tile) < static_cast<uint32_t>(cell.previousTile))
        return {{{cell.previousTile, oldAlpha, -10}, {cell.tile, newAlpha, 0}}};
    return {{{cell.tile, newAlpha, 0}, {cell.previousTile, oldAlpha, 10}}};
}

void CArcheologyRoundMode::UpdateTiles(float dt) {
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            ArcheologyCell& cell = cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
            const int32_t mask = TileMask(x, y);
            if (mask == cell.tile) {
                if (cell.fade > 0) {
                    cell.fade -= dt;
                    if (cell.fade <= 0) cell.fade = 0;
                }
            } else {
                cell.previousTile = cell.tile;
                cell.tile = mask;
                cell.fade = kFadeTime;
            }
            if (cell.fade == 0) DrawTile(x, y, cell.tile, 1, 20);
        }
    for (size_t pass = 0; pass < 2; ++pass)
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) {
                const ArcheologyCell& cell = cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
                if (cell.fade <= 0) continue;
                const TileDraw draw = FadeDraws(cell)[pass];
                DrawTile(x, y, draw.mask, draw.alpha, draw.zBase);
            }
}

void CArcheologyRoundMode::DrawTile(int32_t x, int32_t y, int32_t mask, float alpha, float zBase) {
    if (alpha <= 0 || mask < 0) return;
    const TilePicture tile = TileFor(mask);
    kiln::Picture* picture = elementAtlasPicture(kTileAtlas, tile.picture);
    if (!picture) return;
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    picture->setColor((a << 24) | 0xFFFFFFu);
    picture->drawNow(matrixProduct(
        rotationZMatrix(tile.angle),
        kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(x)), boardCellToScreenY(static_cast<float>(y)),
                                   zBase - static_cast<float>(x + y) * 0.1f)));
    picture->setColor(0xFFFFFFFFu);
}
