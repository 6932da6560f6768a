/*
 * Shows tutorial hints: a plate that grows with its text, a close button, a skip box and up to two
 * bobbing arrows. The constructor measures the text and builds the image chains; Update moves the
 * timelines, Draw turns them into alphas, and HandleEvent answers whether an event may go on to
 * the game below. One timeline serves both fades, with the open flag telling which. The shared
 * tutorial flags decide whether a panel is active, and the destructor marks its hint as shown. The
 * queue functions at the end run only the first hint of a list, after a delay.
 */
#include "game/screens/round/TutorialPopupScreen.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "game/data/TutorialFlags.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

constexpr const char* kCheckBoxAtlas = "check_box_atlas";
constexpr const char* kHoverSceneId = "gamefield_small_button_hover_vta";
constexpr const char* kFont = "info_font";
constexpr float kShowSeconds = 0.3f;
constexpr float kPulseSeconds = 0.5f;
constexpr uint32_t kWhite = 0xFFFFFFFF;

constexpr const char* kPlateTop = "info_plate_diffuse_top.png";
constexpr const char* kPlateTile = "info_plate_diffuse_tile.png";
constexpr const char* kPlateBottom = "info_plate_diffuse_bottom.png";
constexpr const char* kShineTop = "info_plate_specular_top.png";
constexpr const char* kShineTile = "info_plate_specular_tile.png";
constexpr const char* kShineBottom = "info_plate_specular_bottom.png";

// n reference pixels at the window's width.
float scaled(float n) {
    // Heights and line gaps go through this too, so text boxes keep their shape at any window
    // ratio. At a width of 1280, 600 gives 400 and 7 gives 4.
    return std::floor(guiWindowWidth() * n / 1920.0f);
}

kiln::Picture* hintPicture(const char* name) {
    return atlasPicture(kTutorialAtlas, name);
}

std::unique_ptr<kiln::VTAScene> makeHoverScene() {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(kHoverSceneId));
    // A missing resource, one of another type or one without a model gives null, and the close
    // button then has no hover scene.
    if (!resource || !resource->model()) return nullptr;
    return std::make_unique<kiln::VTAScene>(resource->model(), 0);
}

std::string hintKey(int id) {
    // Ids count from 0 and text keys from 1, so id 0 reads "tutorial_1".
    return "tutorial_" + std::to_string(id + 1);
}

bool validId(int id) {
    return id >= 0 && id < TutorialPopupScreen::kHintCount;
}

void setColor(kiln::Picture* p, uint32_t argb) {
    if (p) p->setColor(argb);
}

}  // namespace

kiln::Matrix4 tutorialArrowMatrix(const TutorialPointer& pointer, float arrowHeight, float clock) {
    const float bob = std::sin(2.0f * std::numbers::pi_v<float> * clock);
    // The arrow is lifted by half its height and bobs by a twentieth of it once a second. For a
    // height of 100 the lift is 50 at clock 0, 55 at 0.25 and 45 at 0.75.
    const kiln::Matrix4 lift = kiln::Matrix4::translation(0.0f, -arrowHeight * (0.5f + 0.05f * bob), 0.0f);
    kiln::Matrix4 turn = kiln::Matrix4::identity();
    const float c = std::cos(pointer.angle), s = std::sin(pointer.angle);
    turn.m[0] = c;
    turn.m[1] = s;
    turn.m[4] = -s;
    turn.m[5] = c;
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, lift, turn);
    // The target is added after the product, so the angle turns the arrow but does not move the
    // point it is aimed at.
    out.m[12] += pointer.x;
    out.m[13] += pointer.y;
    return out;
}

