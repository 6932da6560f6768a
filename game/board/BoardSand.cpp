/*
 * Turns bursting chips into sand that fills a bar, and a full bar into a timed frenzy with a
 * second, stronger level. At level 0 bursts queue sand per column, and Update lands it, raises the
 * sand level and moves the surface. When the level reaches 1 the frenzy starts; bursts then feed a
 * counter that can lift it to level 2, which lasts until the counter has drained. frenzyLevel
 * steers all of this, including whether DrawFrenzy shows the sand or the frenzy scene.
 */
#include "game/board/BoardSand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kFrenzyScenes[3] = {"vta_board_frenzy_mode_idle", "vta_board_frenzy_mode_activation",
                                          "vta_board_frenzy_x3_mode_activation"};

// Asking exists first lets the tuning helpers fall back to their defaults when there is no
// resource manager.
bool listed(const std::string& id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

bool narrowWindow() {
    if (!kiln::DeviceManager::exists()) return false;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

float frenzySceneScale() {
    if (narrowWindow()) return 1.03f;
    if (kiln::DeviceManager::exists() && kiln::DeviceManager::getInstance().isAspect16x10()) return 1.02f;
    return 1.0f;
}

// Null when the id is not listed or names a resource of another type; DrawSandMask then draws
// nothing.
kiln::RenderTechnique* ffpTechnique() {
    if (!listed("ffp_technique")) return nullptr;
    auto* resource =
        dynamic_cast<kiln::RenderTechniqueResource*>(kiln::ResourceManager::getInstance().getResource("ffp_technique"));
    return resource ? resource->technique() : nullptr;
}

// The mask may be listed either as a bare texture or as a picture, so both types are tried.
kiln::Texture* sandMaskTexture() {
    if (!listed("sand_mask")) return nullptr;
    kiln::Resource* resource = kiln::ResourceManager::getInstance().getResource("sand_mask");
    if (auto* texture = dynamic_cast<kiln::TextureResource*>(resource)) return texture->texture();
    if (auto* picture = dynamic_cast<kiln::PictureResource*>(resource))
        return picture->picture() ? picture->picture()->getTexture() : nullptr;
    return nullptr;
}

}  // namespace

float boardTuningFloat(const std::string& id, float fallback) {
    return listed(id) ? kiln::ResourceManager::getInstance().getFloat(id) : fallback;
}

int32_t boardTuningInt(const std::string& id, int32_t fallback) {
    return listed(id) ? kiln::ResourceManager::getInstance().getInt(id) : fallback;
}

// Builds the tuning key for the owned shop level, held between the two settings: with limits 0 and
// 4, an owned level of 6 gives 4. The upper limit is applied last and wins if the two cross.
// keyFormat must contain exactly one %d, and a key over 95 characters is cut off.
std::string shopLevelKey(int32_t item, const char* minKey, const char* maxKey, const char* keyFormat) {
    const CGameSettings& settings = CGameSettings::getInstance();
    const int32_t owned = CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(item)].current_level;
    const int32_t level = std::min(std::max(owned, settings.GetInt(minKey, 0)), settings.GetInt(maxKey, 4));
    char key[96];
    std::snprintf(key, sizeof key, keyFormat, level);
    return key;
}

CBoardSand::CBoardSand(CBoard* board) : board_(board) {
    sandExplodeZ = boardTuningFloat("board_effect_frenzy_sand_explode_z", 50);
    layoutActivationX_ = boardTuningFloat("board_effect_frenzy_activation_x", 1160);
    layoutActivationY_ = boardTuningFloat("board_effect_frenzy_activation_y", 978);
    activationZ = boardTuningFloat("board_effect_frenzy_activation_z", 100);

    // The owned level is read here, at construction, and picks which length entry is used; 10
    // applies if that entry is not listed.
    frenzyLength = boardTuningFloat(shopLevelKey(CPlayerProfile::BonusSupermode, "bonus_supermode_stage_min",
                                                 "bonus_supermode_stage_max", "board_effect_frenzy_length_level_%d"),
                                    10);

    upMax = boardTuningInt("board_effect_frenzy_up_max", 10);
    upWeight = boardTuningFloat("board_effect_frenzy_up_weight", 0.5f);
    upDelay = boardTuningFloat("board_effect_frenzy_up_delay", 0.3f);
    upSmoothTime = boardTuningFloat("board_effect_frenzy_up_smooth_time", 0.3f);
    upAwayPerSecond = boardTuningFloat("board_effect_frenzy_up_away_per_second", 1.0f);
    sandAddPerChip = boardTuningFloat("board_effect_sand_add_per_chip", 0.012f);
    sandAwayPerSecond = boardTuningFloat("board_effect_sand_away_per_second", 0.004f);

    // Place needs the layout position read above. ClearSand also gives sandLevel its limits, so
    // both have to run before the first Update.
    Place();
    ClearSand();
}

