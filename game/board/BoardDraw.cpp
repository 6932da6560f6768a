// The board's drawing helpers and the selection cursor.

#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/EffectQueue.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/VTAResource.h"

// One static behind a reference, so the code that records the pointer and the code that reads it
// share the same position; it is (0, 0) until the first write.
GamePointerPosition& gamePointerPosition() {
    static GamePointerPosition position;
    return position;
}

bool boardCanDraw() {
    return kiln::currentRenderer() != nullptr;
}

// The turn is about the drawing's own origin and comes before the move: with an angle of π/2 the
// point (1, 0) lands on (x, y + 1).
kiln::Matrix4 boardPlacement(float x, float y, float z, float angle) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    if (angle != 0.0f) {
        const float c = std::cos(angle), s = std::sin(angle);
        m.m[0] = c;
        m.m[1] = s;
        m.m[4] = -s;
        m.m[5] = c;
    }
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

kiln::TextureAtlasResource* boardAtlas(const char* id) {
    return dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(id));
}

kiln::Picture* boardPictureResource(const char* id) {
    auto* resource = dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->picture() : nullptr;
}

BoardScene::BoardScene(const char* resourceId) : id_(resourceId) {}

BoardScene::~BoardScene() = default;

kiln::VTAScene* BoardScene::get() {
    // The renderer test comes before looked_ is set, so a headless call does not use up the single
    // lookup and a later call with a renderer can still make the scene.
    if (scene_ || looked_ || !boardCanDraw()) return scene_.get();
    looked_ = true;
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id_));
    if (resource && resource->model()) scene_ = std::make_unique<kiln::VTAScene>(resource->model(), 0);
    return scene_.get();
}

void CBoard::Draw() {
    // Without a renderer only pass 0 (the chips' bonuses) has anything to do.
    const int passes = boardCanDraw() ? 3 : 1;
    // The pass is the outer loop: the whole board finishes one pass before the next begins, so no
    // chip's later pass runs ahead of a neighbour's earlier one.
    for (int pass = 0; pass < passes; ++pass)
        for (auto& column : cells)
            for (Cell& cell : column)
                if (cell.chip) cell.chip->Draw(pass);
    totems.Draw();
    hints.Update();
    effects->Draw();
    DrawCursor();
}

void CBoard::DrawCursor() {
    if (!selected) return;
    kiln::VTAScene* scene = cursorScene.get();
    if (!scene) return;
    // The lift and the cell position are floored separately to keep the cursor on whole pixels. At
    // 1280 x 720 the layout unit is 0.667, so the lift is floor(1.33) = 1.
    const float lift = std::floor(2.0f * boardLayoutScale());
    const float cx = boardCellToScreenX(static_cast<float>(selected->cellX));
    const float cy = boardCellToScreenY(static_cast<float>(selected->cellY));
    const float t = clock - cursorStart;
    scene->enqueue(boardPlacement(std::floor(cx) + lift, std::floor(cy) + lift, 0), t, t, false, 0xFFFFFFFFu);
}