TutorialPopupScreen::TutorialPopupScreen(int id, const GuiAnchor& placementValue, bool suppressedValue)
    : tutorialId(id), suppressed(suppressedValue), placement(placementValue) {
    showTimeline.AddSegment(kShowSeconds);
    hoverScene = makeHoverScene();

    // The plate's top hangs above the placement point; the text sits on it,
    // and the plate grows by whole tiles until it holds the text.
    CGuiImage* top = plateImages.emplace_back(std::make_unique<CGuiImage>(placement)).get();
    top->SetPicture(hintPicture(kPlateTop));
    top->SetY(-top->GetHeight());
    // Draw compares this width with the window's to notice a resize.
    windowWidth = guiWindowWidth();
    windowHeight = guiWindowHeight();

    textLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.7f, top));
    textLabel->SetText(kiln::LocaleManager::getInstance().getText(hintKey(id)));
    textLabel->SetSize(scaled(600), scaled(200));
    textLabel->SetFont(kFont);
    textLabel->SetLineGap(-scaled(7));
    textLabel->SetScale(0.6f, 0.6f);
    // Measured only now, after the text, box, font, line gap and scale are set, because the tile
    // count below is built on it.
    const float textHeight = textLabel->GetTextHeight();
    kiln::Picture* tile = hintPicture(kPlateTile);
    const float tileHeight = tile ? tile->getHeight() : 0.0f;
    // Half of the top piece already holds text. With a text of 300, a top of 200 and tiles of 60,
    // (300 - 100) / 60 = 3.33 gives 3 tiles. A shorter text gives a negative number and so no
    // tile, and a missing tile picture does not divide by zero.
    const float tiles = tileHeight > 0 ? (textHeight - 0.5f * top->GetHeight()) / tileHeight : 0.0f;
    tileCount = tiles > 0 ? static_cast<int32_t>(tiles) : 0;
    // The label hangs from the top piece, so it moves down by half the height the tiles add: 90
    // for three tiles of 60.
    textLabel->SetY(static_cast<float>(tileCount) * 0.5f * tileHeight);

    hangTiles(plateImages, -1.0f);
    // The highlight chain starts at the same placement and gets the same number of pieces, so
    // equal indices in both chains cover each other.
    highlightImages.push_back(std::make_unique<CGuiImage>(placement));
    hangTiles(highlightImages, -0.9f);

    pulseTimeline.Clear();
    pulseTimeline.AddSegment(kPulseSeconds);
    // Starting finished keeps the highlight dark until a press, and HandleEvent starts a flash
    // only from this state.
    pulseTimeline.Finish();

    // The last piece is the plate's bottom; the controls hang from it and so move down with every
    // tile.
    CGuiImage* bottom = plateImages.back().get();
    buttonFrame = std::make_unique<CGuiImage>(GuiAnchor(0.75f, 0.4f, bottom));
    buttonFrame->SetDepth(-0.6f);
    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.5039f, 0.4648f, buttonFrame.get()));
    closeButton->SetHoverScene(hoverScene.get());
    closeButton->SetListener(this, 0);

    skipBox = std::make_unique<CGuiCheckBox>(GuiAnchor(0.35f, 0.4f, bottom));
    skipBox->SetListener(this, 0);
    // The box means "skip", the reverse of the flag.
    skipBox->SetChecked(!CTutorialFlags::getInstance().enableFlag);
    skipLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.0f, 0.5f, 1.1f, 0.5f, skipBox.get()));
    skipLabel->SetText(kiln::LocaleManager::getInstance().getText("tutorial_skip"));
    skipLabel->SetSize(scaled(160), scaled(100));
    skipLabel->SetFont(kFont);
    skipLabel->SetLineGap(-scaled(10));
    skipLabel->SetScale(0.5f, 0.5f);
    skipLabel->SetAlignment(kGuiAlignRight);

    arrow = std::make_unique<CGuiImage>(GuiAnchor(0.0f, 0.0f, 0.5f, 0.5f));
    arrow->SetDepth(1.0f);

    // Needs both chains and every widget except the labels, so it can run only after all of them
    // exist.
    assignPictures();
    for (const auto& image : plateImages) image->SetColor(kWhite);
    for (const auto& image : highlightImages) image->SetColor(0x00FFFFFF);
    open = true;
    showTimeline.Reset();
}