void CBoardSand::Place() {
    float w, h;
    elementWindowSize(w, h);
    const float k = elementLayoutScale();
    const float x = layoutActivationX_ + (narrowWindow() ? 20.0f : 0.0f);
    // Layout positions are offsets from the centre (960, 540), scaled and laid around the window's
    // centre. In a 960 by 540 window with k = 0.5, the default (1160, 978) lands at 480 + 100 =
    // 580 and 270 + 219 = 489. The floor keeps the scene on whole pixels.
    activationX = std::floor(w / 2 + (x - 960) * k);
    activationY = std::floor(h / 2 + (layoutActivationY_ - 540) * k);
    const float scale = frenzySceneScale();
    for (const char* id : kFrenzyScenes)
        if (kiln::VTAModel* model = elementModel(id)) model->setScale(scale);
}

void CBoardSand::Relayout() {
    Place();
}

int32_t CBoardSand::PendingSandCount() const {
    int32_t n = 0;
    for (const PendingSand& column : pending) n += static_cast<int32_t>(column.times.size());
    return n;
}

void CBoardSand::OnChipExploded(int32_t x, int32_t y) {
    if (!enabled || frenzyLevel == 2) return;
    if (frenzyLevel == 1) {
        frenzyUp.Add(upWeight, upDelay, upSmoothTime);
        // The threshold is tested only when a chip bursts, not in Update, so a counter that fills
        // up between bursts takes effect at the next one. With the default weight 0.5 and maximum
        // 10, it takes the worth of 20 bursts.
        if (frenzyUp.value >= static_cast<float>(upMax)) RaiseFrenzy();
        return;
    }
    if (x < 0 || x >= 8) return;
    PendingSand& column = pending[x];
    // Sand from higher rows lands later: 0.1 after the burst for row 0, 0.8 for row 7. times and
    // amounts are parallel lists and must grow and shrink together.
    column.times.push_back(board_->clock + static_cast<float>(y + 1) * 0.1f);
    column.amounts.push_back(sandAddPerChip);
    playEffectScene("vta_board_chip_explode_sand", 0, 0, 0, boardCellToScreenX(static_cast<float>(x)),
                    boardCellToScreenY(static_cast<float>(y)), sandExplodeZ, 1, 0);
}

