/*
 * Builds, animates and draws a fading popup grid of puzzle rewards. Load creates the widgets from
 * the plate outwards and ends in Reload, which sizes everything that depends on the window. Slot i
 * stands for entry i of the store's reward list, and drawing looks the entry up again, so counts
 * stay current. Pointer moves choose the hovered slot, Update raises its hover level, and Draw
 * shows frame and tooltip once that level is full. Draw also advances the glows and the tooltip
 * fade by the step Update last stored. Closing only restarts the fade; Update pops the page when
 * it ends.
 */
#include "game/screens/puzzle/PuzzleCollectionScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/data/PuzzleStore.h"
#include "game/screens/round/PopupFade.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kPageAtlas = "collection_screen_atlas";
constexpr const char* kTooltipAtlas = "tooltip_frame_atlas";
constexpr const char* kGlowScene = "collection_glow_vta";

constexpr float kHoverRisePerSecond = 3.3333333f;  // the frame shows 0.3 s after the pointer rests
constexpr float kTooltipFadePerSecond = 5.0f;
constexpr int kShownCountLimit = 99;
// One layer number for both drawing and stepping in Draw, so the emitters shown are the ones
// advanced.
constexpr int kParticleLayer = 5;

// Slot grid on the plate: the first slot's centre and the steps between slots.
constexpr float kSlotLeft = 0.155f, kSlotStepX = 0.136f;
constexpr float kSlotTop = 0.28f, kSlotStepY = 0.171f;

// The depths order the layers of a slot: back, item picture, hover frame, badge, glow. The
// tooltip's two depths lie far beyond them, with its text beyond its frame.
constexpr float kBackDepth = 0.5f;
constexpr float kItemDepth = 1.0f;
constexpr float kHoverFrameDepth = 1.1f;
constexpr float kBadgeDepth = 1.5f;
constexpr float kGlowDepth = 2.0f;
constexpr float kTooltipFrameDepth = 99.0f;
constexpr float kTooltipTextDepth = 100.0f;

// The back of each tier: gold for the rarest, silver, bronze.
constexpr const char* kTierBacks[] = {"back_collection_gold.png", "back_collection_silver.png",
                                      "back_collection_bronze.png"};

kiln::Picture* pagePicture(const std::string& name) {
    return atlasPicture(kPageAtlas, name.c_str());
}

// Tiers 0 to 2 index the table; any other value gives null instead of reading past its end.
kiln::Picture* tierBack(int tier) {
    return tier >= 0 && tier < static_cast<int>(std::size(kTierBacks)) ? pagePicture(kTierBacks[tier]) : nullptr;
}

std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, kiln::Picture* picture, float depth) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(picture);
    image->SetDepth(depth);
    return image;
}

std::unique_ptr<CGuiLabel> makeLabel(const GuiAnchor& anchor, const char* font, float scale) {
    auto label = std::make_unique<CGuiLabel>(anchor);
    label->SetFont(font);
    label->SetScale(scale, scale);
    return label;
}

// The tooltip frame piece `name`, writing depth so that the text stays over it.
kiln::Picture* tooltipPicture(const char* name) {
    kiln::Picture* picture = atlasPicture(kTooltipAtlas, name);
    if (picture) picture->depthWrite = 1;
    return picture;
}

// The count as the badge shows it.
std::u16string countText(int count) {
    // A count of 150 is shown as "99"; only the text is capped, not the stored count.
    return kiln::utf8ToWide(std::to_string(std::min(count, kShownCountLimit)));
}