TutorialPopupScreen::~TutorialPopupScreen() {
    // The hint counts as shown when its panel is destroyed, not when the player closes it. The id
    // test keeps the array index in range.
    if (!suppressed && validId(tutorialId)) CTutorialFlags::getInstance().parts[static_cast<size_t>(tutorialId)] = true;
    // Draw tints these shared atlas pictures with the fading alpha; left so, the next check box to
    // use them would appear faint or not at all.
    for (const char* name : {"box.png", "box_hover.png", "check.png"})
        setColor(atlasPicture(kCheckBoxAtlas, name), kWhite);

    // Widgets go before those they are anchored to: the label before the box, the box and button
    // frame before the plate. The hover scene outlives the button that was given it.
    skipLabel.reset();
    skipBox.reset();
    closeButton.reset();
    buttonFrame.reset();
    textLabel.reset();
    arrow.reset();
    highlightImages.clear();
    plateImages.clear();
    hoverScene.reset();
}

void TutorialPopupScreen::hangTiles(std::vector<std::unique_ptr<CGuiImage>>& chain, float depth) {
    chain.front()->SetDepth(depth);
    // The chain must hold just its first piece on entry. The loop runs once more than the tile
    // count, for the bottom: 3 tiles make a chain of 5.
    for (int i = 0; i <= tileCount; ++i) {
        // Each piece hangs from the one before it by raw pointer. The images live on the heap, so
        // these pointers stay valid when the vector grows.
        auto image = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 1.0f, 0.5f, 0.0f, chain.back().get()));
        image->SetDepth(depth);
        chain.push_back(std::move(image));
    }
}

void TutorialPopupScreen::assignPictures() {
    // Each chain has at least a top and a bottom, so the first and last index never coincide.
    const size_t last = plateImages.size() - 1;
    for (size_t i = 0; i < plateImages.size(); ++i) {
        plateImages[i]->SetPicture(hintPicture(i == 0 ? kPlateTop : i == last ? kPlateBottom : kPlateTile));
        highlightImages[i]->SetPicture(hintPicture(i == 0 ? kShineTop : i == last ? kShineBottom : kShineTile));
    }
    // The highlight adds light to the plate below it.
    for (const char* name : {kShineTop, kShineTile, kShineBottom})
        if (kiln::Picture* p = hintPicture(name)) {
            p->additive = 1;
            p->depthWrite = 1;
        }
    // The offset depends on the picture's height, so it is set again after the pictures are
    // assigned.
    plateImages.front()->SetY(-plateImages.front()->GetHeight());
    highlightImages.front()->SetY(-highlightImages.front()->GetHeight());

    buttonFrame->SetPicture(atlasPicture(kPopupAtlas, "button_frame_1.png"));
    buttonFrame->SetColor(kWhite);
    closeButton->SetPicture(atlasPicture(kPopupAtlas, "button_1_active.png"));
    closeButton->SetPressedPicture(atlasPicture(kPopupAtlas, "button_1_pressed.png"));
    closeButton->SetHoverPicture(atlasPicture(kPopupAtlas, "button_1_hover.png"));
    for (kiln::Picture* p :
         {closeButton->GetPicture(), closeButton->GetPressedPicture(), closeButton->GetHoverPicture()})
        setColor(p, kWhite);

    skipBox->SetPicture(atlasPicture(kCheckBoxAtlas, "box.png"));
    skipBox->SetPressedPicture(atlasPicture(kCheckBoxAtlas, "box.png"));
    skipBox->SetHoverPicture(atlasPicture(kCheckBoxAtlas, "box_hover.png"));
    skipBox->SetCheckPicture(atlasPicture(kCheckBoxAtlas, "check.png"));

    arrow->SetPicture(hintPicture("arrow.png"));
    arrow->SetColor(kWhite);
}

void TutorialPopupScreen::Relayout() {
    // Storing the new size ends the difference Draw looks for; otherwise every frame would lay the
    // panel out again.
    windowWidth = guiWindowWidth();
    windowHeight = guiWindowHeight();
    textLabel->SetSize(scaled(600), scaled(200));
    textLabel->SetLineGap(-scaled(7));
    skipLabel->SetSize(scaled(160), scaled(100));
    skipLabel->SetLineGap(-scaled(10));
    assignPictures();
}

void TutorialPopupScreen::SetPointer(float x, float y, float angle) {
    // The angle is in radians. A pointer once set stays enabled, and a later call only moves it.
    pointers[0] = {true, x, y, angle};
}

void TutorialPopupScreen::SetSecondPointer(float x, float y, float angle) {
    pointers[1] = {true, x, y, angle};
}

