// The VTA viewer without a window: the listing of a scene written by the
// scene tool (models with textures or defines, special objects with and
// without a kind, one whose resource no list defines), the info text of a
// loaded and of an unreadable file, the drag that scrolls the listing, and
// the way from the round button through the file chooser to a viewer of the
// chosen file, or back on cancel.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/screens/debug/DebugScreens.h"
#include "game/screens/debug/FileChooserScreen.h"
#include "game/screens/debug/SphereButtonWidget.h"
#include "game/screens/debug/VTAViewerScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/ParserVTAScene.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/Widget.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/support/TestSupport.h"
#include "tools/scenes/VtaWriter.h"

namespace {

const char* const kScene =
    "length 1\n"
    "object plain\n  texture 1 stone_d\n  texture 3 stone_s off\n  texture 6 stone_a\n  quad 0 0 0 1 1 0 0 1 1\n"
    "object defined\n  property colour = red\n  property speed=2\n  quad 0 0 0 1 1 0 0 1 1\n"
    "object spark\n  property special_object = true\n  quad 0 0 0 1 1 0 0 1 1\n"
    "object bare\n  property special_object = TRUE\n  quad 0 0 0 1 1 0 0 1 1\n"
    "object ghost\n  property special_object = true\n  quad 0 0 0 1 1 0 0 1 1\n"
    "object ghost\n  property special_object = true\n  quad 0 0 0 1 1 0 0 1 1\n";

const char* const kListing =
    " @newline > plain(model), @newline >   >   Textures:  Diffuse: stone_d, Opacity: stone_a, @newline "
    " @newline > defined(model) @newline >   >   User defines: (colour = red) (speed=2)  @newline "
    " @newline > spark(sprite) @newline >   >   User defines: (special_object = true)  @newline "
    " @newline > bare() @newline >   >   User defines: (special_object = TRUE)  @newline "
    " @newline > ghost() @newline >   >   User defines: (special_object = true)  @newline "
    " @newline > ghost() @newline >   >   User defines: (special_object = true)  @newline ";

const char* const kResources =
    "<document>"
    "<resource id=\"spark\" type=\"special_object\"><params type=\"sprite\" /></resource>"
    "<resource id=\"bare\" type=\"special_object\"><params /></resource>"
    "</document>";

void writeScene(const std::string& path, const char* description) {
    vtabuild::SceneDescription scene;
    std::string error;
    ASSERT_TRUE(vtabuild::parseDescription(description, scene, error)) << error;
    const std::vector<uint8_t> bytes = vtabuild::writeScene(scene, error);
    ASSERT_FALSE(bytes.empty()) << error;
    testsupport::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

InputEvent pointer(int type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = type == kInputPointerMoved ? 0 : 1;
    return e;
}

// A scratch working folder holding "scene.vta", the special objects'
// resources, a 1920 x 1080 window and an empty screen stack.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        std::string errors;
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(kResources, 0, 0, errors, true)) << errors;
        writeScene(dir.file("scene.vta"), kScene);
    }
    void TearDown() override {
        resetScreenManager();
        kiln::shutdownWidgets();
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::DeviceManager::release();
    }

    // Runs frames until the top screen is not `old` (or a second has passed).
    static BaseScreen* topAfterChange(const BaseScreen* old) {
        for (int frame = 0; frame < 30 && getTopScreen() == old; ++frame) updateScreens(0.05f);
        return getTopScreen();
    }

    testsupport::CapturedOutput log;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(ViewerTest, ListsEachObjectsKindTexturesAndDefines) {
    kiln::ParserVTAScene scene;
    ASSERT_TRUE(scene.LoadFromFile(dir.file("scene.vta")));
    EXPECT_EQ(listVtaScene(scene), kListing);
    EXPECT_EQ(log.count("special object 'ghost' names no resource"), 1) << log.text();
    EXPECT_FALSE(log.contains("'spark' names no resource"));
    EXPECT_EQ(listVtaScene(kiln::ParserVTAScene()), "");
}

