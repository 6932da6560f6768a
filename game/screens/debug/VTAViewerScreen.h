#pragma once
// The developer VTA viewer: the objects of a scene file listed as one
// scrollable text (each object's kind, the textures of its material slots,
// its user defines), dragged up and down with a button held, and a round
// "VTA Viewer" button that opens the file chooser for another file. The
// scene itself is not drawn; the listing stands on a dark backdrop the size
// of the window. The button lives in the engine widget registry
// as the group "screen_vta" while the screen is loaded.
//
// Main thread only.

#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"

namespace kiln {
class ColorRect;
class ParserVTAScene;
class TextObject;
}  // namespace kiln

// The listing of a scene, one "@newline"-separated text: for each object
// "<name> @newline > <name>(<kind>)", where the kind of a special object is
// the "type" parameter of the resource named like it (empty, with one log
// line, when no list defines that resource) and "model" otherwise; then the
// texture of each slot in use and the user defines.
std::string listVtaScene(const kiln::ParserVTAScene& scene);

class VTAViewerScreen : public BaseScreen {
public:
    static constexpr const char* kGroupName = "screen_vta";
    static constexpr const char* kButtonName = "button_vtaviewer";
    static constexpr float kStartOffset = 20.0f;

    explicit VTAViewerScreen(const std::string& scenePath);
    ~VTAViewerScreen() override;

    // Registers the button and its group, reads the file and fills the listing.
    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Draw() override;
    // Button down / up and moves go to the registry; a move with a button
    // held drags the listing by the vertical movement.
    void HandleEvent(const InputEvent& event) override;
    void Show() override {}
    void Hide() override {}

    // The button's click: opens the file chooser (nothing without `data`).
    static void OnButtonClick(const std::string& name, void* data);

    const std::string& getPath() const { return path; }
    kiln::TextObject* getInfoText() const { return infoText; }
    float getScrollOffset() const { return scrollOffset; }

private:
    void releaseBackdrop();

    std::string path;
    std::unique_ptr<kiln::ParserVTAScene> scene;
    kiln::TextObject* infoText = nullptr;  // one reference held
    kiln::ColorRect* backdrop = nullptr;   // one reference held while loaded
    float scrollOffset = kStartOffset;
    float lastPointerY = kStartOffset;
    bool pointerHeld = false;
};
