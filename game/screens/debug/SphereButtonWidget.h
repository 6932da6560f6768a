#pragma once
// A round button of the engine widget registry (kiln/src/graphics/Widget.h):
// a caption over a button picture, hit by the points strictly inside its
// circle. A point exactly on the circle is neither inside nor outside: a
// press there does not take, and a release there gives no click.
//
// A caption-only button draws no picture and so does not mark itself active
// when drawn: its screen marks its group active for it.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "kiln/src/graphics/Widget.h"

namespace kiln {
class TextObject;
}  // namespace kiln

class CSphereButtonWidget : public kiln::Widget {
public:
    // Called on a click with the button's name and the data given with it.
    using ClickCallback = void (*)(const std::string& name, void* data);

    enum class Hit { kInside, kEdge, kOutside };

    // `captionColor` is 0xAARRGGBB; the caption is centred on (x, y).
    CSphereButtonWidget(const std::string& name, float x, float y, float z, float radius, const std::u16string& caption,
                        bool captionOnly, const std::string& font, uint32_t captionColor);
    // Releases the caption.
    ~CSphereButtonWidget() override;

    // Where (px, py) lies against the circle.
    Hit hitTest(float px, float py) const;

    // Notes whether the pointer is inside; answers false.
    bool onPointerMove(float px, float py) override;
    // Presses when strictly inside; answers false.
    bool onPointerDown(float px, float py) override;
    // Releases, with a click exactly when strictly inside; answers false.
    bool onPointerUp(float px, float py) override;
    // The button picture of its state (unless caption only), then the caption.
    void draw(const kiln::Matrix4& world) override;
    void onClick() override;

    void setClickCallback(ClickCallback callback, void* data) {
        clickCallback = callback;
        callbackData = data;
    }
    kiln::TextObject* getCaption() const { return caption; }
    bool isPointerInside() const { return pointerInside; }

    // The picture resource id of the button's state.
    const char* pictureId() const;

private:
    float radius;
    kiln::TextObject* caption = nullptr;  // one reference held
    ClickCallback clickCallback = nullptr;
    void* callbackData = nullptr;
    bool pointerInside = false;
    bool captionOnly;
};