void CBoardSand::Update(float dt) {
    if (!enabled) return;
    frenzySceneTime += dt;
    if (frenzyLevel == 1) {
        frenzyTimeLeft -= dt;
        if (frenzyTimeLeft > 0) {
            static_cast<void>(frenzyUp.Update(dt));
            // During level 1 nothing below runs, so the sand neither lands, drains nor flows. When
            // the time runs out, the same call carries on with the sand.
            return;
        }
        frenzyTimeLeft = 0;
        frenzyLevel = 0;
    } else if (frenzyLevel == 2) {
        // Drains by the larger of two rates, fast at first and then steady. With length 10 and 8
        // left the rate is 8 per second; below 1 left it stays at 1 per second, so the bar gets to
        // empty instead of creeping towards it.
        frenzyTimeLeft -= std::max(dt * frenzyTimeLeft, frenzyLength * 0.1f * dt);
        frenzyTimeLeft = std::max(frenzyTimeLeft, 0.0f);
        frenzyUp.Add(-(upAwayPerSecond * dt), 0, 0);
        static_cast<void>(frenzyUp.Update(dt));
        // Level 2 ends when the counter is empty, not when frenzyTimeLeft is. From 10, at the
        // default 1 per second, that takes about ten seconds.
        if (frenzyUp.value > 0) return;
        frenzyUp.value = 0;
        frenzyUp.ClearPending();
        frenzyLevel = 0;
    }

    static_cast<void>(sandLevel.Update(dt));
    for (int x = 0; x < 8; ++x) {
        PendingSand& column = pending[x];
        size_t i = 0;
        while (i < column.times.size()) {
            if (column.times[i] <= board_->clock) {
                AddSandBump(x);
                sandLevel.Add(column.amounts[i], 0, 0.2f);
                // The last entry fills the gap, and i stays put so that the moved entry is tested
                // too. Order in the lists does not matter, as each entry carries its own time.
                column.times[i] = column.times.back();
                column.amounts[i] = column.amounts.back();
                column.times.pop_back();
                column.amounts.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Returning here keeps the drain and the flow off the surface that StartFrenzy has just
    // cleared.
    if (sandLevel.value >= 1.0f) {
        RaiseFrenzy();
        return;
    }
    // At the defaults one chip adds 0.012 and a second takes 0.004, so a burst every three seconds
    // only just holds the level.
    sandLevel.Add(-(sandAwayPerSecond * dt), 0, 0);
    flowClock += dt;
    // The surface moves in fixed steps, so it flows at the same speed at any frame rate; a long
    // frame simply runs several.
    while (flowTime < flowClock) {
        FlowStep();
        flowTime += kFlowStep;
    }
}

void CBoardSand::FlowStep() {
    // Shifting every entry down by one makes bumps travel to the left.
    for (int i = 0; i < kColumns - 1; ++i) target[i] = target[i + 1];
    const float level = sandLevel.value;
    // Runs from -16 at an empty level to 128 at a full one; level 0.5 gives 56. The 16 columns of
    // slope start at this point, so at level 0 they all fall before column 0 and no sand shows.
    const float f = level * 128 - (1 - level) * 16;
    const int n = static_cast<int>(f);  // toward zero
    const float r = f - static_cast<float>(n);
    for (int i = 0; i < n && i < kColumns; ++i) target[i] = 1;
    for (int j = 0; j < 16; ++j) {
        const int c = n + j;
        if (c < 0 || c >= kColumns) continue;
        // A cosine slope from 1 at j = 0 through 0.5 at j = 8 to almost 0 at j = 15, when r is 0.
        // Taking the maximum keeps bumps that stand above it.
        target[c] = std::max(target[c], (std::cos((static_cast<float>(j) - r) * kPi / 16) + 1) / 2);
    }
    // The shown surface covers a fifth of the distance to the target in each step, which smooths
    // out the sudden bumps.
    for (int i = 0; i < kColumns - 1; ++i) display[i] = 0.2f * target[i] + 0.8f * display[i];
    target[kColumns - 1] = 0;
}

// Adds a hump 16 entries wide to the target: nothing at its edge, 0.2 at its middle, and never
// above 1 in total. Column 3 has its middle at 72 and covers 64 to 79.
void CBoardSand::AddSandBump(int32_t column) {
    const int c = std::min(16 * column + 24, kColumns - 1);
    for (int i = 0; i < 16; ++i) {
        const int at = c + i - 8;
        if (at < 0 || at >= kColumns) continue;
        const float bump = (std::sin(static_cast<float>(i) * 2 * kPi / 16 - kPi / 2) + 1) * 0.1f;
        target[at] = std::min(1.0f, target[at] + bump);
    }
}

void CBoardSand::RaiseFrenzy() {
    if (!enabled) return;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    ++profile.statistics.totalFrenzyCount;
    ++profile.roundRecord.frenzies;
    profile.achievements[6].Add(1);
    frenzySceneTime = 0;
    if (frenzyLevel == 1) {
        // Level 2 lasts as long as this counter takes to drain, so it starts exactly full, with
        // late additions dropped.
        frenzyUp.value = static_cast<float>(upMax);
        frenzyUp.ClearPending();
        frenzyLevel = 2;
        playGameSound("sfx_frenzy");
        playEffectScene("vta_board_frenzy_x3_mode_activation", 0, 0, 0, activationX, activationY, activationZ, 1, 0);
    } else if (frenzyLevel == 0) {
        StartFrenzy();
    }
}

// Starts level 1 from a clean state: the counter is zeroed and sand still on its way is discarded,
// so none of it lands after the frenzy.
void CBoardSand::StartFrenzy() {
    frenzyUp.value = 0;
    frenzyUp.ClearPending();
    frenzyTimeLeft = frenzyLength;
    frenzyLevel = 1;
    ClearSand();
    playGameSound("sfx_frenzy");
    sandLevel.value = 0;
    sandLevel.ClearPending();
    playEffectScene("vta_board_frenzy_mode_activation", 0, 0, 0, activationX, activationY, activationZ, 1, 0);
}

void CBoardSand::Reset() {
    frenzyTimeLeft = 0;
    frenzyLevel = 0;
    frenzyUp.value = 0;
    frenzyUp.ClearPending();
    ClearSand();
}

void CBoardSand::ClearSand() {
    for (PendingSand& column : pending) {
        column.times.clear();
        column.amounts.clear();
    }
    std::fill(std::begin(display), std::end(display), 0.0f);
    std::fill(std::begin(target), std::end(target), 0.0f);
    sandLevel.value = 0;
    sandLevel.hasMin = sandLevel.hasMax = true;
    sandLevel.min = 0;
    sandLevel.max = 1;
    sandLevel.ClearPending();
}

float CBoardSand::GetFillFraction() const {
    // A length of zero reads as empty instead of dividing by zero.
    return frenzyLength > 0 ? frenzyTimeLeft / frenzyLength : 0.0f;
}

void CBoardSand::DrawFrenzy(const kiln::Matrix4& matrix) {
    if (!enabled) return;
    if (frenzyLevel == 0) {
        DrawSandMask(matrix);
        return;
    }
    // The scene is placed by the activation point alone; the matrix passed in serves only the sand
    // mask.
    if (kiln::VTAScene* scene = idleScene_.get())
        scene->enqueue(kiln::Matrix4::translation(activationX, activationY, activationZ), frenzySceneTime,
                       frenzySceneTime, false, 0xFFFFFFFFu);
}

void CBoardSand::DrawSandMask(const kiln::Matrix4& matrix) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    kiln::Texture* texture = renderer ? sandMaskTexture() : nullptr;
    kiln::RenderTechnique* technique = texture ? ffpTechnique() : nullptr;
    // One test covers the whole chain: a missing renderer or texture leaves the technique null as
    // well.
    if (!technique) return;
    struct Vertex {
        float x, y, z, u, v;
    };
    // The vertices are handed over with this size as their stride, so five packed floats are
    // required.
    static_assert(sizeof(Vertex) == 20);
    const float c = layoutUnits(kBarWidth), g = layoutUnits(kBarHeight);
    const float left = -c / 2, top = std::trunc(-g / 2);
    const float hu = 0.5f / static_cast<float>(std::max(1, texture->getWidth()));
    const float hv = 0.5f / static_cast<float>(std::max(1, texture->getHeight()));
    Vertex vertices[kMaskQuads * 4];
    // Columns 0..128 of the surface span the bar; each quad covers the empty
    // part above the sand, corners left-top, right-top, right-bottom, left-bottom.
    for (int i = 0; i < kMaskQuads; ++i) {
        const float x0 = left + static_cast<float>(i) * c / kMaskQuads;
        const float x1 = left + static_cast<float>(i + 1) * c / kMaskQuads;
        // The lower edge follows the surface: at 0 the quad covers the full height, at 1 it
        // shrinks to nothing. Reading i + 1 requires display to hold at least kMaskQuads + 1
        // entries.
        const float b0 = top + (1 - display[i]) * g, b1 = top + (1 - display[i + 1]) * g;
        Vertex* q = vertices + 4 * i;
        q[0] = {x0, top, 0, hu, hv};
        q[1] = {x1, top, 0, 1 + hu, hv};
        q[2] = {x1, b1, 0, 1 + hu, 1 + hv};
        q[3] = {x0, b0, 0, hu, 1 + hv};
    }
    kiln::Material material;
    material.reset();
    material.textures[kiln::kSlotDiffuse] = texture;
    kiln::DrawAttributes attributes;
    attributes[kiln::kAttrPosition].isSet = 1;
    attributes[kiln::kAttrPosition].value = 1;
    attributes[kiln::kAttrTexCoord1].isSet = 1;
    attributes[kiln::kAttrTexCoord1].value = 1;
    attributes[kiln::kAttrVertexColor].isSet = 1;
    attributes[kiln::kAttrVertexColor].value = 0;
    attributes[kiln::kAttrBlend].isSet = 1;
    attributes[kiln::kAttrBlend].value = 1;
    attributes[kiln::kAttrDepthWrite].isSet = 1;
    attributes[kiln::kAttrDepthWrite].value = 1;
    // The push and the pop must stay paired around the draw, or the technique would remain in
    // force for whatever is drawn next.
    renderer->pushTechnique(technique);
    kiln::drawIndexedQuads(&attributes, 2, &matrix, vertices, sizeof(Vertex), kMaskQuads * 4, kiln::getQuadIndexData(),
                           kMaskQuads * 6, &material);
    renderer->popTechnique();
}
