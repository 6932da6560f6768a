#pragma once
// The intro: the first screen of a run. It shows a sequence of full-window
// splash pages, each fading in from black, shown a while, then cross-faded to
// the next or faded to black after the last, and then switches to a loading
// screen that performs the run's first load and leads on to the target
// screen. A click or a key press hurries the sequence; holding Shift clears
// the profile's launch count.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
class Picture;
class Texture;
}  // namespace kiln

// A page line of "splash.ini": "name=show;fade;image" ended by CR LF.
struct SplashLine {
    float showDuration = 0;
    float fadeDuration = 0;
    std::string image;
};

// The page lines of a "splash.ini" text, in order. Comment lines ("#" first),
// lines without a value or with an empty field are left out. The image name
// loses its last character: the carriage return of its CR LF line end.
std::vector<SplashLine> parseSplashLines(std::string_view text);

struct IntroPage {
    uint32_t backgroundColour = 0;     // RGB behind the picture
    kiln::Texture* texture = nullptr;  // owned ("splash.ini" pages only)
    kiln::Picture* picture = nullptr;  // one reference held for "splash.ini" pages
    float fadeDuration = 0;
    float showDuration = 0;
};

// What one frame of the intro draws, in order.
enum class IntroLayer { Base, Cover, Picture, NextPicture };
struct IntroDraw {
    IntroLayer layer;
    uint32_t argb;
    bool operator==(const IntroDraw& other) const { return layer == other.layer && argb == other.argb; }
};

// The draws of the current page at the timeline's segment: fading from black
// (0), picture fading in (1), shown (2), then a fade to black when `next` is
// empty or a cross-fade to the next page's colour. No page: black alone.
std::vector<IntroDraw> introFrame(const kiln::CSegmentTimeline& timeline, std::optional<uint32_t> pageColour,
                                  std::optional<uint32_t> nextColour);

// Whether a Shift key is held now. By default the platform's key state;
// tests put their own answer here.
std::function<bool()>& shiftHeldQuery();

// The loading mode that follows the intro: the developer start screen's, or
// the first load's by the machine's memory policy.
int introLoadingMode(const BaseScreen* target, bool strictMemory);

class IntroScreen : public BaseScreen, public IEventCallback {
public:
    // `target` is handed on to the loading screen when the pages end; until
    // then it is held here, and it goes with this screen should this screen
    // go first.
    explicit IntroScreen(std::unique_ptr<BaseScreen> target);
    ~IntroScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void Reload() override;
    bool ShowsCursorSparks() override { return false; }
    void OnEvent(CGuiContainer*, int, int) override {}

    // The current page's timeline: fade, fade, show, fade.
    void StartFirstPage();

    bool skipping = false;
    bool leaving = false;
    std::unique_ptr<BaseScreen> target;
    bool shown = false;
    kiln::ColorRect* baseRect = nullptr;
    kiln::ColorRect* coverRect = nullptr;
    std::vector<IntroPage> pages;
    kiln::CSegmentTimeline pageTimeline;

private:
    void CreateRects();
    void ReleaseRects();
    void ReadSplashPages();
    void ReadListedPages();
    void ReleasePage(IntroPage& page);
    void NextPage();
    void Leave();
};