// The slot at `index` of the grid on the plate, showing `item`.
CollectionSlot makeSlot(const PuzzleReward& item, size_t index, CGuiImage* plate) {
    // Slots fill row by row. Index 8 gives column 2 and row 1, so its centre lies at 0.155 + 2 *
    // 0.136 = 0.427 across the plate and 0.28 + 0.171 = 0.451 down it.
    const auto column = static_cast<float>(index % PuzzleCollectionScreen::kColumns);
    const auto row = static_cast<float>(index / PuzzleCollectionScreen::kColumns);
    CollectionSlot slot;
    slot.back = makeImage(GuiAnchor(kSlotLeft + kSlotStepX * column, kSlotTop + kSlotStepY * row, 0.5f, 0.5f, plate),
                          tierBack(item.rarity), kBackDepth);
    // Both item pictures are made now, whatever the count, so DrawSlots can switch between them
    // when the count changes while the page is open.
    slot.active = makeImage(GuiAnchor(0.5f, 0.5f, slot.back.get()), pagePicture(item.name + "_active.png"), kItemDepth);
    slot.inactive =
        makeImage(GuiAnchor(0.5f, 0.5f, slot.back.get()), pagePicture(item.name + "_unactive.png"), kItemDepth);
    slot.badge = makeImage(GuiAnchor(0.9f, 0.1f, 0.5f, 0.5f, slot.back.get()), pagePicture("number.png"), kBadgeDepth);
    slot.count = makeLabel(GuiAnchor(0.53f, 0.34f, slot.badge.get()), "info_font", 0.7f);
    slot.count->SetText(countText(item.count));
    // Reads the viewed flag, so it has to run before BuildSlots sets that flag; a slot without a
    // scene has no glow for the whole visit.
    if (!item.viewed) slot.glow = makeVtaScene(kGlowScene);
    return slot;
}

std::u16string itemText(const std::string& item, const char* part) {
    return kiln::LocaleManager::getInstance().getText("collection_" + item + part);
}

// The colour is set again at each draw because it carries the current fade level.
void drawIn(CGuiImage& image, uint32_t colour) {
    image.SetColor(colour);
    image.Draw();
}

void drawIn(CGuiLabel& label, uint32_t colour) {
    label.SetColor(colour);
    label.Draw();
}

// The collection item a slot shows, or null once the store holds fewer.
const PuzzleReward* itemOf(size_t slot) {
    const std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
    return slot < items.size() ? &items[slot] : nullptr;
}

// The tooltip's three frame pieces and its two texts, placed on one another.
void buildTooltip(PuzzleCollectionScreen& page) {
    // The tooltip grows upwards from its bottom piece, each piece overlapping
    // the one below by two pixels.
    page.tooltipBottom = makeImage(GuiAnchor(), tooltipPicture("Tooltip_3.png"), kTooltipFrameDepth);
    page.tooltipMiddle = makeImage(GuiAnchor(0.0f, 0.0f, 0.0f, 1.0f, page.tooltipBottom.get()),
                                   tooltipPicture("Tooltip_2.png"), kTooltipFrameDepth);
    page.tooltipMiddle->SetY(2.0f);
    page.tooltipTop = makeImage(GuiAnchor(0.0f, 0.0f, 0.0f, 1.0f, page.tooltipMiddle.get()),
                                tooltipPicture("Tooltip_1.png"), kTooltipFrameDepth);
    page.tooltipTop->SetY(2.0f);
    page.tooltipTitle = makeLabel(GuiAnchor(0.5f, -0.1f, page.tooltipMiddle.get()), "menu_font", 0.75f);
    page.tooltipTitle->SetDepth(kTooltipTextDepth);
    page.tooltipText = makeLabel(GuiAnchor(0.5f, 1.0f, 0.5f, 0.0f, page.tooltipTitle.get()), "info_font", 0.6f);
    page.tooltipText->SetAlignment(kGuiAlignTop);
    page.tooltipText->SetDepth(kTooltipTextDepth);
}

}  // namespace

PuzzleCollectionScreen::PuzzleCollectionScreen() {
    // The page covers what lies below only with a dimming rectangle, so it must not count as
    // opaque.
    opaque = false;
}

PuzzleCollectionScreen::~PuzzleCollectionScreen() {
    // The members' own destruction would not do: tooltipBottom is declared after the two pieces
    // stacked on it and would go before them, and dimRect is a plain pointer whose reference has
    // to be given back by hand.
    Unload();
}

void PuzzleCollectionScreen::Load() {
    open = true;
    startPopupFade(fadeTimeline);

    // The plate comes first because the header, the close button, the slots and the hover frame
    // are anchored to it by raw pointer.
    plate = makeImage(GuiAnchor(0.5f, 0.5f), pagePicture("collection_plate.png"), 0.0f);
    header = makeLabel(GuiAnchor(0.5f, 0.1f, plate.get()), "header_font", 0.8f);
    header->SetText(kiln::LocaleManager::getInstance().getText("puzzle_collection_header"));
    closeButton = std::make_unique<CGuiButton>(GuiAnchor(0.9239f, 0.1412f, plate.get()));
    closeButton->SetPicture(pagePicture("active.png"));
    closeButton->SetHoverPicture(pagePicture("hover.png"));
    closeButton->SetPressedPicture(pagePicture("pressed.png"));
    closeButton->SetListener(this, 0);

    BuildSlots();

    buildTooltip(*this);
    tooltipLevel = 0;
    // The dim rectangle and the text boxes follow the window size.
    Reload();
}