TEST_F(ViewerTest, LoadFillsTheInfoTextAndRegistersTheButtonUntilUnload) {
    const struct {
        const char* path;
        std::string text;
    } cases[] = {
        {"scene.vta", std::string("Objects: ") + kListing + " @newline "},
        {"nowhere.vta", "Objects:  @newline "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        VTAViewerScreen viewer(c.path);
        viewer.Load();
        EXPECT_EQ(narrow(viewer.getInfoText()->substitute()), c.text);
        const kiln::WidgetGroup* group = kiln::findWidgetGroup(VTAViewerScreen::kGroupName);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->widgetNames, std::set<std::string>{VTAViewerScreen::kButtonName});
        viewer.Unload();
        EXPECT_EQ(kiln::findWidgetGroup(VTAViewerScreen::kGroupName), nullptr);
        EXPECT_EQ(kiln::findWidget(VTAViewerScreen::kButtonName), nullptr);
    }
}

TEST_F(ViewerTest, DraggingWithAButtonHeldScrollsByTheVerticalMovement) {
    const struct {
        const char* what;
        std::vector<InputEvent> events;
        float offset;
    } cases[] = {
        {"a drag down", {pointer(0, 300, 100), pointer(2, 300, 130), pointer(2, 300, 160)}, 80},
        {"a drag up", {pointer(0, 300, 100), pointer(2, 300, 40)}, -40},
        {"moves without a button", {pointer(2, 300, 100), pointer(2, 300, 400)}, 20},
        {"a horizontal drag", {pointer(0, 100, 100), pointer(2, 600, 100), pointer(2, 900, 100)}, 20},
        {"moves after the release",
         {pointer(0, 300, 100), pointer(2, 300, 130), pointer(1, 300, 130), pointer(2, 300, 500)},
         50},
        {"a key in the middle of a drag",
         {pointer(0, 300, 100), pointer(2, 300, 110), pointer(kInputKeyDown, 0, 0), pointer(2, 300, 120)},
         40},
    };
    for (const auto& c : cases) {
        VTAViewerScreen viewer("nowhere.vta");
        for (const InputEvent& e : c.events) viewer.HandleEvent(e);
        EXPECT_FLOAT_EQ(viewer.getScrollOffset(), c.offset) << c.what;
    }
}

TEST_F(ViewerTest, TheButtonChoosesAnotherFileThroughTheChooserAndCancelLeavesTheViewer) {
    switchScreen(new VTAViewerScreen("nowhere.vta"), true, false, false, 1.0f);
    auto* first = dynamic_cast<VTAViewerScreen*>(topAfterChange(nullptr));
    ASSERT_NE(first, nullptr);

    // The caption-only button takes input once the screen has drawn its group.
    first->Update(0.05f);
    first->Draw();
    first->HandleEvent(pointer(0, 1000, 50));
    first->HandleEvent(pointer(2, 1010, 60));
    first->HandleEvent(pointer(1, 1010, 60));
    EXPECT_FLOAT_EQ(first->getScrollOffset(), 30) << "a click with a small move drags a little";
    auto* chooser = dynamic_cast<FileChooserScreen*>(topAfterChange(first));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(getScreenBelowTop(), first) << "the chooser is pushed over the viewer";

    chooser->OnEvent(chooser->widgets.right.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(topAfterChange(chooser), first) << "cancel leaves the viewer as it was";

    chooseFileForVtaViewer();
    chooser = dynamic_cast<FileChooserScreen*>(topAfterChange(first));
    ASSERT_NE(chooser, nullptr);
    chooser->OnEvent(chooser->widgets.left.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(topAfterChange(first), chooser) << "choose without a selection does nothing";
    ASSERT_EQ(chooser->list.entries().at(0).name, "scene.vta");
    chooser->OnEvent(chooser->rows[0].get(), IEventCallback::kClicked, 0);
    chooser->OnEvent(chooser->widgets.left.get(), IEventCallback::kClicked, 0);
    auto* second = dynamic_cast<VTAViewerScreen*>(topAfterChange(chooser));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(screenStackSize(), 1) << "the whole stack is switched";
    EXPECT_EQ(second->getPath(), dir.file("scene.vta"));
    EXPECT_FLOAT_EQ(second->getScrollOffset(), VTAViewerScreen::kStartOffset);
    EXPECT_NE(narrow(second->getInfoText()->substitute()).find("spark(sprite)"), std::string::npos);
}

}  // namespace