void TutorialPopupScreen::SetPassThroughArea(float left, float top, float right, float bottom) {
    passThrough = {left, top, right, bottom};
}

bool TutorialPopupScreen::IsActive() const {
    // Asked anew on each call, so switching the tutorial off elsewhere silences this panel without
    // a message to it.
    return !suppressed && CTutorialFlags::getInstance().IsPending(tutorialId);
}

bool TutorialPopupScreen::IsFinished() const {
    // The timeline also finishes after the opening, so its end counts only once the panel is
    // closing.
    return !IsActive() || (!open && showTimeline.IsFinished());
}

bool TutorialPopupScreen::IsDismissed() const {
    // True as soon as closing begins, while IsFinished waits for the fade to end.
    return !IsActive() || !open;
}

void TutorialPopupScreen::Dismiss() {
    open = false;
    // The closing fade starts from full opacity, even if the opening had not yet finished.
    showTimeline.Reset();
}

int TutorialPopupScreen::GetAlpha() const {
    const float shown = showTimeline.GetSegmentProgress(0, open ? kiln::kCurveCosineRise : kiln::kCurveCosineFall);
    // The fraction is cut off: halfway through either fade 0.5 x 255 gives 127.
    return static_cast<int>(shown * 255.0f);
}

int TutorialPopupScreen::GetHighlightAlpha() const {
    const float shown = showTimeline.GetSegmentProgress(0, open ? kiln::kCurveCosineRise : kiln::kCurveCosineFall);
    const float p = pulseTimeline.GetSegmentProgress(0, kiln::kCurveLinearRise);
    // One run of the pulse gives two flashes: the value is 0 at p = 0, 0.5 and 1, and 1 at p =
    // 0.25 and 0.75. Ending on 0 is what leaves the plate plain between presses. The fade
    // multiplies it, so a flash cannot outshine a half-faded panel.
    const float flash = 1.0f - std::abs(std::cos(2.0f * std::numbers::pi_v<float> * p));
    return static_cast<int>(flash * shown * 255.0f);
}

void TutorialPopupScreen::Update(float dt) {
    // An inactive panel stands still: neither fades nor arrow clock advance.
    if (!IsActive()) return;
    pulseTimeline.Advance(dt);
    arrowClock += dt;
    closeButton->UpdateHover(dt);
    showTimeline.Advance(dt);
}

bool TutorialPopupScreen::HandleEvent(const InputEvent* event) {
    // True lets the event through to what lies below. A panel still fading out goes on blocking,
    // until its timeline has finished.
    if (!IsActive() || (!open && showTimeline.IsFinished())) return true;
    // A hidden close button gets no events. Both widgets are asked in separate statements, and
    // before the area test, so neither misses an event that the other takes or that also passes
    // through.
    const bool closeTook = closeButtonVisible && closeButton->HandleEvent(event);
    const bool skipTook = skipBox->HandleEvent(event);
    // The right and bottom edges are outside: an area from 100 to 200 admits x = 100 but not 200,
    // and an area of no width admits nothing.
    if (event->x >= passThrough.left && event->x < passThrough.right && event->y >= passThrough.top &&
        event->y < passThrough.bottom)
        return true;
    // A press that no widget takes flashes the plate twice, unless it flashes already.
    if (!closeTook && !skipTook && event->type == kInputButtonDown && pulseTimeline.IsFinished()) pulseTimeline.Reset();
    return false;
}

