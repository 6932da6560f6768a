#pragma once
// What the round elements and the board effects share to draw: the layout
// unit of the 1920 x 1080 layout, the window size, the matrices they place
// their pictures and scenes with, and quiet look-ups of pictures and scene
// models by resource id (an id that no loaded list defines answers null
// without a log line, so a headless round draws nothing and says nothing).
//
// Main thread only.

#include <memory>
#include <string>

#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Picture;
class VTAModel;
class VTAScene;
}  // namespace kiln

// The window size: the device manager's when it has one, else 1280 x 720.
void elementWindowSize(float& w, float& h);
// k = 0.5 x ((W + H) / 3000 + H / 1080).
float elementLayoutScale();
// v units are floor(v k) pixels.
float layoutUnits(float v);
// There is a renderer to draw with (a headless round has none).
bool elementCanDraw();
// Sets the window's 2D projection the elements are placed in (pixels, y
// down, depths -1000 to 1000). A frame begins with the camera's projection
// (the renderer's clear sets it up), so what an element draws at once sets
// this first; queued draws take it at the flush.
void setElementProjection();

// The picture of a picture resource, or null.
kiln::Picture* elementPicture(const std::string& id);
// The picture `name` of a texture atlas resource, or null.
kiln::Picture* elementAtlasPicture(const std::string& atlas, const std::string& name);
// The model of a "vta" resource, or null.
kiln::VTAModel* elementModel(const std::string& id);
// Its duration, 0 without a model.
float elementModelDuration(const std::string& id);
// A new scene of that model (owned by the caller), or null without one.
std::unique_ptr<kiln::VTAScene> elementScene(const std::string& id);

// Row-vector matrices: a point is p x M (a move is kiln::Matrix4::translation).
// The sequences' mirror: y flipped, placed at (x, y, z).
kiln::Matrix4 mirrorMatrix(float x, float y, float z);
kiln::Matrix4 rotationXMatrix(float angle);
kiln::Matrix4 rotationZMatrix(float angle);
kiln::Matrix4 scaleMatrix(float s);
// a x b
kiln::Matrix4 matrixProduct(const kiln::Matrix4& a, const kiln::Matrix4& b);
