/*
 * Holds a picture for a set time, then keeps asking a yes/no question until one of the answers
 * leads somewhere. Load arms the timer and clears both answers, and Update runs the timer down and
 * pushes the question. OnScreenResult only raises a flag, which the next Update consumes to start
 * the fight again or switch to the main menu. If that step fails, the question comes back.
 */
#include "game/screens/round/BossFightLossScreen.h"

#include <memory>
#include <utility>

#include "game/screens/round/LevelStart.h"
#include "game/screens/round/RoundNavigation.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiImage.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// Asks again when the main menu cannot be reached, so the player is never
// left on the picture without a way on.
void askTryAgain(IScreenCallback* listener) {
    auto question = std::make_unique<ConfirmationScreen>(listener, 0);
    question->SetText(kiln::LocaleManager::getInstance().getText("boss_fight_try_again"));
    question->SetButtons(ConfirmationScreen::kBoth);
    pushScreen(std::move(question), false, false, 1.0f);
}

}  // namespace

BossFightLossScreen::BossFightLossScreen() {
    wait.AddSegment(kPictureSeconds);
}

BossFightLossScreen::~BossFightLossScreen() = default;

void BossFightLossScreen::Load() {
    picture = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    picture->SetPicture(kiln::ResourceManager::getInstance().hasValue("lose_image_picture")
                            ? pictureResource("lose_image_picture")
                            : nullptr);
    // A missing picture is only logged: Draw skips a null widget, and the timer and the question
    // work without it.
    if (!picture->GetPicture()) KILN_WARNING("BossFightLossScreen: there is no picture 'lose_image_picture'\n");
    picture->SetDepth(-100.0f);
    wait.Reset();
    retryChosen = false;
    quitChosen = false;
}

void BossFightLossScreen::Unload() {
    picture.reset();
}

void BossFightLossScreen::Update(float dt) {
    if (!wait.IsFinished()) {
        wait.Advance(dt);
        // Runs once per Load: from the next update on the outer test fails, until Load resets the
        // timer.
        if (wait.IsFinished()) askTryAgain(this);
    }
    if (retryChosen) {
        // The flag drops before the attempt, so a failed start waits for a new answer instead of
        // trying again on each update.
        retryChosen = false;
        if (!startLevel(bossFightStart())) askTryAgain(this);
    } else if (quitChosen) {
        quitChosen = false;
        if (std::unique_ptr<BaseScreen> menu = createMainMenuScreen())
            switchScreen(std::move(menu), true, true, 1.0f);
        else
            askTryAgain(this);
    }
}

void BossFightLossScreen::Draw() {
    if (!kiln::DeviceManager::exists() || !kiln::DeviceManager::getInstance().getRenderer()) return;
    beginPopupDraw(1000.0f);
    if (picture) picture->DrawWithMatrix(kiln::Matrix4::identity());
    kiln::flushDrawQueue(0, 0, -1);
}

void BossFightLossScreen::OnScreenResult(BaseScreen* /*sender*/, int /*requestId*/, intptr_t result) {
    if (result != 0)
        retryChosen = true;
    else
        quitChosen = true;
}