void PuzzleCollectionScreen::BuildSlots() {
    std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
    // Items past the 24th get no slot and also stay unviewed, since the loop marks only what it
    // shows.
    const size_t shown = std::min(items.size(), static_cast<size_t>(kMaxSlots));
    slots.reserve(shown);
    for (size_t i = 0; i < shown; ++i) {
        // Moving a slot into the vector keeps its anchors valid: the widgets live on the heap and
        // only their owning pointers move.
        slots.push_back(makeSlot(items[i], i, plate.get()));
        // Shown once is seen: the glow and the hub's notice are for new items only.
        items[i].viewed = true;
    }
    hoverFrame =
        makeImage(GuiAnchor(0.5f, 0.5f, plate.get()), pagePicture("collection_frame_active.png"), kHoverFrameDepth);
}

void PuzzleCollectionScreen::Reload() {
    // Without a plate the widgets sized below do not exist, as before Load or after Unload.
    if (!plate) return;
    // The old cover is released first, as the assignment after it overwrites the only pointer to
    // it.
    releasePopupCover(dimRect);
    dimRect = makePopupCover(0xFF000000u);
    header->SetSize(popupWidth(800), popupHeight(100));
    for (const CollectionSlot& slot : slots) slot.count->SetSize(popupWidth(150), popupHeight(50));
    tooltipTitle->SetSize(popupWidth(350), popupHeight(50));
    tooltipTitle->SetLineGap(-popupHeight(25));
    tooltipText->SetSize(popupWidth(340), popupHeight(150));
    tooltipText->SetLineGap(-popupHeight(10));
    tooltipSlot = -1;  // the text boxes changed: fit the tooltip again
}

void PuzzleCollectionScreen::Unload() {
    releasePopupCover(dimRect);
    // Children before the widgets they are placed on.
    tooltipText.reset();
    tooltipTitle.reset();
    tooltipTop.reset();
    tooltipMiddle.reset();
    tooltipBottom.reset();
    hoverFrame.reset();
    slots.clear();
    hoveredSlot = -1;
    closeButton.reset();
    header.reset();
    plate.reset();
}

void PuzzleCollectionScreen::UpdateHoveredSlot(float x, float y) {
    const int previous = hoveredSlot;
    // Cleared before the search, so a pointer between slots hovers nothing, and coming back to the
    // same slot starts the wait anew. If slots overlap, the last one hit wins.
    hoveredSlot = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].back->HitTest(x, y)) hoveredSlot = static_cast<int>(i);
    // Moving about within one slot returns here and keeps the hover level reached so far.
    if (hoveredSlot < 0 || hoveredSlot == previous) return;
    hoverLevel = 0;
    hoverFrame->SetAnchor(GuiAnchor(0.5f, 0.5f, slots[static_cast<size_t>(hoveredSlot)].back.get()));
}

void PuzzleCollectionScreen::Update(float dt) {
    clock += dt;
    lastDt = dt;
    fadeTimeline.Advance(dt);
    // While another screen is on top the pop is skipped and tried again at the next Update, since
    // the timeline stays finished.
    if (!open && fadeTimeline.IsFinished()) {
        // A question pushed over the page (the exit confirmation) keeps it until answered.
        if (getTopScreen() == this) popScreen(false, false);
        return;
    }
    if (closeButton) closeButton->UpdateHover(dt);
    // The clamp makes the level exactly 1.0, which the equality tests in DrawSlots and DrawTooltip
    // rely on. With steps of 0.1 s it goes 0.33, 0.67, 1.0.
    if (hoveredSlot >= 0) hoverLevel = std::min(1.0f, hoverLevel + dt * kHoverRisePerSecond);
}

void PuzzleCollectionScreen::HandleEvent(const InputEvent& event) {
    if (!closeButton) return;
    // Hover changes on pointer moves only, so a page opened under a resting pointer hovers nothing
    // until it moves.
    if (event.type == kInputPointerMoved) UpdateHoveredSlot(event.x, event.y);
    closeButton->HandleEvent(&event);
}

void PuzzleCollectionScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    // The button still receives events during the fade-out; testing open keeps a second click from
    // restarting the fade.
    if (sender != closeButton.get() || !open) return;
    open = false;
    fadeTimeline.Reset();
}

