// A chip's drawing: pass 0 its bonuses, pass 1 its picture (and its crystal
// mark), pass 2 the glow under the pointer and the board's light sweep.

#include <cstdio>
#include <string>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/resource/TextureAtlasResource.h"

namespace {

// Turns a chip's position and wave offset into screen coordinates and queues its pictures there.
// Draw picks the pass and fetches the chip atlas, which the later two passes read. Atlas pictures
// are borrowed and cached on first use, while the overlays are copies the chip owns, because their
// second picture is shifted by that chip's own position.
constexpr const char* kChipAtlas = "chips_jewels_atlas";
constexpr const char* kCoinAtlas = "dudodaruvo_atlas";
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// Overlays sit this much nearer than the chips.
constexpr float kOverlayDepth = 0.1f;

}  // namespace

// The remainder loops the clock through steps 0 to 20. At clock 1 s and speed 1, step 15 gives
// frame 21 - 15 = 6. Step 20 gives frame 1, as does step 0 after it, so the loop closes without a
// jump.
int coinFrameIndex(float animClock, float animSpeed) {
    const int f = static_cast<int>(animClock * 15.0f * animSpeed) % 21;
    return f < 11 ? f + 1 : 21 - f;
}

void CChip::Draw(int pass) {
    if (kind == CHIP_TYPE_EMPTY) return;
    // The screen position is placed only for a pass that draws something:
    // bonuses to carry, or a renderer to queue to.
    if (pass == 0 ? bonuses.empty() || kind == CHIP_TYPE_ARTIFACT_PART : !boardCanDraw()) return;
    const float px = boardCellToScreenX(posX + waveOffX);
    const float py = boardCellToScreenY(posY + waveOffY);
    if (pass == 0) {
        for (const auto& bonus : bonuses) bonus->DrawAt(px, py, 0);
        return;
    }
    if (!atlas) atlas = boardAtlas(kChipAtlas);
    if (pass == 1)
        DrawChip(px, py);
    else if (pass == 2)
        DrawOverlays(px, py);
}

kiln::Picture* CChip::CachedPicture(kiln::Picture*& slot, bool& missing, const char* prefix) {
    if (slot || missing) return slot;
    const char* name = getChipPictureName(kind);
    // With no atlas or no name the miss is not recorded, so a later draw tries again; only a
    // failed atlas lookup stops the searching.
    if (!atlas || !name) return nullptr;
    slot = atlas->getPicture(std::string(prefix) + name);
    missing = slot == nullptr;
    return slot;
}

void CChip::DrawChip(float px, float py) {
    const kiln::Matrix4 at = boardPlacement(px, py, 0);
    if (kind == CHIP_TYPE_ARTIFACT_PART) {
        if (piecePicture) piecePicture->enqueue(at);
    } else if (kind == CHIP_TYPE_COIN) {
        char name[32];
        // Padded to two digits: frame 7 asks for chip_gold_007.png, frame 11 for
        // chip_gold_011.png.
        std::snprintf(name, sizeof name, "chip_gold_0%.2d.png", coinFrameIndex(animClock, animSpeed));
        if (kiln::TextureAtlasResource* coins = boardAtlas(kCoinAtlas))
            if (kiln::Picture* frame = coins->getPicture(name)) frame->enqueue(at);
        if (kiln::VTAScene* sparkle = sparkleScene.get()) {
            sparkle->getModel()->setScale(0.7f);
            sparkle->enqueue(boardPlacement(px, py + 20.0f * boardLayoutScale(), 0), animClock, animClock, false,
                             kNoTint);
        }
    } else if (kiln::Picture* picture = CachedPicture(chipPicture, chipMissing_, "")) {
        picture->enqueue(at);
    }
    if (crystals != 0)
        if (kiln::Picture* jewel = CachedPicture(jewelPicture, jewelMissing_, "jewel_")) jewel->enqueue(at);
}

namespace {

// A two-texture copy of the chip's "specular_" picture, or null (and
// `missing` set for good) when the atlas has none.
kiln::PictureOfDoubleTexture* makeOverlay(kiln::TextureAtlasResource* atlas, uint32_t kind, bool& missing) {
    const char* name = getChipPictureName(kind);
    kiln::Picture* specular = atlas && name ? atlas->getPicture(std::string("specular_") + name) : nullptr;
    if (!specular) {
        missing = true;
        return nullptr;
    }
    // Double-texture pictures are reference-counted engine objects: release(), never delete.
    return new kiln::PictureOfDoubleTexture(*specular);
}

}  // namespace

void CChip::DrawOverlays(float px, float py) {
    if (kind > CHIP_TYPE_GRAY && kind != CHIP_TYPE_IRON) return;
    const kiln::Matrix4 at = boardPlacement(px, py, kOverlayDepth);
    if (!specularMissing) {
        if (!specularPicture) specularPicture = makeOverlay(atlas, kind, specularMissing);
        kiln::Picture* glow = boardPictureResource("cursor_glow");
        if (specularPicture && glow) {
            const GamePointerPosition& pointer = gamePointerPosition();
            // The shift is relative to the chip: with the pointer at x 300 and the chip at 260 it
            // is 40.
            specularPicture->setSecondPicture(*glow, pointer.x - px, pointer.y - py);
            specularPicture->enqueue(at);
        }
    }
    if (!waveLightMissing && board && board->sweepActive) {
        if (!waveLightPicture) waveLightPicture = makeOverlay(atlas, kind, waveLightMissing);
        kiln::Picture* wave = boardPictureResource("light_wave");
        if (waveLightPicture && wave) {
            // Each chip subtracts its own position from the same point, the sweep's x at the
            // height of row 4, so all of them show parts of one light.
            waveLightPicture->setSecondPicture(*wave, board->sweepX - px, boardCellToScreenY(4) - py);
            waveLightPicture->enqueue(at);
        }
    }
}

// Only the overlays are released, since the other pictures belong to the atlas. The pointers must
// become null, because drawing fetches a picture only when its pointer is null and would otherwise
// queue a released one.
void CChip::DropPictures() {
    if (specularPicture) specularPicture->release();
    if (waveLightPicture) waveLightPicture->release();
    specularPicture = nullptr;
    waveLightPicture = nullptr;
    chipPicture = nullptr;
    jewelPicture = nullptr;
    chipMissing_ = false;
    jewelMissing_ = false;
}
