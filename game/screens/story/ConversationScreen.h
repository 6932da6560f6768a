#pragma once
// The story's conversation popup: a text plate at the bottom right of the
// window with the speaker's name, one line of dialogue at a time, a next
// and a close button, and the speaker's portrait standing at the bottom
// left. The opener builds it, places the portrait (SetBackground), queues
// the lines (AddLine) and pushes it (owned, at once); the screen below stays
// visible and is shown again when the conversation pops itself.
//
// Each click on next shows the next line; a change of speaker slides the
// old portrait out to the left over 0.4 s, then the new one stands in its
// place. After the last line the next click closes; the close button asks
// first ("close_conversation_confirmation") and a yes closes. Closing fades
// the plate out over 0.4 s while the portrait slides away, then pops.
// Clicks do nothing while the plate fades in or out.
//
// Speakers: 0 and 1 the heroine's two portraits (one name), 2 her
// companion, 3 the Frost Warden. Lines of any other speaker are left out of
// the queue with a log line.
//
// Reference pixels: n becomes floor(n x W / 1920) across, floor(n x H /
// 1080) down. Main thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {
class Picture;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;

inline constexpr const char* kConversationAtlas = "conversation_atlas";

struct ConversationLine {
    int32_t speaker = 0;  // 0 ... 3
    std::u16string text;  // already localized
};

// Who speaks: where the portrait comes from and the locale key of the name.
struct ConversationSpeaker {
    const char* atlas;
    const char* picture;
    const char* nameKey;
};

class ConversationScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    static constexpr int kSpeakerCount = 4;
    static constexpr int kNoSpeaker = 4;
    static constexpr float kStepSeconds = 0.4f;

    // The speaker table, by id.
    static const std::array<ConversationSpeaker, kSpeakerCount>& Speakers();

    ConversationScreen();
    ~ConversationScreen() override;

    // Appends one line: speakers 0 and 1 are the two portraits of the
    // heroine, 2 and 3 the two other characters.
    void AddLine(int speaker, const std::u16string& text);
    // Places the portrait by `placement` (its right edge and bottom at rest,
    // as both openers give it: anchor 0.35, 1.0, pivot 1.0, 1.0); the
    // portrait widget is made on first use.
    void SetBackground(const GuiAnchor& placement);

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // A new window size: the label boxes and the text's line gap again.
    void Reload() override;

    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    // The close question: yes closes, no leaves everything as it was.
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    // Shows the next queued line; false when none is left.
    bool NextLine();
    void SetSpeaker(int id);
    // Starts the fade-out and the portrait's slide; the screen pops itself
    // once the fade has run.
    void Close();

    // The portrait's x shift this frame (window pixels).
    float GetPortraitShift() const { return portraitMatrix.m[12]; }
    // True while the plate fades in or out (input is ignored).
    bool IsFading() const;

    std::unique_ptr<CGuiLabel> nameLabel;
    std::unique_ptr<CGuiLabel> textLabel;
    std::unique_ptr<CGuiImage> textBox;
    std::unique_ptr<CGuiImage> portrait;
    std::unique_ptr<CGuiImage> incomingPortrait;
    std::unique_ptr<CGuiButton> nextButton;
    std::unique_ptr<CGuiButton> closeButton;
    std::unique_ptr<kiln::VTAScene> hoverScene;
    GuiAnchor portraitAnchor{0.0f, 0.5f, 1.0f, 0.5f};
    GuiAnchor textBoxAnchor{1.0f, 1.0f, 1.0f, 1.0f};
    bool closing = false;
    bool popRequested = false;
    kiln::CSegmentTimeline fadeIn, fadeOut, portraitSettle, portraitSlide;
    std::u16string speakerName, pendingText;
    kiln::Matrix4 portraitMatrix = kiln::Matrix4::identity();
    int32_t currentSpeaker = kNoSpeaker;
    std::deque<ConversationLine> lines;

private:
    std::unique_ptr<CGuiImage> makePortrait();
    void sizeLabels();
    void applyFade(uint32_t argb);
};
