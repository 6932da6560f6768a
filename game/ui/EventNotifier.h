#pragma once
// Unlock news over whatever screen is on top: a plate that slides onto the
// screen, rests, and fades out. Game code anywhere pushes events (a type of
// the plate catalogue, EventPlates.h, and a parameter); their plates show one
// at a time, in order, and everything runs twice as fast while more events
// wait. The screen manager advances the notifier after the screens' updates
// and draws it last, so plates survive screen changes; a frame time of 0
// (the pause overlay) freezes them.
//
// Timing at normal speed: the plate slides in during 1 s, rests until 3 s
// after it was shown, fades out during 1 s, then the next plate starts.
// Achievement plates rest at 15 % of the window height coming from above,
// all others at 85 % coming from below.
//
// A process-wide service made on first use (kiln::Singleton); main thread only.

#include <cstdint>
#include <deque>
#include <memory>

#include "game/ui/GuiContainer.h"
#include "kiln/src/app/Singleton.h"
#include "kiln/src/sound/SoundBank.h"

class CGuiImage;
class CGuiLabel;

namespace kiln {
class Sound;
}  // namespace kiln

class CEventNotifier : public kiln::Singleton<CEventNotifier> {
public:
    struct Event {
        int32_t type;
        int32_t parameter;
    };
    static constexpr float kShowSeconds = 3.0f;
    static constexpr const char* kUnlockSound = "event_achievement_unlock";

    ~CEventNotifier();
    CEventNotifier(const CEventNotifier&) = delete;
    CEventNotifier& operator=(const CEventNotifier&) = delete;

    // Queues the event; when nothing is shown its plate starts at once. A
    // type outside the catalogue is ignored with a log line.
    void PushEvent(int type, int parameter);
    void Update(float dt);
    void Draw();
    // After a device reset: the plate's picture again, and the places and
    // sizes that follow the window width.
    void Rebuild();
    // Depth z for the plate, z + 0.1 for its icon and texts.
    void setPlateDepth(float z);

    // Nothing shown, sliding or fading.
    bool IsIdle() const;
    // The anchor y the plate slides to at position p (0 off screen, 1
    // resting), and its pivot y.
    void SlideTo(float p);

    float plateFade = 1;      // 1 = opaque
    GuiAnchor placement;      // the resting anchor
    std::deque<Event> queue;  // the event shown stays at the front
    int32_t currentType = 0;  // 0: no plate shown
    int32_t currentParameter = 0;
    std::unique_ptr<CGuiImage> plate;
    std::unique_ptr<CGuiImage> icon;
    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiLabel> description;
    float clock = 0;  // runs while something is shown
    float showDuration = kShowSeconds;
    float shownAt = 0;
    float slideInRemaining = 0;  // 1 -> 0
    float fadeOutRemaining = 0;  // 1 -> 0
    float restAnchorY = 0.5f;
    kiln::SoundBank sounds;
    kiln::Sound* unlockSound = nullptr;  // of `sounds`; null when its file gave none

private:
    friend class kiln::Singleton<CEventNotifier>;
    CEventNotifier();

    void placeChildren();
    void showNext();
    void finishCurrent();
};
