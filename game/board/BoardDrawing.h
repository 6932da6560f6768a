#pragma once
// What the board's drawing shares: the pointer position the hosting screen
// records, the test for a renderer to draw with, placement matrices, lookups
// of the shipped pictures and scenes, and the scenes a board, its hints and
// its coins own.
//
// Drawing needs a renderer: without one (a headless run) the chips, the
// cursor and the hint arrows look nothing up and queue nothing, so that a
// board plays without a device, its scenes or its pictures.

#include <cstdint>
#include <memory>

namespace kiln {
struct Matrix4;
class Picture;
class TextureAtlasResource;
class VTAScene;
}  // namespace kiln

// The last pointer position in window pixels. The screen hosting the round
// writes it on every pointer event; the chips' glow follows it.
struct GamePointerPosition {
    float x = 0;
    float y = 0;
};
GamePointerPosition& gamePointerPosition();

// A renderer exists to queue drawings for.
bool boardCanDraw();

// A translation to (x, y, z), rotated by `angle` radians about the screen normal.
kiln::Matrix4 boardPlacement(float x, float y, float z, float angle = 0.0f);

// The atlas of that resource id, or null (the resource manager logs an unknown id).
kiln::TextureAtlasResource* boardAtlas(const char* id);
// The picture of a "picture" resource, or null.
kiln::Picture* boardPictureResource(const char* id);

// A scene over the model of a VTA resource, made at the first use with a
// renderer and owned until destruction. A resource without a model leaves
// it without a scene, looked up once.
class BoardScene {
public:
    explicit BoardScene(const char* resourceId);
    ~BoardScene();
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    // The scene, or null without a renderer or a model.
    kiln::VTAScene* get();

private:
    const char* id_;
    std::unique_ptr<kiln::VTAScene> scene_;
    bool looked_ = false;
};
