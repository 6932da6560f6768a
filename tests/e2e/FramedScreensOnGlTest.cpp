// The screens that share the jungle border, the achievements frame and the
// tooltip frame, as a player sees them in a wide window of 1920 x 1080 and a
// narrow one of 1024 x 768, run by the program's own start-up on the GL
// device and the shipped content.
//
// Each view is drawn twice with every clock held still: once as it is, once
// with the jungle and the achievements frame left out (their objects lose
// their textures). Where a control's pixels differ between the two, the
// border lies over it. The texts of the achievements' info panel (for every
// achievement) and of the puzzle collection's tooltip (for every item) are
// measured against the frame they stand in. Each view is kept as
// framed_<view>_<width>x<height>.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Startup.h"
#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/puzzle/PuzzleCollectionScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;

constexpr const char* kBorderScenes[] = {"foliage_back_vta", "foliage_back_4x3_vta", "achievements_frame_vta"};

// A control's rectangle, by name.
struct Control {
    std::string name;
    GuiRect rect;
};

void add(std::vector<Control>& out, const std::string& name, CGuiContainer* widget) {
    if (widget && widget->IsVisible()) out.push_back({name, widget->GetRect()});
}

template <class Widget>
void add(std::vector<Control>& out, const std::string& name, const std::unique_ptr<Widget>& widget) {
    add(out, name, widget.get());
}

template <class Widget, size_t N>
void addAll(std::vector<Control>& out, const std::string& name, const std::array<Widget, N>& widgets) {
    for (size_t i = 0; i < N; ++i) add(out, name + " " + std::to_string(i), widgets[i]);
}

// The window rows a laid-out text covers, from its label's box and alignment.
struct Band {
    float top, bottom;
};

Band textBand(CGuiLabel& label) {
    const float height = label.GetTextHeight();
    const GuiRect box = label.GetRect();
    if (label.alignFlags & kGuiAlignTop) return {box.top, box.top + height};
    const float centre = (box.top + box.bottom) / 2;
    return {centre - height / 2, centre + height / 2};
}

// The frame's inside: the pieces' rectangles less the rim.
GuiRect frameInside(std::initializer_list<CGuiImage*> pieces) {
    GuiRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (CGuiImage* piece : pieces) {
        const GuiRect p = piece->GetRect();
        r = {std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right),
             std::max(r.bottom, p.bottom)};
    }
    constexpr float kRim = 3;
    return {r.left + kRim, r.top + kRim, r.right - kRim, r.bottom - kRim};
}

// "what: how" for each of the labels whose text rows leave the inside (the
// texts wrap in boxes as wide as the frame, or are single words).
void checkInside(std::vector<std::string>& faults, const std::string& what, const GuiRect& inside,
                 std::initializer_list<CGuiLabel*> labels) {
    for (CGuiLabel* label : labels) {
        if (label->GetText().empty()) continue;
        const Band band = textBand(*label);
        if (band.top < inside.top || band.bottom > inside.bottom)
            faults.push_back(what + ": text rows " + std::to_string(band.top) + ".." + std::to_string(band.bottom) +
                             " outside the frame's inside rows " + std::to_string(inside.top) + ".." +
                             std::to_string(inside.bottom));
    }
}

// One view: the screen it shows, what the pointer does once it has settled,
// when it is ready to be seen, its controls and its text checks.
struct View {
    std::string name;
    std::function<BaseScreen*()> make;
    std::function<void(BaseScreen&)> prepare;
    std::function<bool(BaseScreen&)> ready;
    std::function<std::vector<Control>(BaseScreen&)> controls;
    // Runs frame after frame once the view is ready; answers true when it has
    // measured everything (a step a frame).
    std::function<bool(BaseScreen&, int step, std::vector<std::string>&)> measure;
};

template <class Screen>
Screen& as(BaseScreen& screen) {
    return dynamic_cast<Screen&>(screen);
}

void pointAt(float x, float y) {
    kiln::DeviceManager::getInstance().firePointerMoveEvent(static_cast<int>(x), static_cast<int>(y));
}

bool always(BaseScreen&) {
    return true;
}

void nothing(BaseScreen&) {}

bool noMeasure(BaseScreen&, int, std::vector<std::string>&) {
    return true;
}

