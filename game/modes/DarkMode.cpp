#include "game/modes/DarkMode.h"

#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"

namespace {

// rand() mod n, 0 for an empty range.
int32_t drawBelow(float range) {
    const auto n = static_cast<int32_t>(range);
    return n > 0 ? kiln::randomInt() % n : 0;
}

}  // namespace

CDarkRoundMode::CDarkRoundMode() {
    float w = 0, h = 0;
    elementWindowSize(w, h);
    kiln::MP_Manager* particles = kiln::MP_Manager::current();
    kiln::MP_Emitter* source = particles ? particles->findEmitter("dark_cloud") : nullptr;
    for (Cloud& cloud : clouds) {
        if (!source) continue;
        cloud.emitter = particles->getEmitter(particles->duplicateEmitter(source->id, 0));
        if (!cloud.emitter) continue;
        cloud.emitter->setState(1);
        static_cast<void>(Magic_SetRandomMode(cloud.emitter->id, true));
        static_cast<void>(Magic_SetScale(cloud.emitter->id, h * 1.5f / 1080.0f * 1.25f));
    }
    title.Make(u"Dark Mode");
}

CDarkRoundMode::~CDarkRoundMode() {
    if (!kiln::MP_Manager::current()) return;
    for (Cloud& cloud : clouds)
        if (cloud.emitter) static_cast<void>(kiln::addEmitterToLayer(0, cloud.emitter));
}

void CDarkRoundMode::PlaceClouds() {
    float w = 0, h = 0;
    elementWindowSize(w, h);
    const float cell = boardCellSize();
    introTime = 0;
    introDuration = 2.0f;
    innerRadius = 2.5f * cell;
    outerRadius = 4.0f * cell;
    boostFactor = 1.5f;
    pointerX = pointerY = 0;
    cloudsLeft = 64;
    started = true;
    const float away = std::floor(2 * w / 3);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            Cloud& cloud = CloudAt(x, y);
            cloud.homeX = boardCellToScreenX(static_cast<float>(x));
            cloud.homeY = boardCellToScreenY(static_cast<float>(y));
            cloud.startY = cloud.homeY;
            cloud.startX = x < 4 ? cloud.homeX - away : cloud.homeX + away;
            const auto bend = static_cast<float>(drawBelow(std::fabs(cloud.homeX - cloud.startX)));
            cloud.controlX = cloud.startX + (cloud.startX > cloud.homeX ? -bend : bend);
            cloud.controlY = static_cast<float>(drawBelow(0.8f * h)) + 0.1f * h;
            cloud.speed = 0.8f + 0.4f * static_cast<float>(kiln::randomInt() % 1000) / 1000.0f;
            cloud.pushX = cloud.pushY = 0;
            cloud.pushFrames = 0;
            cloud.present = true;
        }
}

void CDarkRoundMode::CloudPlace(const Cloud& cloud, float& x, float& y) const {
    if (introTime < introDuration) {
        x = kiln::quadraticBezier(cloud.startX, cloud.controlX, cloud.homeX, introTime, introDuration);
        y = kiln::quadraticBezier(cloud.startY, cloud.controlY, cloud.homeY, introTime, introDuration);
    } else {
        x = cloud.homeX;
        y = cloud.homeY;
    }
}

void CDarkRoundMode::MoveClouds(float dt) {
    const GamePointerPosition& pointer = gamePointerPosition();
    pointerX = pointer.x;
    pointerY = pointer.y;
    introTime += dt;
    const float r = innerRadius, R = outerRadius;
    for (Cloud& cloud : clouds) {
        if (!cloud.present) continue;
        float px = 0, py = 0;
        CloudPlace(cloud, px, py);
        const float dx = px - pointerX, dy = py - pointerY;
        const float squared = dx * dx + dy * dy;
        if (squared < R * R) {
            const float distance = std::sqrt(squared);
            if (kiln::isNearZero(distance)) {
                cloud.pushX = r - dx;
                cloud.pushY = r - dy;
            } else {
                const float reach = ((R - r) + r * distance / R) / distance;
                cloud.pushX = dx * reach - dx;
                cloud.pushY = dy * reach - dy;
            }
            ++cloud.pushFrames;
        } else {
            cloud.pushX = cloud.pushY = 0;
            cloud.pushFrames = 0;
        }
        if (!cloud.emitter) continue;
        cloud.emitter->setPosition(px + cloud.pushX, py + cloud.pushY, 0);
        cloud.emitter->setDirection({0, 0, std::sin(1.57f), std::cos(1.57f)});
        const bool boosted = cloud.pushFrames >= 1 && cloud.pushFrames <= kBoostFrames;
        cloud.emitter->update(static_cast<double>(dt * cloud.speed * 1000.0f * (boosted ? boostFactor : 1.0f)));
    }
}

void CDarkRoundMode::OnChipDestroyed(CChip* chip) {
    if (!chip || chip->cellX < 0 || chip->cellX >= 8 || chip->cellY < 0 || chip->cellY >= 8) return;
    Cloud& cloud = CloudAt(chip->cellX, chip->cellY);
    if (!cloud.present) return;
    if (cloud.emitter && kiln::MP_Manager::current()) static_cast<void>(kiln::addEmitterToLayer(0, cloud.emitter));
    cloud.emitter = nullptr;
    cloud.present = false;
    --cloudsLeft;
}

int32_t CDarkRoundMode::GetResult() {
    if (cloudsLeft <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CDarkRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    if (!front) {
        if (!started) PlaceClouds();
        MoveClouds(dt);
    }
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) title.Queue();
}
