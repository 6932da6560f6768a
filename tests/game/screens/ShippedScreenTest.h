#pragma once
// The fixture of the headless screen tests on the shipped content.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace screentest {

// Screens on the shipped art, fonts and texts of the working folder, in a
// 1280 x 720 window, on an empty screen stack, drawn on a recording
// renderer, with the log kept and the saves in a scratch folder. A test's
// SetUp calls LoadShipped with its resource lists; TearDown empties the
// stack and lets the profile, the tutorial flags, the texts and the
// resources go.
class ShippedScreenTest : public testing::Test {
protected:
    static void LoadShipped(std::initializer_list<const char*> lists) {
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(lists));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1"));
        static_cast<void>(locale.selectLanguage("English"));
        resetScreenManager();
    }
    void TearDown() override {
        resetScreenManager();
        CPlayerProfile::release();
        CTutorialFlags::release();
        kiln::LocaleManager::release();
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
    }

    // The ids of the screen's queued hints, first to last.
    template <class Screen>
    static std::vector<int> hintIds(const Screen& screen) {
        std::vector<int> ids;
        for (const auto& hint : screen.hintQueue) ids.push_back(hint->GetId());
        return ids;
    }

    static std::u16string tooltipText(const CGuiContainer& widget) {
        const CGuiTooltip* tooltip = widget.GetTooltip();
        return tooltip && tooltip->text ? tooltip->text->text : u"(none)";
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
    graphicstest::ShippedScope shipped;
    graphicstest::RecordingRenderer renderer;
};

}  // namespace screentest
