#pragma once
// The loading screen: an opaque screen that stands between two screens while
// groups of resources are released and loaded. It shows one of three
// backgrounds with a progress bar, swaps the resource-id lists of its mode
// through the resource manager one step a frame, and then switches to the
// screen it was made with. The first loading of a run also counts the
// launch, replays or measures the machine's quality marks and loads the
// particle presets.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/round/QualityMarks.h"
#include "game/ui/BaseScreen.h"

class CPlayerProfile;

namespace kiln {
class FeatureTable;
class Picture;
class Texture;
}  // namespace kiln

// The loading modes.
enum LoadingMode : int {
    kLoadingFirstRelaxed = 0,  // first load of the run, memory policy relaxed
    kLoadingFirstStrict = 1,   // first load of the run, memory policy strict
    kLoadingLeaveRound = 2,    // leaving a round (results, or the pause screen's way to the menus)
    kLoadingStartRound = 3,    // starting a round
    kLoadingDeveloper = 4,     // the developer start: only the particle presets
};

// The resource-list documents a mode releases and loads, in order. A narrow
// window (neither wide nor 16:10) takes the "_4x3" lists.
struct LoadingListNames {
    std::vector<std::string> unload;
    std::vector<std::string> load;
};
LoadingListNames loadingListNames(int mode, bool narrowWindow);

// The ids of a resource-list document (a "document" element with "resource"
// children carrying "id"), appended to `ids` in document order. A document
// that cannot be read or has no resource logs why and adds nothing (false).
bool readResourceIdList(const std::string& documentId, std::vector<std::string>& ids);

// The three machine test times (milliseconds) of the renderer.
struct HardwareTimes {
    float cpu = 0, ram = 0, gpu = 0;
};

// What the first load of a run does with the profile and the feature table:
// counts the launch, replays the stored marks and score of an earlier launch
// (a malformed quality text replays nothing, with one log line), and on a
// hardware-test launch runs `measure`, judges the machine by its times and
// stores the new marks and the graphics time. Answers whether it measured.
bool runFirstLaunchWork(CPlayerProfile& profile, kiln::FeatureTable& table,
                        const std::function<std::optional<HardwareTimes>()>& measure, bool shadersEnabled);

// The renderer's machine tests at raised thread priority on the first
// processor, the graphics test drawing the "vta_plants_static" scene (none,
// with a log line, when it is not shipped). Nothing without a renderer.
std::optional<HardwareTimes> measureHardware();

// "particles/default.ptc" when the feature "CS_HIGTH_PARTICLE_GAME_PLAY" is
// on, else "particles/default_low.ptc": every emitter is loaded, its atlases
// made, the file closed and every emitter stopped (they serve as sources).
void loadParticlePresets();

class LoadingScreen : public BaseScreen, public IEventCallback {
public:
    // `next` is switched to (owned by the screen manager from then on) when
    // the loading is over. Until then it is held here, and it goes with this
    // screen should this screen go first.
    LoadingScreen(int mode, std::unique_ptr<BaseScreen> next);
    ~LoadingScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent&) override {}
    // The window's picture is drawn afresh at the next frame (the device was reset).
    void Reload() override { ForgetStill(); }
    bool ShowsCursorSparks() override { return false; }
    void OnEvent(CGuiContainer*, int, int) override {}

    int GetMode() const { return mode; }
    float GetProgress() const { return progress; }
    bool HasStarted() const { return loadingStarted; }
    const std::vector<std::string>& IdsToLoad() const { return listsToLoad; }
    const std::vector<std::string>& IdsToUnload() const { return listsToUnload; }
    // The screen still waiting to be switched to (null once handed over).
    const BaseScreen* PendingScreen() const { return nextScreen.get(); }

private:
    void RequestLists();
    // The still: the background and the bar's frame as drawn into the window
    // in the first frame, kept in a render target of the window's size. Each
    // later frame copies it back and draws only the bar's liquid and glass
    // over it, which gives the same picture for a fraction of the work.
    void TakeStill(int width, int height);
    void ForgetStill();

    float progress = 0;
    bool drawnOnce = false;
    bool loadingStarted = false;
    int mode;
    bool shown = false;
    kiln::Picture* background = nullptr;
    kiln::Picture* barFrame = nullptr;
    kiln::Picture* barFill = nullptr;
    kiln::Picture* barGlass = nullptr;
    kiln::Texture* still = nullptr;
    bool stillTaken = false;
    std::vector<std::string> listsToLoad;
    std::vector<std::string> listsToUnload;
    std::unique_ptr<BaseScreen> nextScreen;
};

// What the loading screen reaches in screens of their own: the temple scene,
// whose objects the way back from a round releases (empty: no temple scene
// is built, there is nothing to release; said in one log line).
struct LoadingScreenHooks {
    std::function<void()> unloadTemple;
};
LoadingScreenHooks& loadingScreenHooks();

// `next` behind a loading screen of `mode` (owning `next`) when the machine
// asks for one (shouldUseLoadingScreen), else `next` itself.
std::unique_ptr<BaseScreen> behindLoadingScreen(int mode, std::unique_ptr<BaseScreen> next);