std::vector<View> views() {
    std::vector<View> v;
    v.push_back({"shop",
                 [] {
                     // The upgrades face, with its information panel.
                     CPlayerProfile::getInstance().gameKind = 0;
                     return static_cast<BaseScreen*>(new ShopScreen());
                 },
                 [](BaseScreen& s) {
                     // The first bonus of the panel: the information panel opens beside it.
                     const GuiRect r = as<ShopScreen>(s).bonusPanel->GetRect();
                     const float k = guiWindowWidth() / 1920.0f;
                     const float column = (r.right - r.left - 90 * k) / 8;
                     pointAt(r.left + 44 * k + column / 2, (r.top + r.bottom) / 2);
                 },
                 [](BaseScreen& s) {
                     const ShopScreen& shop = as<ShopScreen>(s);
                     return shop.infoPanelOpen && shop.infoTimeline.IsFinished();
                 },
                 [](BaseScreen& s) {
                     ShopScreen& shop = as<ShopScreen>(s);
                     std::vector<Control> c;
                     add(c, "back button", shop.backButton);
                     add(c, "buy button", shop.buyButton);
                     add(c, "totem panel", shop.totemPanel);
                     add(c, "bonus panel", shop.bonusPanel);
                     add(c, "details panel", shop.detailsPanel);
                     return c;
                 },
                 noMeasure});
    v.push_back({"quest_map", [] { return static_cast<BaseScreen*>(new QuestScreen()); },
                 [](BaseScreen& s) { roundgl::pointAtCentre(as<QuestScreen>(s).shopButton->GetRect()); },
                 [](BaseScreen& s) {
                     const CGuiTooltip* tip = as<QuestScreen>(s).shopButton->GetTooltip();
                     return tip && tip->elapsed > tip->delay && tip->fade.IsFinished();
                 },
                 [](BaseScreen& s) {
                     QuestScreen& quest = as<QuestScreen>(s);
                     std::vector<Control> c;
                     add(c, "amulet", quest.amuletArea);
                     add(c, "back button", quest.backButton);
                     add(c, "shop button", quest.shopButton);
                     add(c, "title plate", quest.titlePlateImage);
                     return c;
                 },
                 noMeasure});
    v.push_back({"profile", [] { return static_cast<BaseScreen*>(new ProfileScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     ProfileScreen& profile = as<ProfileScreen>(s);
                     std::vector<Control> c;
                     addAll(c, "name button", profile.nameButtons);
                     addAll(c, "rename button", profile.renameButtons);
                     addAll(c, "delete button", profile.deleteButtons);
                     add(c, "back button", profile.backButton);
                     return c;
                 },
                 noMeasure});
    v.push_back({"more", [] { return static_cast<BaseScreen*>(new MoreScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     std::vector<Control> c;
                     addAll(c, "button", as<MoreScreen>(s).buttons);
                     return c;
                 },
                 noMeasure});
    v.push_back({"options", [] { return static_cast<BaseScreen*>(new OptionsScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     OptionsScreen& options = as<OptionsScreen>(s);
                     std::vector<Control> c;
                     add(c, "sound slider", options.soundSlider);
                     add(c, "music slider", options.musicSlider);
                     add(c, "fullscreen box", options.fullscreenBox);
                     add(c, "tutorial box", options.tutorialBox);
                     add(c, "cursor box", options.cursorBox);
                     return c;
                 },
                 noMeasure});
    v.push_back({"help", [] { return static_cast<BaseScreen*>(new HelpScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     HelpScreen& help = as<HelpScreen>(s);
                     std::vector<Control> c;
                     add(c, "previous button", help.previousButton);
                     add(c, "next button", help.nextButton);
                     add(c, "back button", help.backButton);
                     return c;
                 },
                 noMeasure});
    v.push_back({"statistics", [] { return static_cast<BaseScreen*>(new StatsScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     std::vector<Control> c;
                     add(c, "back button", as<StatsScreen>(s).backButton);
                     return c;
                 },
                 noMeasure});
    v.push_back({"hiscores", [] { return static_cast<BaseScreen*>(new HiscoresScreen()); }, nothing, always,
                 [](BaseScreen& s) {
                     std::vector<Control> c;
                     addAll(c, "tab", as<HiscoresScreen>(s).tabs);
                     return c;
                 },
                 noMeasure});
    v.push_back(
        {"achievements", [] { return static_cast<BaseScreen*>(new AchievementsScreen(false)); },
         [](BaseScreen& s) { roundgl::pointAtCentre(as<AchievementsScreen>(s).iconImages[0].first->GetRect()); },
         [](BaseScreen& s) { return as<AchievementsScreen>(s).panelDelay >= 1.2f; },
         [](BaseScreen& s) {
             AchievementsScreen& a = as<AchievementsScreen>(s);
             std::vector<Control> c;
             add(c, "left arrow frame", a.leftFrameImage);
             add(c, "right arrow frame", a.rightFrameImage);
             add(c, "backwards button", a.backwardsButton);
             add(c, "forwards button", a.forwardsButton);
             add(c, "back button", a.backButton);
             add(c, "shop button", a.shopButton);
             addAll(c, "info panel", a.panelImages);
             for (size_t i = 0; i < 8; ++i) add(c, "medallion " + std::to_string(i), a.iconImages[i].first);
             return c;
         },
         [](BaseScreen& s, int step, std::vector<std::string>& faults) {
             // Every achievement's texts in the panel, one a frame.
             AchievementsScreen& a = as<AchievementsScreen>(s);
             if (step > 0) {
                 const GuiRect inside = frameInside(
                     {a.panelImages[0].get(), a.panelImages[1].get(), a.panelImages[2].get(), a.panelImages[3].get()});
                 checkInside(faults, "achievement " + std::to_string(step - 1), inside,
                             {a.headerLabel.get(), a.progressLabel.get(), a.descriptionLabel.get()});
             }
             if (step == AchievementsScreen::kAchievementCount) return true;
             a.panelTextIndex = step;
             a.refreshPanelTexts = true;
             return false;
         }});
    v.push_back({"puzzle_collection", [] { return static_cast<BaseScreen*>(new PuzzleCollectionScreen()); },
                 [](BaseScreen& s) { roundgl::pointAtCentre(as<PuzzleCollectionScreen>(s).slots[0].back->GetRect()); },
                 [](BaseScreen& s) { return as<PuzzleCollectionScreen>(s).tooltipLevel >= 1.0f; },
                 [](BaseScreen&) { return std::vector<Control>{}; },
                 [](BaseScreen& s, int step, std::vector<std::string>& faults) {
                     // Every item's tooltip, one a frame once the pointer rests on its slot.
                     PuzzleCollectionScreen& p = as<PuzzleCollectionScreen>(s);
                     const int count = static_cast<int>(p.slots.size());
                     const int slot = step / 12;
                     if (slot >= count) return true;
                     if (step % 12 == 0) roundgl::pointAtCentre(p.slots[static_cast<size_t>(slot)].back->GetRect());
                     if (step % 12 == 11) {
                         if (p.tooltipSlot != slot) {
                             faults.push_back("item " + std::to_string(slot) + ": no tooltip");
                             return false;
                         }
                         checkInside(faults, "item " + std::to_string(slot),
                                     frameInside({p.tooltipTop.get(), p.tooltipMiddle.get(), p.tooltipBottom.get()}),
                                     {p.tooltipTitle.get(), p.tooltipText.get()});
                     }
                     return false;
                 }});
    return v;
}

// Leaves the border scenes out of the drawing (their objects lose their
// textures) or puts them back.
class BorderSwitch {
public:
    void hide() {
        for (const char* id : kBorderScenes) {
            auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
            if (!resource || !resource->model()) continue;
            for (kiln::VTAObject* object : resource->model()->objects())
                for (int i = 0; i < kiln::kVTATextureSlotCount; ++i) {
                    const std::string name = object->getTextureSlot(i);
                    if (name.empty()) continue;
                    saved_.push_back({object, i, name});
                    object->setTextureName(i, "");
                }
        }
    }
    void show() {
        for (const Saved& s : saved_) s.object->setTextureName(s.slot, s.name);
        saved_.clear();
    }

private:
    struct Saved {
        kiln::VTAObject* object;
        int slot;
        std::string name;
    };
    std::vector<Saved> saved_;
};

struct Outcome {
    std::vector<std::string> covered;  // "view: control (share of its samples)"
    std::vector<std::string> overflowing;
    std::vector<std::string> unseen;  // views that never got ready
};

// The share of a control's inner samples whose colour differs between the
// two frames.
float changedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                   const GuiRect& r) {
    const float insetX = (r.right - r.left) * 0.2f, insetY = (r.bottom - r.top) * 0.2f;
    const int x0 = std::max(0, static_cast<int>(r.left + insetX)),
              x1 = std::min(width, static_cast<int>(r.right - insetX));
    const int y0 = std::max(0, static_cast<int>(r.top + insetY)),
              y1 = std::min(height, static_cast<int>(r.bottom - insetY));
    int changed = 0, all = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const uint32_t p = a[static_cast<size_t>(y) * width + x], q = b[static_cast<size_t>(y) * width + x];
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(
                    most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
            changed += most > 24 ? 1 : 0;
            ++all;
        }
    return all > 0 ? static_cast<float>(changed) / static_cast<float>(all) : 0.0f;
}

enum class Phase { kEnter, kSettle, kReady, kMeasure, kStill, kWithoutBorder };

struct Tour {
    int width = 0, height = 0;
    std::vector<View> list = views();
    size_t view = 0;
    Phase phase = Phase::kEnter;
    int frames = 0, phaseFrames = 0, measureStep = 0;
    bool still = false;
    uint64_t clock = 0;
    std::vector<uint32_t> withBorder, withoutBorder;
    std::vector<Control> controls;
    BorderSwitch border;
    Outcome outcome;

    void go(Phase next) {
        phase = next;
        phaseFrames = 0;
    }

    void holdClock() {
        // From now on the tour keeps the program's clock: 40 ms a frame, none while still.
        const std::function<uint64_t()> previous = roundgl::runClock();
        clock = previous ? previous() : 0;
        roundgl::runClock() = [this] { return still ? clock : clock += 40; };
    }

    void frame() {
        if (frames++ == 0) holdClock();
        ++phaseFrames;
        if (view == list.size() || frames > 6000) {
            roundgl::endRun();
            return;
        }
        View& v = list[view];
        BaseScreen* screen = getTopScreen();
        switch (phase) {
            case Phase::kEnter:
                roundgl::showFirst(v.make());
                go(Phase::kSettle);
                return;
            case Phase::kSettle:
                // Past the screen manager's fade-in.
                if (!screen || phaseFrames < 40) return;
                v.prepare(*screen);
                go(Phase::kReady);
                return;
            case Phase::kReady:
                if (v.ready(*screen)) {
                    measureStep = 0;
                    go(Phase::kMeasure);
                } else if (phaseFrames > 400) {
                    outcome.unseen.push_back(v.name + " never got ready in 400 frames");
                    v.measure = noMeasure;
                    go(Phase::kStill);
                }
                return;
            case Phase::kMeasure:
                if (!v.measure(*screen, measureStep++, outcome.overflowing)) return;
                if (measureStep > 1) {
                    // The measures moved the pointer: back to the view's own look for the picture.
                    v.measure = noMeasure;
                    v.prepare(*screen);
                    go(Phase::kReady);
                    return;
                }
                go(Phase::kStill);
                return;
            case Phase::kStill:
                // One frame drawn on a held clock, then the two pictures.
                still = true;
                if (phaseFrames < 2) return;
                controls = v.controls(*screen);
                static_cast<void>(roundgl::readWindow(width, height, withBorder));
                border.hide();
                go(Phase::kWithoutBorder);
                return;
            case Phase::kWithoutBorder:
                static_cast<void>(roundgl::readWindow(width, height, withoutBorder));
                border.show();
                compare(v.name);
                next();
                return;
        }
    }

    void compare(const std::string& name) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        roundgl::keepShot("framed_" + name + "_" + size + ".png", width, height, withBorder);
        for (const Control& c : controls) {
            const float share = changedShare(withBorder, withoutBorder, width, height, c.rect);
            if (share > 0.02f)
                outcome.covered.push_back(name + " " + size + ": " + c.name + " (" +
                                          std::to_string(static_cast<int>(share * 100)) + " % of its samples)");
        }
    }

    void next() {
        still = false;
        ++view;
        go(Phase::kEnter);
    }
};

// A player who has seen every hint, with the tutorials off.
void preparePlayer() {
    roundgl::namedPlayer();
    CTutorialFlags& flags = CTutorialFlags::getInstance();
    flags.parts.fill(true);
    flags.enableFlag = false;
}

class FramedScreensOnGl : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FramedScreensOnGl, NoBorderCoversAControlAndEveryPanelTextStaysInItsFrame) {
    G4_NEEDS_DISPLAY_GL();
    const auto [width, height] = GetParam();
    kiln::DeviceManagerHooks hooks = kiln::DeviceManager::getInstance().hooks();
    // A desktop a little larger than the window, which offers only the window's size.
    hooks.screenSize = [w = width, h = height] { return win32::Size{w + 200, h + 200}; };
    hooks.displayModes = [w = width, h = height] { return std::vector<win32::DisplayMode>{{w, h}}; };
    kiln::DeviceManager::getInstance().setHooks(std::move(hooks));
    Tour tour;
    tour.width = width;
    tour.height = height;
    std::string log;
    const RunResult result = roundgl::runProgram([] { preparePlayer(); }, [&tour] { tour.frame(); }, log);
    kiln::DeviceManager::release();
    ASSERT_EQ(result, RunResult::Finished) << log;
    EXPECT_EQ(tour.view, tour.list.size()) << "stopped at frame " << tour.frames;
    EXPECT_EQ(tour.outcome.unseen, std::vector<std::string>{});
    EXPECT_EQ(tour.outcome.covered, std::vector<std::string>{});
    EXPECT_EQ(tour.outcome.overflowing, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Windows, FramedScreensOnGl, testing::Values(std::pair{1920, 1080}, std::pair{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
