#pragma once
// The credits: the game's credits text scrolls from the bottom of the window
// to its top over the temple, with the credits theme playing and a pulsing
// skip hint in the bottom-right corner. A key press or a pointer-button
// release ends them at once; otherwise they end once the text has left the
// window through its top edge.
//
// After the story's outro the credits lead to the main menu; opened from the
// more menu they pop back to it. The main menu's music, stopped while the
// credits play, starts again when they unload.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class TextObject;
}  // namespace kiln

class CGuiLabel;

class CreditsScreen : public BaseScreen {
public:
    // `afterOutroValue`: 1 after the story's outro (the end switches to the
    // main menu), 0 from the more menu (the end pops).
    explicit CreditsScreen(int afterOutroValue);
    ~CreditsScreen() override;

    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;

    // ---- The pure parts, shared with the tests.
    // The scroll offset the credits start at on a window `height` pixels
    // high, which is also the text's own vertical position.
    static float StartOffset(float height);
    // Pixels per second the text rises: 60 reference pixels.
    static float ScrollSpeed(float height);

    kiln::TextObject* text = nullptr;  // reference-counted: one reference held, freed with release()
    float scrollOffset = 0;
    float endDistance = 0;
    float lastStep = 0;
    kiln::SoundBank sounds;
    std::unique_ptr<CGuiLabel> skipHint;
    float clock = 0;
    int afterOutro = 0;
    // Set by the first end; a later key, release or end of scroll does nothing.
    bool ended = false;

private:
    void startMusic();
    void loadText();
    void End();
};