void TutorialPopupScreen::Draw() {
    if (!IsActive()) return;
    if (guiWindowWidth() != windowWidth) Relayout();
    kiln::Renderer* renderer = beginPopupDraw(1000.0f);
    if (renderer) renderer->clearDepth();
    // The alpha goes into the top byte over white: 127 gives 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(GetAlpha()) << 24) | 0x00FFFFFF;

    for (const auto& image : plateImages) {
        image->SetColor(colour);
        image->Draw();
    }
    const uint32_t shine = (static_cast<uint32_t>(GetHighlightAlpha()) << 24) | 0x00FFFFFF;
    for (const auto& image : highlightImages) {
        image->SetColor(shine);
        image->Draw();
    }
    // The panel is drawn in three groups: plate with highlight, button with arrows, then check box
    // with texts. Each is flushed before the depth is cleared, so a later group covers an earlier
    // one whatever their depths.
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();

    if (closeButtonVisible) {
        buttonFrame->SetColor(colour);
        buttonFrame->Draw();
        // Any of the three pictures may be the one showing, so all take the fade.
        for (kiln::Picture* p :
             {closeButton->GetPicture(), closeButton->GetPressedPicture(), closeButton->GetHoverPicture()})
            setColor(p, colour);
        closeButton->Draw();
    }

    arrow->SetColor(colour);
    // One image serves both pointers; only the matrix differs between the two draws.
    for (const TutorialPointer& pointer : pointers)
        if (pointer.enabled) arrow->DrawWithMatrix(tutorialArrowMatrix(pointer, arrow->GetHeight(), arrowClock));
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();

    for (kiln::Picture* p :
         {skipBox->GetPicture(), skipBox->GetPressedPicture(), skipBox->GetHoverPicture(), skipBox->GetCheckPicture()})
        setColor(p, colour);
    skipBox->Draw();
    skipLabel->SetColor(colour);
    skipLabel->Draw();
    textLabel->SetColor(colour);
    textLabel->Draw();
    kiln::flushDrawQueue(0, 0, -1);
}

void TutorialPopupScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (!IsActive()) return;
    if (sender == closeButton.get()) {
        // Draw fades the button's pictures but not its hover scene, so the scene is taken off
        // before the fade starts.
        closeButton->SetHoverScene(nullptr);
        open = false;
        showTimeline.Reset();
    } else if (sender == skipBox.get() && skipBox->IsChecked()) {
        // Only ticking the box asks; clearing it does nothing here. The answer comes back through
        // OnScreenResult.
        auto question = std::make_unique<ConfirmationScreen>(this, 0);
        question->SetText(kiln::LocaleManager::getInstance().getText("tutorial_skip_confirm"));
        // The raw pointer is taken before the move, which hands the question over to the screen
        // manager.
        skipConfirmation = question.get();
        pushScreen(std::move(question), false, false, 1.0f);
    }
}

void TutorialPopupScreen::OnScreenResult(BaseScreen* sender, int /*requestId*/, intptr_t result) {
    if (sender == skipConfirmation) skipConfirmation = nullptr;
    // Zero is a refusal: the tick is taken back and the panel stays open. Any other result
    // switches the tutorial off.
    if (result == 0) {
        skipBox->SetChecked(false);
        return;
    }
    // Every panel, this one too, goes inactive at once; the shown flags stay.
    CTutorialFlags::getInstance().SetEnabled(false);
    open = false;
    showTimeline.Reset();
}

std::unique_ptr<TutorialPopupScreen> makeTutorialHint(int id, float anchorX, float anchorY, bool closeButtonVisible) {
    auto hint = std::make_unique<TutorialPopupScreen>(id, GuiAnchor(anchorX, anchorY), false);
    // Without the button the panel closes through Dismiss or through an agreed skip, so a caller
    // that hides it has to end the hint itself.
    hint->closeButtonVisible = closeButtonVisible;
    return hint;
}

void updateHintQueue(std::vector<std::unique_ptr<TutorialPopupScreen>>& queue, kiln::CSegmentTimeline& delay,
                     float dt) {
    if (queue.empty()) return;
    TutorialPopupScreen* first = queue.front().get();
    // Each call does one thing: remove a finished hint, run the first one, or let the delay pass.
    // The next hint is therefore first updated on a later call.
    if (first->IsFinished()) {
        // Erasing destroys the panel, and that records the hint as shown; the pointer to it must
        // not be used afterwards.
        queue.erase(queue.begin());
        if (!queue.empty()) delay.Clear();
    } else if (delay.IsFinished()) {
        first->Update(dt);
    } else {
        delay.Advance(dt);
    }
}

bool hintQueueLetsThrough(const std::vector<std::unique_ptr<TutorialPopupScreen>>& queue,
                          const kiln::CSegmentTimeline& delay, const InputEvent& event) {
    if (queue.empty()) return true;
    // While the delay runs, events are held back and the waiting hint does not see them either.
    return delay.IsFinished() && queue.front()->HandleEvent(&event);
}
