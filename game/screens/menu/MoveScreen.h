#pragma once
// The movie screen: one full-window film (a video without alpha), its
// soundtrack through the screen's own sound bank and the subtitles of the
// "subtitles" document, with a pulsing skip hint in the bottom-right corner.
// A click or a key press skips the film; at its end or on a skip the screen
// switches, once, to the screen of its mode:
//
//   0  the trailer after the intro      -> the main menu
//   1  the outro after the story's end  -> the credits (fade speed 0.25)
//   2  the outro again, from the map    -> the story map
//
// The soundtrack plays at the effects volume while the film runs and never
// more than 0.2 s ahead of the picture; leaving the screen puts the music
// volume back to the profile's.
//
// Main thread only; the video is decoded on the shared decoder threads.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/ui/BaseScreen.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class ColorRect;
class WebMVideo;
struct Matrix4;
}  // namespace kiln

class CGuiLabel;

struct Subtitle {
    float start = 0;  // seconds
    float end = 0;    // seconds
    std::u16string text;
};

// Subtitles by start time.
using SubtitleTable = std::map<float, Subtitle>;

// The subtitles of movie `mode` (0 the "intro" groups, else the "outro"
// ones) in the text of a "subtitles" document. Times read "%d:%d:%d,%d"
// (hours, minutes, seconds, milliseconds); numbers missing from "end" keep
// those of "start". Texts are locale keys, looked up here. A subtitle whose
// start is already taken is dropped; one without "start", "end" or "text"
// is skipped with a log line. No "subtitles" group at all, or a fitting
// group without a "subtitle", prints "FAILED: can't find any <subtitle>\n"
// (the latter ends the reading). Text that is no document reads nothing.
SubtitleTable readSubtitles(std::string_view document, int mode);

// What the subtitle display does this frame for the next subtitle.
enum class SubtitleAction { kNone, kShow, kFinish };
SubtitleAction subtitleAction(const Subtitle& next, float clock, bool labelShown);

// What keeps the soundtrack (at `position` seconds) in step with the
// picture's `clock`: a pause once it runs more than 0.2 s ahead, a resume
// once the picture has caught up.
enum class SoundtrackAction { kNone, kPause, kResume };
SoundtrackAction soundtrackAction(float clock, float position);

// m = S(s, s, s, 1) x m: the scale acts before m.
void preScaleMatrix(kiln::Matrix4& m, float s);

class MoveScreen : public BaseScreen {
public:
    explicit MoveScreen(int modeValue);
    ~MoveScreen() override;

    void Load() override;
    void Unload() override;
    void AppPause() override;
    void AppResume() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    bool ShowsCursorSparks() override { return false; }

    void LoadSubtitles();

    // The film of `mode` for the current window: the 720p file on wide and
    // 16:10 windows, else the 480p one (backslashes as the lists write them).
    static std::string VideoFile(int mode);
    // The film's scale on the current window: the window's horizontal
    // layout scale times a factor of its shape.
    static float VideoScale();

    bool skipRequested = false;
    int mode = 0;
    // Reference-counted engine objects: one reference held, freed with release().
    kiln::ColorRect* backdrop = nullptr;
    kiln::WebMVideo* video = nullptr;
    kiln::SoundBank sounds;
    std::unique_ptr<CGuiLabel> skipHint;
    std::unique_ptr<CGuiLabel> subtitleLabel;
    float clock = 0;
    SubtitleTable subtitles;
    SubtitleTable::const_iterator nextSubtitle = subtitles.end();
    std::string soundtrackName;
    float soundtrackVolume = 1.0f;
    // Set by the end switch: a later frame before it takes effect asks for none.
    bool leaving = false;

private:
    kiln::Sound* Soundtrack() const;
    void StartFilm();
    void AdvanceVideo(float dt);
    void KeepSoundtrackInStep();
    void UpdateSubtitles();
    void ShowSubtitle(const Subtitle& subtitle);
    void DeleteSubtitleLabel();
    void Leave();
};
