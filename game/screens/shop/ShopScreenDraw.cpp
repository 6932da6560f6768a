/*
 * Draws the shop and routes input to it. Draw works from back to front: background and rear
 * scenery, flames, one of two faces (upgrades or decorations), front scenery, particles, tooltips,
 * the information panel and the tutorial hints, flushing the queue and clearing depth between
 * layers. HandleEvent goes the other way, asking the tutorial hints first, then the widgets, then
 * the panel hit tests. Those hit tests store the hover matrices and flags that the next Draw reads
 * and that a release turns into the selection. Reload recomputes what depends on the window's
 * shape, and totemHeadClock is the shared time of the looping animations.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopLayout.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ResourceManager.h"

// The panels' drawing, hit tests, relayout, Draw and HandleEvent.

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr float kPi = std::numbers::pi_v<float>;
// The panel items sit in front of the panels, behind the highlights.
constexpr float kItemDepth = -0.3f;

float windowWidth() {
    return guiWindowWidth();
}

// A picture or scene scaled about its own centre, then put at (x, y, z).
kiln::Matrix4 placement(float x, float y, float z, float scale = 1.0f) {
    kiln::Matrix4 m = kiln::Matrix4::translation(x, y, z);
    // Overwriting the diagonal leaves the translation entries alone, so the position is not
    // scaled: x = 100 with scale 0.5 still lands at 100.
    m.m[0] = m.m[5] = m.m[10] = scale;
    return m;
}

kiln::Matrix4 offsetPlacement(float x, float y, float z, const kiln::Vector3& offset, float scale) {
    // The offset is added before the matrix is built, so it is in window units and is not affected
    // by the scale.
    return placement(x + offset.x, y + offset.y, z + offset.z, scale);
}

kiln::Matrix4 product(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, a, b);
    return out;
}

// Rotates about the z axis and then sits at (x, y, z). At kPi / 2 the picture's x axis points
// along +y, so its height runs horizontally, which is what the information strip relies on.
kiln::Matrix4 turnedAbout(float angle, float x, float y, float z) {
    kiln::Matrix4 m = kiln::Matrix4::translation(x, y, z);
    m.m[0] = std::cos(angle);
    m.m[1] = std::sin(angle);
    m.m[4] = -std::sin(angle);
    m.m[5] = std::cos(angle);
    return m;
}

// This and the helpers below accept null, so callers can list optional widgets, pictures and
// scenes without testing each one.
void queue(kiln::Picture* picture, const kiln::Matrix4& m) {
    if (picture) picture->enqueue(m);
}

void queueScene(kiln::VTAScene* scene, const kiln::Matrix4& m, float time) {
    if (scene) scene->enqueue(m, time, time, false, kOpaqueWhite);
}

void draw(std::initializer_list<CGuiContainer*> widgets) {
    for (CGuiContainer* widget : widgets)
        if (widget) widget->Draw();
}

void drawTooltips(std::initializer_list<CGuiContainer*> widgets) {
    for (CGuiContainer* widget : widgets)
        if (widget) widget->DrawTooltip();
}

// Every widget in the list sees the event, whatever the others answered. Use takes() instead where
// a handled event must stop the routing.
void offer(std::initializer_list<CGuiContainer*> widgets, const InputEvent& event) {
    for (CGuiContainer* widget : widgets)
        if (widget) static_cast<void>(widget->HandleEvent(&event));
}

bool takes(CGuiContainer* widget, const InputEvent& event) {
    return widget && widget->HandleEvent(&event);
}

bool inside(const GuiRect& r, float x, float y) {
    // Left and top edges belong to the rectangle, right and bottom do not, so two adjoining
    // rectangles never both claim a point. A span of 0 to 100 contains 0 but not 100.
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool inside(CGuiContainer* widget, float x, float y) {
    return widget && inside(widget->GetRect(), x, y);
}

float floorCentreX(const GuiRect& r) {
    // Rounded down so that pictures land on whole coordinates: edges 10 and 15 give 12.
    return std::floor((r.left + r.right) / 2);
}

float floorCentreY(const GuiRect& r) {
    return std::floor((r.top + r.bottom) / 2);
}

const ItemLevel& record(int index) {
    // Returns a reference into the profile, so the levels are current on each call. The index is
    // not checked and must come from shop::totemRecord or shop::bonusRecord.
    return CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(index)];
}

// A picture of an atlas that may not be in the resource lists (yet).
kiln::Picture* optionalAtlasPicture(const std::string& atlas, const std::string& name) {
    // Asking first avoids looking up an atlas that is not listed. The null result makes queue()
    // skip the picture for this frame.
    if (!kiln::ResourceManager::getInstance().hasValue(atlas)) return nullptr;
    return atlasPicture(atlas.c_str(), name.c_str());
}

void setOrtho(kiln::Renderer* renderer, float depth) {
    if (!renderer) return;
    // The depth range is symmetric, from -depth to depth, so items may use small negative z
    // values.
    renderer->setOrthoScaled(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()), -depth, depth,
                             1.0f);
}

void clearDepth(kiln::Renderer* renderer) {
    if (renderer) renderer->clearDepth();
}

void flush() {
    // Must come before a depth clear or a camera change that is meant only for what follows, since
    // queued pictures are not drawn until the queue is flushed.
    kiln::flushDrawQueue(0, 0, -1);
}

void queueStar(kiln::Picture* picture, float x, float y) {
    queue(picture, placement(x, y, 0));
}

// Sizes a label on the reference width; a gap of 0 keeps the label's line gap.
void sizeLabel(CGuiLabel* label, float width, float height, float lineGap = 0) {
    if (!label) return;
    label->SetSize(layoutWidth(width), layoutWidth(height));
    // The gap is passed as a positive number and stored negated: 25 becomes -layoutWidth(25).
    if (lineGap != 0) label->SetLineGap(-layoutWidth(lineGap));
}

void reanchor(CGuiContainer* widget, GuiAnchor anchor, CGuiContainer* parent) {
    if (!widget) return;
    // The anchor is a by-value copy, so setting the parent here does not alter the caller's anchor
    // table.
    anchor.parent = parent;
    widget->SetAnchor(anchor);
}

void replaceScene(std::unique_ptr<kiln::VTAScene>& scene, const char* id) {
    // The old scene is released before the new one is made, so the two never exist together. If
    // none can be made the pointer stays empty and queueScene skips it.
    scene.reset();
    scene = makeVtaScene(id);
}

}  // namespace

// The steps of the operations below, each defined beside the operation it
// serves.
static void drawStar(ShopScreen& screen, const shop::StarMark& star);
static void drawBonusItem(ShopScreen& screen, int bonus, int bought, float x, float y);
static void drawDetailsFrame(ShopScreen& screen);
static void drawDecorationStars(ShopScreen& screen, const std::array<std::unique_ptr<CGuiImage>, 4>& stars, int level);
static void fadeInfoPanel(ShopScreen& screen);
static void pointTutorialPanels(ShopScreen& screen);
static void placeSelection(ShopScreen& screen);
static void drawUpgradesFace(ShopScreen& screen, kiln::Renderer* renderer);
static void drawScenery(ShopScreen& screen, int firstTrack, int endTrack, bool now);
static kiln::VTAScene* sceneryScene(ShopScreen& screen, int track);
static void drawFrontScenery(ShopScreen& screen, kiln::Renderer* renderer, kiln::Camera& camera);
static void drawFlames(ShopScreen& screen);
static void drawParticles(ShopScreen& screen, kiln::Renderer* renderer);
static void drawAllTooltips(ShopScreen& screen);
static bool tutorialPanelsPass(ShopScreen& screen, const InputEvent& event);
static void handleDecorationsEvent(ShopScreen& screen, const InputEvent& event);
static void handlePointerMove(ShopScreen& screen, float x, float y);
static void hoverLevelStar(ShopScreen& screen, float x, float y);
static void handleRelease(ShopScreen& screen, float x, float y);

// --- Panels --------------------------------------------------------------------

void ShopScreen::drawTotemStars(int column, int bought, int available) {
    if (!totemPanel.get()) return;
    const float w = windowWidth();
    // The row is computed from the panel's current rectangle on each draw, so the stars follow a
    // relayout without any stored positions.
    for (const shop::StarMark& star : shop::totemStarRow(totemPanel->GetRect(), w, column, bought, available))
        drawStar(*this, star);
}

void ShopScreen::drawBonusStars(int column, int bought, int available) {
    if (!bonusPanel.get()) return;
    const float w = windowWidth();
    for (const shop::StarMark& star : shop::bonusStarRow(bonusPanel->GetRect(), w, column, bought, available))
        drawStar(*this, star);
}

// A full star is just a picture. An empty one also gets a sparkle on top, and since all sparkles
// read starSparkleTime, they run in step.
static void drawStar(ShopScreen& screen, const shop::StarMark& star) {
    if (star.full) {
        queueStar(screen.starFullPicture, star.x, star.y);
        return;
    }
    queueStar(screen.starEmptyPicture, star.x, star.y);
    const float w = windowWidth();
    // The phase names both which sparkle scene to show and the time within it, so the scenes play
    // one after another.
    const shop::SparklePhase phase = shop::sparklePhase(screen.starSparkleTime);
    queueScene(screen.starSparkleScenes[static_cast<size_t>(phase.scene)].get(),
               placement(star.x + shop::sparkleOffsetX(w), star.y + shop::sparkleOffsetY(w), 0), phase.time);
}

void ShopScreen::drawTotemPanel() {
    if (!totemPanel.get()) return;
    const GuiRect panel = totemPanel->GetRect();
    const float w = windowWidth();
    for (int column = 0; column < shop::kTotemColumns; ++column) {
        // Three numberings meet here: the column on screen, the totem index into shop::kTotems,
        // and the record index into the profile's itemLevels. Keep the conversions in this order.
        const int totem = shop::totemOfColumn(column);
        const ItemLevel& r = record(shop::totemRecord(totem));
        drawTotemStars(column, r.current_level, r.max_level);
        // A bought totem's head comes from an atlas chosen by its level and is animated by the
        // clock; that atlas may not be listed yet. At level 0 the fixed locked head is used
        // instead.
        kiln::Picture* head = r.current_level > 0 ? optionalAtlasPicture(shop::totemHeadAtlas(totem, r.current_level),
                                                                         shop::totemHeadPicture(totem, totemHeadClock))
                                                  : atlasPicture("shop_upgrades_atlas",
                                                                 shop::kTotems[static_cast<size_t>(totem)].lockedHead);
        queue(head, placement(panel.left + shop::totemItemX(column, w), panel.top + shop::totemItemY(w), kItemDepth));
    }
}

void ShopScreen::drawBonusPanel() {
    if (!bonusPanel.get()) return;
    const GuiRect panel = bonusPanel->GetRect();
    const float w = windowWidth();
    for (int column = 0; column < shop::kBonusColumns; ++column) {
        // As with totems, the column is converted to a bonus index first and that to a profile
        // record.
        const int bonus = shop::bonusOfColumn(column);
        const ItemLevel& r = record(shop::bonusRecord(bonus));
        drawBonusStars(column, r.current_level, r.max_level);
        const float x = panel.left + shop::bonusItemX(column, w), y = panel.top + shop::bonusItemY(w);
        drawBonusItem(*this, bonus, r.current_level, x, y);
    }
}

static void drawBonusItem(ShopScreen& screen, int bonus, int bought, float x, float y) {
    const shop::BonusItem& item = shop::kBonuses[static_cast<size_t>(bonus)];
    // Items without a chip are told apart by textWord: "crystals" gets the crystals picture, and
    // any other one gets the supermode picture.
    if (item.chip == shop::ChipColour::None) {
        // Crystals and supermode show their level picture (grey until bought).
        kiln::Picture* picture =
            std::string_view(item.textWord) == "crystals" ? screen.crystalsPicture : screen.supermodePicture;
        queue(picture, placement(x, y, kItemDepth, 0.7f));
        return;
    }
    const auto chip = static_cast<size_t>(item.chip);
    // An unbought bonus shows only its grey chip, with no preview scene over it.
    if (bought <= 0) {
        queue(screen.chipGrayPictures[chip], placement(x, y, kItemDepth, 0.75f));
        return;
    }
    queue(screen.chipPictures[chip], placement(x, y, kItemDepth, 0.75f));
    kiln::VTAScene* preview = screen.bonusPreviewScenes[static_cast<size_t>(bonus)].get();
    if (!preview) return;
    // The scale is held by the model rather than the placement, so it is set again before each
    // queueing.
    if (preview->getModel()) preview->getModel()->setScale(1.0f);
    queueScene(preview, placement(x, y, kItemDepth), screen.totemHeadClock);
}

// Shared ending of the bonus and totem details, called after their pictures have been queued.
static void drawDetailsFrame(ShopScreen& screen) {
    draw({screen.detailsImage.get(), screen.buyButton.get(), screen.priceRingIcon.get()});
    screen.drawLevelStars();
}

void ShopScreen::drawBonusDetails() {
    draw({descriptionLabel.get(), priceCaptionLabel.get(), priceLabel.get()});
    if (!detailsImage.get()) return;
    const GuiRect r = detailsImage->GetRect();
    const float z = detailsImage->GetDepth(), w = windowWidth();
    // The item is centred 13 reference units right of the image's middle and 92 above its top
    // edge.
    const float x = floorCentreX(r) + shop::scaled(13, w), y = r.top - shop::scaled(92, w);
    // The picture and the scene get depths 0.02 and 0.01 below the image's own, so that neither
    // shares a depth with the image or with the other.
    if (detailsPicture)
        queue(detailsPicture, offsetPlacement(x, y, z - 0.02f, detailsPictureOffset, detailsPictureScale));
    if (detailsScene) {
        // The enlargement is set on the model while the placement keeps scale 1, so the scene's
        // offset is not enlarged.
        if (detailsScene->getModel()) detailsScene->getModel()->setScale(1.25f);
        queueScene(detailsScene.get(), offsetPlacement(x, y, z - 0.01f, detailsSceneOffset, 1.0f), totemHeadClock);
    }
    drawDetailsFrame(*this);
}

void ShopScreen::drawTotemDetails() {
    draw({descriptionLabel.get(), priceCaptionLabel.get(), priceLabel.get()});
    if (!detailsImage.get()) return;
    const GuiRect r = detailsImage->GetRect();
    const float z = detailsImage->GetDepth(), w = windowWidth();
    const float x = floorCentreX(r) + shop::scaled(17, w), y = r.top - shop::scaled(95, w);
    // The video and the picture are independent and each is queued if present. The picture sits
    // another 10 units higher, 105 above the image's top edge in all.
    if (totemVideo) totemVideo->enqueue(placement(x, y, z - 0.01f, 0.95f));
    if (detailsPicture)
        queue(detailsPicture,
              offsetPlacement(x, y - shop::scaled(10, w), z - 0.01f, detailsPictureOffset, detailsPictureScale));
    drawDetailsFrame(*this);
}

void ShopScreen::drawDecorations() {
    draw({fencePlate.get(), fenceFrame.get(), skinPlate.get(), skinFrame.get(), auraPlate.get(), auraFrame.get()});
    draw({fenceTitleLabel.get(), skinTitleLabel.get(), auraTitleLabel.get(), fencePriceCaptionLabel.get(),
          skinPriceCaptionLabel.get(), auraPriceCaptionLabel.get(), fencePriceLabel.get(), skinPriceLabel.get(),
          auraPriceLabel.get()});
    draw({wallBuyButton.get(), skinBuyButton.get(), auraBuyButton.get()});
    draw({fenceReplayFrame.get(), skinReplayFrame.get(), auraReplayFrame.get()});
    draw({fenceReplayButton.get(), skinReplayButton.get(), auraReplayButton.get()});
    // The three arrays share one index with shop::kDecorations, so fence, skin and aura must keep
    // this order in all of them.
    const std::array<CGuiImage*, shop::kDecorationCount> frames{fenceFrame.get(), skinFrame.get(), auraFrame.get()};
    const std::array<kiln::Picture*, shop::kDecorationCount> pictures{fencePicture, skinPicture, auraPicture};
    const std::array<std::array<std::unique_ptr<CGuiImage>, 4>*, shop::kDecorationCount> stars{&fenceStars, &skinStars,
                                                                                               &auraStars};
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const float w = windowWidth();
    for (size_t d = 0; d < frames.size(); ++d) {
        if (!frames[d]) continue;
        const GuiRect r = frames[d]->GetRect();
        queue(pictures[d], placement(floorCentreX(r) + shop::scaled(35, w), r.top - shop::scaled(60, w),
                                     frames[d]->GetDepth() - 0.02f));
        // The table stores a pointer to the profile member that holds each decoration's level,
        // which lets the loop read it without naming the field.
        drawDecorationStars(*this, *stars[d], profile.*shop::kDecorations[d].level);
    }
}

static void drawDecorationStars(ShopScreen& screen, const std::array<std::unique_ptr<CGuiImage>, 4>& stars, int level) {
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        CGuiImage* star = stars[static_cast<size_t>(i)].get();
        if (!star) continue;
        // Star i counts as bought while i is below the level: level 2 draws stars 0 and 1. Stars 2
        // and 3 are not drawn here, but still get their text because drawAllTooltips asks them
        // too.
        const bool bought = i < level;
        star->SetTooltipText(localeText(bought ? "shop_star_full" : "shop_star_empty"));
        if (!bought) continue;
        star->SetPicture(screen.starBoughtPicture);
        star->Draw();
    }
}

// --- Information panel -----------------------------------------------------------

void ShopScreen::drawInfoPanel() {
    // The fade comes first so that this frame's colour is on the pieces before they are queued.
    fadeInfoPanel(*this);
    kiln::Picture* cap = tooltipFramePictures[0];
    kiln::Picture* middle = tooltipFramePictures[1];
    kiln::Picture* end = tooltipFramePictures[2];
    if (!cap || !middle || !end) return;

    const float w = windowWidth();
    const bool fromPanel = infoFromPanel != 0;
    // The strip is built sideways from its start point, leftwards when it was opened from a panel
    // and rightwards otherwise. The rotation flips with the direction, so the cap always comes
    // first and the end piece last.
    const float direction = fromPanel ? -1.0f : 1.0f;
    const float angle = fromPanel ? kPi / 2 : 3 * kPi / 2;
    const float startX = infoMatrix.m[12] + (fromPanel ? -shop::scaled(60, w) : shop::scaled(120, w));
    const float y = std::floor(infoMatrix.m[13]), z = infoMatrix.m[14];
    // Heights are used because the pieces are turned a quarter turn, so their height is their
    // extent along x.
    const std::array<float, 7> offsets =
        shop::tooltipStripOffsets(cap->getHeight(), middle->getHeight(), end->getHeight());
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Of the seven pieces, 0 is the cap, 6 is the end and 1 to 5 repeat the middle picture.
        kiln::Picture* piece = i == 0 ? cap : i == offsets.size() - 1 ? end : middle;
        queue(piece, turnedAbout(angle, startX + direction * offsets[i], y, z));
    }
    if (infoHeaderLabel.get()) {
        // The header is centred between the first and last middle pieces: offsets of 100 and 300
        // put it 200 from the start, in the strip's direction.
        const float headerX = startX + direction * (offsets[1] + offsets[5]) / 2;
        // After the turn the picture's width is its vertical extent, so half of it above y is the
        // strip's upper edge.
        const float headerY = y - middle->getWidth() / 2 + shop::scaled(90, w);
        GuiAnchor anchor = infoHeaderLabel->GetAnchor();
        // Anchors are fractions of the window, so the pixel position is divided by the window's
        // width and height.
        anchor.anchorX = headerX / w;
        anchor.anchorY = headerY / guiWindowHeight();
        infoHeaderLabel->SetAnchor(anchor);
    }
    draw({infoHeaderLabel.get(), infoLevelLabel.get()});
    // Flushed here because Draw continues with the tutorial hints, which have to appear over the
    // panel.
    flush();
}

static void fadeInfoPanel(ShopScreen& screen) {
    // Once the timeline has finished, the colours stay as the last step left them, and no work is
    // done per frame.
    if (screen.infoTimeline.IsFinished()) return;
    const float p = screen.infoTimeline.GetSegmentProgress(0, kiln::kCurveCosineRise);
    if (p <= 0) return;
    const uint32_t colour = withAlpha(p);
    for (kiln::Picture* picture : screen.tooltipFramePictures)
        if (picture) picture->setColor(colour);
    for (CGuiLabel* label : {screen.infoHeaderLabel.get(), screen.infoLevelLabel.get()})
        if (label) label->SetColor(colour);
}

// --- Hit tests ---------------------------------------------------------------------

int ShopScreen::hitTestTotems(float x, float y) {
    if (!totemPanel.get()) return shop::kNoTotem;
    const GuiRect panel = totemPanel->GetRect();
    const float w = windowWidth();
    const shop::ColumnGrid grid = shop::totemGrid(panel, w);
    const int column = shop::hitColumn(grid, panel, w, x, y);
    if (column < 0) return shop::kNoTotem;
    // Stored on every hit, even over the selected totem, because handleRelease copies it to place
    // the selection.
    totemHoverMatrix = shop::totemHoverPlacement(grid, panel, w, column);
    const int totem = shop::totemOfColumn(column);
    // The selected totem already has its own highlight, so the hover one is held back there.
    totemHoverVisible = totem != selectedTotem;
    return totem;
}

// Works like hitTestTotems, with its own grid, matrix and flag.
int ShopScreen::hitTestBonuses(float x, float y) {
    if (!bonusPanel.get()) return shop::kNoBonus;
    const GuiRect panel = bonusPanel->GetRect();
    const float w = windowWidth();
    const shop::ColumnGrid grid = shop::bonusGrid(panel, w);
    const int column = shop::hitColumn(grid, panel, w, x, y);
    if (column < 0) return shop::kNoBonus;
    bonusHoverMatrix = shop::bonusHoverPlacement(grid, panel, w, column);
    const int bonus = shop::bonusOfColumn(column);
    bonusHoverVisible = bonus != selectedBonus;
    return bonus;
}

// --- Relayout -----------------------------------------------------------------------

void ShopScreen::Reload() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // The shape picks the background, the anchors, and the foliage and frame scenes, so all of
    // them have to be replaced together.
    const shop::WindowShape shape =
        shop::windowShape(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()));
    if (background.get()) background->SetPicture(pictureResource(shop::backgroundResource(shape)));
    const shop::ShapeAnchors anchors = shop::shapeAnchors(shape);
    reanchor(backButton.get(), anchors.backButton, background.get());
    reanchor(ringCounterIcon.get(), anchors.ringCounterIcon, background.get());
    reanchor(shopTitleLabel.get(), anchors.title, background.get());
    reanchor(ringsLabel.get(), anchors.ringsLabel, background.get());
    sizeLabels();
    replaceScene(foliageScene, shop::foliageResource(shape));
    replaceScene(frameScene, shop::frameResource(shape));
    // Has to follow the reanchoring above, since it reads the back button's rectangle.
    pointTutorialPanels(*this);
    // Pointer handling tests against this stored rectangle rather than the panel, so it must be
    // refreshed whenever the layout changes.
    if (detailsPanel.get()) detailsHotRect = shop::detailsHotRectOf(detailsPanel->GetRect());
    placeSelection(*this);
}

// Sizes are given on the reference width and converted by layoutWidth, so they must be set again
// when the window changes.
void ShopScreen::sizeLabels() {
    sizeLabel(shopTitleLabel.get(), 550, 300);
    sizeLabel(totemsTitleLabel.get(), 350, 50);
    sizeLabel(bonusesTitleLabel.get(), 350, 50);
    sizeLabel(descriptionLabel.get(), 400, 50);
    sizeLabel(priceCaptionLabel.get(), 300, 50, 25);
    sizeLabel(priceLabel.get(), 450, 50);
    sizeLabel(ringsLabel.get(), 550, 50);
    sizeLabel(infoHeaderLabel.get(), 300, 100, 25);
    sizeLabel(infoLevelLabel.get(), 340, 150, 10);
    for (CGuiLabel* title : {fenceTitleLabel.get(), skinTitleLabel.get(), auraTitleLabel.get()})
        sizeLabel(title, 400, 50, 40);
    for (CGuiLabel* caption : {fencePriceCaptionLabel.get(), skinPriceCaptionLabel.get(), auraPriceCaptionLabel.get()})
        sizeLabel(caption, 300, 50);
    for (CGuiLabel* price : {fencePriceLabel.get(), skinPriceLabel.get(), auraPriceLabel.get()})
        sizeLabel(price, 450, 50);
    // Both sides are derived from the width, which keeps the slots square in any window shape.
    for (CGuiContainer* slot : {fenceSlot.get(), skinSlot.get(), auraSlot.get()})
        if (slot) slot->SetSize(layoutWidth(200), layoutWidth(200));
}

// The hints receive plain coordinates, not a link to the button, so they have to be aimed again
// after each relayout.
static void pointTutorialPanels(ShopScreen& screen) {
    if (screen.buyButton.get()) {
        const GuiRect buy = screen.buyButton->GetRect();
        // Hints 0 and 2 are the ones a purchase closes, so both point at the right edge of the buy
        // button and take its rectangle as their pass-through area.
        for (size_t panel : {0u, 2u}) {
            TutorialPopupScreen* hint = screen.tutorialPanels[panel].get();
            if (!hint) continue;
            hint->SetPointer(buy.right, floorCentreY(buy), kPi / 2);
            hint->SetPassThroughArea(buy.left, buy.top, buy.right, buy.bottom);
        }
    }
    TutorialPopupScreen* exitHint = screen.tutorialPanels[1].get();
    // This hint points at one widget and lets input through at another: the pointer sits under the
    // first level star, while the area covers the back button.
    if (exitHint && screen.levelStarImages[0].get() && screen.backButton.get()) {
        const GuiRect star = screen.levelStarImages[0]->GetRect();
        exitHint->SetPointer(floorCentreX(star), star.bottom, kPi);
        const GuiRect back = screen.backButton->GetRect();
        exitHint->SetPassThroughArea(back.left, back.top, back.right, back.bottom);
    }
}

// Rebuilds the highlight from the selected item's column, as the old matrix belongs to the
// previous layout. Passing shownLevel keeps the details on the star level that was being shown.
static void placeSelection(ShopScreen& screen) {
    const float w = windowWidth();
    if (screen.selectedTotem != shop::kNoTotem && screen.totemPanel.get()) {
        const int column = shop::kTotems[static_cast<size_t>(screen.selectedTotem)].column;
        screen.totemSelectedMatrix = shop::totemSelectionPlacement(screen.totemPanel->GetRect(), w, column);
        screen.refreshTotemDetails(screen.selectedTotem, screen.shownLevel);
    }
    if (screen.selectedBonus != shop::kNoBonus && screen.bonusPanel.get()) {
        const int column = shop::kBonuses[static_cast<size_t>(screen.selectedBonus)].column;
        screen.bonusSelectedMatrix = shop::bonusSelectionPlacement(screen.bonusPanel->GetRect(), w, column);
        screen.refreshBonusDetails(screen.selectedBonus, screen.shownLevel);
    }
}

// --- Draw ---------------------------------------------------------------------------

void ShopScreen::Draw() {
    kiln::Renderer* renderer = beginPopupDraw(1000.0f);
    draw({background.get(), shopTitleLabel.get()});
    flush();
    // The same camera is used twice, here for the rear scenery and later for the front scenery.
    const std::unique_ptr<kiln::Camera> camera = makeAmbienceCamera(guiWindowWidth(), guiWindowHeight());
    if (renderer) applyCameraOnce(*renderer, *camera);
    // Tracks 0 and 1 are drawn immediately, while the scenery camera is applied, so they end up
    // behind the panels. The remaining tracks are queued by drawFrontScenery.
    drawScenery(*this, 0, 2, true);

    // Returns to window coordinates and clears depth, so the scenery just drawn cannot hide the
    // widgets.
    setOrtho(renderer, 1000.0f);
    clearDepth(renderer);
    drawFlames(*this);
    draw({backButton.get(), ringsLabel.get(), ringCounterIcon.get()});
    if (ringCounterIcon.get()) {
        const GuiRect r = ringCounterIcon->GetRect();
        queueScene(sparksScene.get(), placement(floorCentreX(r), floorCentreY(r) + layoutWidth(40), 0), totemHeadClock);
    }
    if (decorationsFace())
        drawDecorations();
    else
        drawUpgradesFace(*this, renderer);
    // Tweens advance only while this screen is drawn, at five times the frame step: a lastDt of
    // 0.02 moves them by 0.1.
    kiln::updateVTASceneTweens(0, lastDt * 5);
    kiln::updateVTASceneTweens(1, lastDt * 5);
    // The face must be drawn completely before depth is cleared and drawFrontScenery changes the
    // camera.
    flush();
    clearDepth(renderer);

    drawFrontScenery(*this, renderer, *camera);
    drawParticles(*this, renderer);
    drawAllTooltips(*this);
    // Drawn after the tooltips with a fresh depth buffer, and only on the upgrades face, whose
    // items it describes.
    if (!decorationsFace() && infoPanelOpen) {
        setOrtho(renderer, 1000.0f);
        clearDepth(renderer);
        drawInfoPanel();
    }
    // The hints come last, over everything else, just as HandleEvent asks them first.
    for (const std::unique_ptr<TutorialPopupScreen>& hint : tutorialPanels)
        if (hint) hint->Draw();
}

static void drawUpgradesFace(ShopScreen& screen, kiln::Renderer* renderer) {
    draw({screen.totemPanel.get(), screen.bonusPanel.get(), screen.totemsTitleLabel.get(),
          screen.bonusesTitleLabel.get(), screen.detailsPanel.get()});
    if (screen.totemHoverVisible) queue(screen.totemHoverPicture, screen.totemHoverMatrix);
    if (screen.bonusHoverVisible) queue(screen.bonusHoverPicture, screen.bonusHoverMatrix);
    // The panels and hover highlights are finished off here, so the items and stars that follow
    // cannot be hidden by their depth.
    flush();
    clearDepth(renderer);
    screen.drawTotemPanel();
    screen.drawBonusPanel();
    // The two selections are tested separately. handleRelease clears one before showing the other,
    // which keeps the two detail views from overlapping.
    if (screen.selectedBonus != shop::kNoBonus) {
        queue(screen.bonusSelectedPicture, screen.bonusSelectedMatrix);
        screen.drawBonusDetails();
    }
    if (screen.selectedTotem != shop::kNoTotem) {
        queue(screen.totemSelectedPicture, screen.totemSelectedMatrix);
        screen.drawTotemDetails();
    }
}

// Covers firstTrack up to but not including endTrack, so (0, 2) draws tracks 0 and 1. The now flag
// chooses between drawing immediately and queueing.
static void drawScenery(ShopScreen& screen, int firstTrack, int endTrack, bool now) {
    const int w = static_cast<int>(guiWindowWidth()), h = static_cast<int>(guiWindowHeight());
    const kiln::Matrix4 base = placement(0, 0, 0, shop::sceneryScale(w, h));
    for (int track = firstTrack; track < endTrack; ++track) {
        kiln::VTAScene* scene = sceneryScene(screen, track);
        if (!scene || !scene->getModel()) continue;
        const float t = shop::sceneryTime(track, screen.totemHeadClock);
        // A time at or past the scene's duration means the track is pausing between plays, so
        // nothing is drawn for it.
        if (t >= scene->getModel()->getDuration()) continue;
        if (now)
            scene->drawNow(base, t, t, false, kOpaqueWhite);
        else
            scene->enqueue(base, t, t, false, kOpaqueWhite);
    }
}

// Tracks are numbered through bugs, then butterflies, then leaves. With 2 bugs and 3 butterflies,
// for example, track 4 would be butterfly 2 and track 5 leaf 0. The last branch has no upper
// check, so track must stay below shop::kSceneryTracks.
static kiln::VTAScene* sceneryScene(ShopScreen& screen, int track) {
    const auto t = static_cast<size_t>(track);
    if (t < screen.bugScenes.size()) return screen.bugScenes[t].get();
    if (t < screen.bugScenes.size() + screen.butterflyScenes.size())
        return screen.butterflyScenes[t - screen.bugScenes.size()].get();
    return screen.leafScenes[t - screen.bugScenes.size() - screen.butterflyScenes.size()].get();
}

static void drawFrontScenery(ShopScreen& screen, kiln::Renderer* renderer, kiln::Camera& camera) {
    // The widgets were drawn in window coordinates, so the scenery camera has to be applied again,
    // and its view is passed on to the particles.
    if (renderer) {
        applyCameraOnce(*renderer, camera);
        handViewToParticles(*renderer);
    }
    const int w = static_cast<int>(guiWindowWidth()), h = static_cast<int>(guiWindowHeight());
    kiln::Matrix4 foliage = product(placement(0, 0, 0, shop::sceneryScale(w, h)), shop::foliageMatrix(w, h));
    applyUniformScale(foliage, 0.9f);
    queueScene(screen.foliageScene.get(), foliage, screen.totemHeadClock);
    queueScene(screen.frameScene.get(), placement(0, 0, 0, shop::frameScale(w, h)), screen.totemHeadClock);
    drawScenery(screen, 2, shop::kSceneryTracks, false);
    flush();
    clearDepth(renderer);
}

static void drawFlames(ShopScreen& screen) {
    // Checked on each draw, so the flames appear as soon as the picture is listed and are skipped
    // until then.
    kiln::Picture* flame =
        kiln::ResourceManager::getInstance().hasValue("flame_picture") ? pictureResource("flame_picture") : nullptr;
    if (!flame) return;
    flame->additive = 1;
    const float w = flame->getWidth();
    for (int k = 0; k < 3; ++k) {
        const FlameLook look = flameLook(k, screen.totemHeadClock);
        const shop::FlamePlacement p = shop::flamePlacement(k, guiWindowWidth(), guiWindowHeight());
        // Moved, then scaled about the window's origin, then moved again.
        const kiln::Matrix4 m =
            product(product(kiln::Matrix4::translation(w / 2 + p.dx, p.dy, 0), placement(0, 0, 0, look.scale)),
                    kiln::Matrix4::translation(-w / 2, p.ty, 0));
        // Alpha goes in the top byte over white: an alpha of 128 gives 0x80FFFFFF.
        flame->setColor(static_cast<uint32_t>(look.alpha) << 24 | 0xFFFFFFu);
        // All three flames share one picture whose colour changes on each pass, so each is drawn
        // immediately rather than queued.
        flame->drawNow(m);
        // Every flame is drawn a second time, shifted sideways by p.c, which makes six draws in
        // all.
        flame->drawNow(product(kiln::Matrix4::translation(p.c, 0, 0), m));
    }
}

static void drawParticles(ShopScreen& screen, kiln::Renderer* renderer) {
    kiln::MP_Manager* particles = renderer ? kiln::MP_Manager::current() : nullptr;
    if (screen.sceneEmitter) {
        screen.sceneEmitter->setScale(1.0f);
        screen.sceneEmitter->setPosition(layoutWidth(960), layoutWidth(1080), 0);
        screen.sceneEmitter->setDirection(kiln::makeEmitterDirection(3));
        // The emitter takes the step multiplied by 1000, so a lastDt of 0.016 becomes 16, whereas
        // updateEmitterLayer below receives lastDt unscaled.
        screen.sceneEmitter->update(static_cast<double>(screen.lastDt) * 1000.0);
    }
    setOrtho(renderer, 10000.0f);
    clearDepth(renderer);
    flush();
    // Only the rendering depends on active. The scene emitter and the layer are still updated when
    // the screen is inactive, so the particles keep moving.
    if (screen.active && renderer) {
        setOrtho(renderer, 10000.0f);
        clearDepth(renderer);
        flush();
        handViewToParticles(*renderer);
        if (particles) static_cast<void>(particles->renderEmitters(0));
    }
    kiln::updateEmitterLayer(0, screen.lastDt);
    flush();
}

static void drawAllTooltips(ShopScreen& screen) {
    drawTooltips({screen.ringsLabel.get(), screen.backButton.get()});
    // Only the visible face's widgets are asked, as the hidden face's widgets still exist and
    // could otherwise show a tooltip.
    if (!screen.decorationsFace()) {
        for (const std::unique_ptr<CGuiImage>& star : screen.levelStarImages)
            if (star) star->DrawTooltip();
        drawTooltips({screen.buyButton.get()});
        return;
    }
    drawTooltips({screen.fenceSlot.get(), screen.skinSlot.get(), screen.auraSlot.get(), screen.wallBuyButton.get(),
                  screen.skinBuyButton.get(), screen.auraBuyButton.get(), screen.fenceReplayButton.get(),
                  screen.skinReplayButton.get(), screen.auraReplayButton.get()});
    // One index serves all three star arrays because they have the same length of four.
    for (size_t i = 0; i < screen.fenceStars.size(); ++i)
        drawTooltips({screen.fenceStars[i].get(), screen.skinStars[i].get(), screen.auraStars[i].get()});
}

// --- Input ----------------------------------------------------------------------------

void ShopScreen::HandleEvent(const InputEvent& event) {
    // A hint that refuses the event stops everything after it, including the back button.
    if (!tutorialPanelsPass(*this, event)) return;
    if (takes(backButton.get(), event)) return;
    // The answer is ignored, so the label can react to the pointer without keeping the event from
    // the rest.
    offer({ringsLabel.get()}, event);
    // The decorations face ends here, so hover highlights, the information panel and selection
    // belong to the upgrades face alone.
    if (decorationsFace()) {
        handleDecorationsEvent(*this, event);
        return;
    }
    for (const std::unique_ptr<CGuiImage>& star : levelStarImages) offer({star.get()}, event);
    const bool button = event.type == kInputButtonDown || event.type == kInputButtonUp;
    // Any press or release closes the panel but does not use up the event, so the same release can
    // still buy or select an item.
    if (infoPanelOpen && button) {
        infoTimeline.Reset();
        infoDelay = -1;
        infoPanelOpen = false;
    }
    // Must come before the release handling, so that a click on the button is not also tested
    // against the panels.
    if (takes(buyButton.get(), event)) return;
    if (event.type == kInputPointerMoved) handlePointerMove(*this, event.x, event.y);
    if (event.type == kInputButtonUp) handleRelease(*this, event.x, event.y);
}

// Returns whether the event may go on to the screen. A missing or finished hint counts as letting
// it pass.
static bool tutorialPanelsPass(ShopScreen& screen, const InputEvent& event) {
    for (size_t panel : {0u, 1u}) {
        TutorialPopupScreen* hint = screen.tutorialPanels[panel].get();
        if (!hint || hint->IsFinished()) continue;
        if (!hint->HandleEvent(&event)) return false;
        // Only the first unfinished hint of 0 and 1 is asked. If 0 is finished and 1 is open, 1
        // decides, and hint 2 is then asked separately.
        break;
    }
    TutorialPopupScreen* redHint = screen.tutorialPanels[2].get();
    return !redHint || redHint->IsFinished() || redHint->HandleEvent(&event);
}

static void handleDecorationsEvent(ShopScreen& screen, const InputEvent& event) {
    offer({screen.fenceReplayButton.get(), screen.skinReplayButton.get(), screen.auraReplayButton.get()}, event);
    // A buy button that takes the event ends the routing, whereas the replay buttons, slots and
    // stars do not.
    for (CGuiButton* buy : {screen.wallBuyButton.get(), screen.skinBuyButton.get(), screen.auraBuyButton.get()})
        if (takes(buy, event)) return;
    offer({screen.fenceSlot.get(), screen.skinSlot.get(), screen.auraSlot.get()}, event);
    for (const auto* stars : {&screen.fenceStars, &screen.skinStars, &screen.auraStars})
        for (const std::unique_ptr<CGuiImage>& star : *stars) offer({star.get()}, event);
}

static void handlePointerMove(ShopScreen& screen, float x, float y) {
    // Both flags are cleared first because the hit tests set them only on a hit; otherwise a
    // highlight would stay behind when the pointer leaves.
    screen.totemHoverVisible = false;
    screen.bonusHoverVisible = false;
    if (inside(screen.bonusPanel.get(), x, y)) {
        const int bonus = screen.hitTestBonuses(x, y);
        // Inside the panel but outside its columns counts as no item, so the information panel is
        // closed there.
        if (bonus == shop::kNoBonus)
            screen.resetInfoPanel();
        else
            screen.openBonusInfoPanel(bonus, screen.bonusHoverMatrix, 1);
    } else if (inside(screen.totemPanel.get(), x, y)) {
        const int totem = screen.hitTestTotems(x, y);
        if (totem == shop::kNoTotem)
            screen.resetInfoPanel();
        else
            screen.openTotemInfoPanel(totem, screen.totemHoverMatrix, 1);
    } else if (inside(screen.detailsHotRect, x, y)) {
        // There is no column to take a position from here, so the information panel is placed at
        // the centre of the hot rectangle.
        const kiln::Matrix4 m =
            kiln::Matrix4::translation(floorCentreX(screen.detailsHotRect), floorCentreY(screen.detailsHotRect), -0.6f);
        if (screen.selectedTotem != shop::kNoTotem)
            screen.openTotemInfoPanel(screen.selectedTotem, m, 0);
        else if (screen.selectedBonus != shop::kNoBonus)
            screen.openBonusInfoPanel(screen.selectedBonus, m, 0);
        else
            screen.resetInfoPanel();
    } else {
        screen.resetInfoPanel();
        hoverLevelStar(screen, x, y);
    }
}

static void hoverLevelStar(ShopScreen& screen, float x, float y) {
    // Stars count from 1 so that 0 can mean none: the third star, at index 2, gives 3. If
    // rectangles overlapped, the last star would win.
    int hovered = 0;
    for (size_t i = 0; i < screen.levelStarImages.size(); ++i)
        if (inside(screen.levelStarImages[i].get(), x, y)) hovered = static_cast<int>(i) + 1;
    // Pointer moves arrive constantly, so the details are refreshed only when the hovered level
    // changes. Leaving the stars gives 0 and restores the normal view.
    if (hovered == screen.shownLevel) return;
    if (screen.selectedTotem != shop::kNoTotem) screen.refreshTotemDetails(screen.selectedTotem, hovered);
    if (screen.selectedBonus != shop::kNoBonus) screen.refreshBonusDetails(screen.selectedBonus, hovered);
}

static void handleRelease(ShopScreen& screen, float x, float y) {
    screen.totemHoverVisible = false;
    screen.bonusHoverVisible = false;
    if (inside(screen.bonusPanel.get(), x, y)) {
        const int bonus = screen.hitTestBonuses(x, y);
        // A release between columns keeps the current selection.
        if (bonus == shop::kNoBonus) return;
        // The other kind of selection is cleared before the details are refreshed, so that only
        // one detail view is drawn.
        screen.selectedTotem = shop::kNoTotem;
        // hitTestBonuses has just stored the matrix for this very column, so it can be copied as
        // the selection's place.
        screen.bonusSelectedMatrix = screen.bonusHoverMatrix;
        screen.refreshBonusDetails(bonus, 0);
    } else if (inside(screen.totemPanel.get(), x, y)) {
        const int totem = screen.hitTestTotems(x, y);
        if (totem == shop::kNoTotem) return;
        screen.selectedBonus = shop::kNoBonus;
        // Releasing on the totem already selected keeps its highlight where it is, but still
        // refreshes the details with level 0.
        if (totem != screen.selectedTotem) screen.totemSelectedMatrix = screen.totemHoverMatrix;
        screen.refreshTotemDetails(totem, 0);
    }
}