void PuzzleCollectionScreen::Draw() {
    if (!plate) return;
    kiln::Renderer* renderer = beginPopupDraw(1000.0f);
    // One timeline serves both directions: the curve rises while the page is open and falls once
    // it is closing, after OnEvent has reset it.
    const float fade = fadeTimeline.GetSegmentProgress(0, open ? kiln::kCurveLinearRise : kiln::kCurveLinearFall);
    drawPopupCover(dimRect, popupBlack(fade, 0.5f));

    const uint32_t colour = popupWhite(fade);
    drawIn(*plate, colour);
    drawIn(*header, colour);
    colourButtonPictures(closeButton.get(), colour);
    closeButton->Draw();
    DrawSlots(fade);
    // The page's queue is drawn out before the tooltip's pieces are added.
    kiln::flushDrawQueue(0, 0, -1);

    DrawTooltip();

    if (!renderer) return;
    beginPopupDraw(10000.0f);
    renderer->clearDepth();
    handViewToParticles(*renderer);
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
        static_cast<void>(particles->renderEmitters(kParticleLayer));
    kiln::updateEmitterLayer(kParticleLayer, lastDt);
}

void PuzzleCollectionScreen::DrawSlots(float alpha) {
    const uint32_t colour = popupWhite(alpha);
    for (size_t i = 0; i < slots.size(); ++i) {
        CollectionSlot& slot = slots[i];
        const PuzzleReward* item = itemOf(i);
        // An item that has left the list counts as 0 and its slot falls back to the inactive
        // picture.
        const int count = item ? item->count : 0;
        if (static_cast<int>(i) == hoveredSlot && hoverLevel == 1.0f) drawIn(*hoverFrame, colour);
        drawIn(*slot.back, colour);
        if (count < 1) {
            drawIn(*slot.inactive, colour);
        } else {
            drawIn(*slot.active, colour);
            if (count > 1) {
                drawIn(*slot.badge, colour);
                slot.count->SetText(countText(count));
                drawIn(*slot.count, colour);
            }
        }
        // The glow plays once: when its time reaches the model's length the slot is skipped from
        // then on.
        if (!slot.glow || slot.glowTime >= slot.glow->getModel()->getLength()) continue;
        slot.glowTime += lastDt;
        const GuiRect r = slot.back->GetRect();
        // The centre is rounded to whole units: edges at 100 and 203 give 151.5, placed at 152.
        const kiln::Matrix4 at = kiln::Matrix4::translation(std::round((r.left + r.right) / 2),
                                                            std::round((r.top + r.bottom) / 2), kGlowDepth);
        slot.glow->enqueue(at, slot.glowTime, slot.glowTime, false, 0xFFFFFFFFu);
    }
}

void PuzzleCollectionScreen::DrawTooltip() {
    const PuzzleReward* item = hoveredSlot >= 0 ? itemOf(static_cast<size_t>(hoveredSlot)) : nullptr;
    if (item && hoverLevel == 1.0f) {
        // Rises from 0 to 1 in 0.2 s, after the 0.3 s hover wait.
        tooltipLevel = std::min(1.0f, tooltipLevel + lastDt * kTooltipFadePerSecond);
        if (tooltipSlot != hoveredSlot) {
            // Laid out once per item, not every frame.
            tooltipSlot = hoveredSlot;
            tooltipBottom->SetAnchor(
                GuiAnchor(0.5f, 0.0f, 0.5f, 1.0f, slots[static_cast<size_t>(hoveredSlot)].back.get()));
            tooltipTitle->SetText(itemText(item->name, "_header"));
            tooltipText->SetText(itemText(item->name, "_description"));
        }
    } else {
        // The old texts and place are kept while fading out. On a move to another slot the 0.2 s
        // fade fits within the new slot's 0.3 s wait, so the tooltip is normally gone before it is
        // laid out again.
        tooltipLevel = std::max(0.0f, tooltipLevel - lastDt * kTooltipFadePerSecond);
    }
    if (tooltipLevel <= 0) return;
    const uint32_t colour = popupWhite(tooltipLevel);
    for (CGuiImage* piece : {tooltipBottom.get(), tooltipMiddle.get(), tooltipTop.get()}) drawIn(*piece, colour);
    drawIn(*tooltipTitle, colour);
    drawIn(*tooltipText, colour);
}
