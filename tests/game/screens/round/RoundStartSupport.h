#pragma once
// What the headless tests of the screens that start rounds share: the round
// settings served from the test's texts, a round that starts behind its
// loading screen, the menu on top, pointer events and plain buttons.

#include <map>
#include <string>

#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/InputEvent.h"
#include "tests/game/data/QuestPuzzleTestSupport.h"
#include "tests/game/ui/MarkerScreen.h"

namespace roundstart {

// The name topName() gives a round started behind the loading screen of `mode`.
inline std::string roundBehindLoading(int mode) {
    return "round behind loading mode " + std::to_string(mode);
}

// roundBehindLoading(mode) when `screen` is a loading screen of `mode` that
// leads to a round, else empty.
inline std::string loadingRoundName(const BaseScreen* screen) {
    const auto* loading = dynamic_cast<const LoadingScreen*>(screen);
    if (!loading || !dynamic_cast<const GameScreen*>(loading->PendingScreen())) return {};
    return roundBehindLoading(loading->GetMode());
}

// For the object's lifetime: the documents "game_settings_common" and
// "game_settings_roundmodes" are the texts given, no large memory is found,
// the tutorial is off, so a round starts behind its loading screen (see
// loadingRoundName). On leaving, the memory query, the tutorial, the settings
// and the profile's round (mechanics and game kind) are as before.
class ScopedRoundStart {
public:
    ScopedRoundStart(const char* common, const char* roundModes)
        : documents_(std::map<std::string, std::string>{{"game_settings_common", common},
                                                        {"game_settings_roundmodes", roundModes}}) {
        setLargeMemoryQuery([] { return false; });
        CTutorialFlags::getInstance().SetEnabled(false);
    }
    ~ScopedRoundStart() {
        setLargeMemoryQuery(nullptr);
        CTutorialFlags::getInstance().Reset();
        CPlayerProfile& player = CPlayerProfile::getInstance();
        player.mechanicsName.clear();
        player.gameKind = CPlayerProfile::GameOther;
        CGameSettings::getInstance().Clear();
    }
    ScopedRoundStart(const ScopedRoundStart&) = delete;
    ScopedRoundStart& operator=(const ScopedRoundStart&) = delete;

private:
    questpuzzletest::ScopedDocuments documents_;
};

// The main menu is on top, or under the name question it asks a new player.
inline bool menuOnTop() {
    return dynamic_cast<MainScreen*>(getTopScreen()) || dynamic_cast<MainScreen*>(getScreenBelowTop());
}

inline InputEvent pointer(int type, float x, float y) {
    InputEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// A plain button of 100 x 60 pixels with its top-left corner at (x, y), heard by `listener`.
inline CGuiButton* plainButton(float x, float y, IEventCallback* listener) {
    auto* button = new CGuiButton(GuiAnchor(0, 0, 0, 0));
    button->SetSize(100, 60);
    button->SetX(x);
    button->SetY(y);
    button->SetListener(listener, 0);
    return button;
}

}  // namespace roundstart
