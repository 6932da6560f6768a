/*
 * Shows a framed text next to its owner after a delay, fading it in. Show starts the clock, Update
 * advances it and then the fade, and Draw does nothing until IsShown agrees. For each draw Layout
 * measures the owner, the frame pictures and the text, and placeTooltip turns those numbers into
 * positions without touching other state. A flag shared by the tooltips lets one be started at a
 * time; Show takes it, and Hide or the destructor gives it back.
 */
#include "game/ui/GuiTooltip.h"

#include <cmath>

#include "game/ui/GuiContainer.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"

namespace {

constexpr const char* kFrameAtlas = "tooltip_frame_atlas";
constexpr float kFadeSeconds = 0.3f;

bool g_tooltipShowing = false;

kiln::Picture* framePicture(kiln::TextureAtlasResource* atlas, const char* name) {
    return atlas ? atlas->getPicture(name) : nullptr;
}

// Sizes are given for a 1920 x 1080 window and scaled: 1280 pixels of width give 213.3, floored to
// 213.
float boxWidth() {
    return std::floor(guiWindowWidth() * 320.0f / 1920.0f);
}

float boxHeight() {
    return std::floor(guiWindowHeight() * 340.0f / 1080.0f);
}

float pictureWidth(kiln::Picture* p) {
    return p ? p->getWidth() : 0.0f;
}

float pictureHeight(kiln::Picture* p) {
    return p ? p->getHeight() : 0.0f;
}

}  // namespace

bool tooltipShowing() {
    return g_tooltipShowing;
}

TooltipLayout placeTooltip(const TooltipMeasures& in) {
    TooltipLayout out;
    float cx = in.centreX, cy = in.centreY;
    const float th = in.topHeight, mh = in.middleHeight, bh = in.bottomHeight;
    // The text is given twice its laid-out height of room.
    const float needed = 2.0f * in.textHeight;
    int n = 0;
    // The mh test avoids dividing by zero when the middle picture is missing. With th = bh = 20,
    // mh = 30 and a text height of 50, needed is 100, so n = ceil(60 / 30) = 2 and the frame is
    // 100 high.
    if (needed > th + bh && mh > 0) n = static_cast<int>(std::ceil((needed - (th + bh)) / mh));
    const float frameHeight = mh * static_cast<float>(n) + th + bh;

    // The dividing line is at 930 of 1920, slightly left of the middle.
    const bool rightHalf = cx > std::floor(in.windowWidth * 930.0f / 1920.0f);
    const float sideStep = std::floor(in.frameWidth / 2.0f) + in.ownerWidth / 2.0f;
    switch (in.side) {
        case kTooltipOutside:
            // Steps towards the middle of the window, while kTooltipInside steps towards the
            // nearer side edge. With a frame 200 wide and an owner 80 wide the step is 140, which
            // puts the two edge to edge.
            cx += rightHalf ? -sideStep : sideStep;
            break;
        case kTooltipInside:
            cx += rightHalf ? sideStep : -sideStep;
            break;
        case kTooltipAbove:
            cy -= std::floor(frameHeight / 2.0f) + in.ownerHeight / 2.0f;
            break;
        case kTooltipBelow:
            cy += std::floor(frameHeight / 2.0f) + in.ownerHeight / 2.0f;
            break;
        default:
            break;  // centred on the owner
    }

    // Kept inside the window vertically: the top first, then the bottom.
    float ty = cy - bh / 2.0f - mh * std::ceil(static_cast<float>(n) / 2.0f);
    if (ty - th / 2.0f < 0) ty = th / 2.0f;
    const float bottom = ty + th / 2.0f + mh * static_cast<float>(n) + bh;
    // Runs after the top check and so has the last word: a frame taller than the window keeps its
    // bottom edge inside and loses its top.
    if (bottom > in.windowHeight) ty -= bottom - in.windowHeight;

    out.x = cx;
    out.topY = ty;
    out.middleCount = n;
    out.firstMiddleY = ty + th / 2.0f + mh / 2.0f - 1.0f;
    // Adjacent pieces overlap by one pixel.
    const float lastMiddle = out.firstMiddleY + (mh - 1.0f) * static_cast<float>(n - 1);
    out.bottomY = (n > 0 ? lastMiddle + mh / 2.0f : ty + th / 2.0f) + bh / 2.0f - 1.0f;
    // In a window 1080 high the example gives floor(298.5) - 4 = 294.
    out.textY = std::floor((ty + out.bottomY) / 2.0f) - std::floor(in.windowHeight * 4.0f / 1080.0f);
    return out;
}

CGuiTooltip::CGuiTooltip(const std::u16string& value, CGuiContainer* owner_) : owner(owner_) {
    const float w = guiWindowWidth(), h = guiWindowHeight();
    const std::u16string empty;
    kiln::TextDescription description;
    description.fontId = "info_font";
    description.text = &value;
    description.extraText = &empty;
    description.boxWidth = boxWidth();
    description.boxHeight = boxHeight();
    description.horizontalAlign = kiln::kAlignCenter;
    description.verticalAlign = kiln::kAlignMiddle;
    description.color = 0xFFFFFFFF;
    description.x = std::floor(w * 4.0f / 1920.0f);
    // Reference-counted: given back with release(), never deleted.
    text = new kiln::TextObject(description);
    text->setScale(0.6f, 0.6f);
    text->setLineGap(-std::floor(h * 10.0f / 1080.0f));

    auto* atlas =
        dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(kFrameAtlas));
    topPicture = framePicture(atlas, "Tooltip_1.png");
    middlePicture = framePicture(atlas, "Tooltip_2.png");
    bottomPicture = framePicture(atlas, "Tooltip_3.png");
}

CGuiTooltip::~CGuiTooltip() {
    // Only a started tooltip clears the flag, so destroying an idle one does not take it from the
    // tooltip on show.
    if (IsStarted()) g_tooltipShowing = false;
    text->release();
}

void CGuiTooltip::SetText(const std::u16string& value) {
    static_cast<void>(text->setText(value, u""));
}

void CGuiTooltip::Show() {
    // The owner calls this on every pointer move inside it, so a running clock must not restart. A
    // call refused because another tooltip holds the flag is made again by the next move.
    if (IsStarted() || g_tooltipShowing) return;
    fade.AddSegment(kFadeSeconds);
    elapsed = 0;
    g_tooltipShowing = true;
    // The window may have changed size since construction, so the box is measured again.
    text->setBoxWidth(boxWidth());
    text->setBoxHeight(boxHeight());
}

void CGuiTooltip::Hide() {
    if (!IsStarted()) return;
    g_tooltipShowing = false;
    elapsed = -1;
    fade.Clear();
}

void CGuiTooltip::Update(float dt) {
    if (!IsStarted()) return;
    // Hides without waiting for a pointer move. IsShown makes the same check, so Draw stops even
    // before the next Update.
    if (screenStackChanged()) {
        Hide();
        return;
    }
    elapsed += dt;
    // The step that crosses the delay counts in full: with delay 0.5, going from 0.48 to 0.53
    // advances the fade by 0.05, not 0.03.
    if (elapsed > delay) fade.Advance(dt);
}

bool CGuiTooltip::IsShown() const {
    return !screenStackChanged() && delay <= elapsed;
}

TooltipLayout CGuiTooltip::Layout() {
    TooltipMeasures in;
    const GuiRect r = owner->GetRect();
    const kiln::Matrix4 at =
        kiln::Matrix4::translation(std::floor((r.left + r.right) / 2.0f), std::floor((r.top + r.bottom) / 2.0f), 0);
    kiln::Matrix4 m;
    // The owner's centre comes first, so transform acts on it in window space; elements 12 and 13
    // hold the resulting x and y.
    kiln::multiplyMatrices(m, at, transform);
    in.centreX = m.m[12];
    in.centreY = m.m[13];
    in.ownerWidth = owner->GetWidth();
    in.ownerHeight = owner->GetHeight();
    in.frameWidth = pictureWidth(topPicture);
    in.topHeight = pictureHeight(topPicture);
    in.middleHeight = pictureHeight(middlePicture);
    in.bottomHeight = pictureHeight(bottomPicture);
    // The text must be laid out again before its height is read, since the text or its box may
    // have changed.
    text->rebuild(true);
    in.textHeight = text->getHeight();
    in.windowWidth = guiWindowWidth();
    in.windowHeight = guiWindowHeight();
    in.side = side;
    return placeTooltip(in);
}

void CGuiTooltip::Draw() {
    if (!IsShown()) return;
    {
        // Once the fade has run its course the frame is opaque, however
        // coarse the frames that stepped it.
        const float a = fade.IsFinished() ? 1.0f : fade.GetSegmentProgress(0, kiln::kCurveCosineRise);
        if (a > 0) {
            // Only the alpha varies over white: a = 0.5 gives 127, so the colour is 0x7FFFFFFF.
            const uint32_t colour = (static_cast<uint32_t>(a * 255.0f) << 24) | 0x00FFFFFFu;
            for (kiln::Picture* p : {topPicture, middlePicture, bottomPicture})
                if (p) p->setColor(colour);
            text->setColor(colour);
        }
    }
    const TooltipLayout layout = Layout();
    const float z = owner->GetDepth() + 1.0f;
    if (topPicture) topPicture->enqueue(kiln::Matrix4::translation(layout.x, layout.topY, z));
    if (middlePicture) {
        // Must match the one-pixel overlap in placeTooltip, or the last middle piece would not
        // meet the bottom piece.
        const float step = middlePicture->getHeight() - 1.0f;
        for (int i = 0; i < layout.middleCount; ++i)
            middlePicture->enqueue(
                kiln::Matrix4::translation(layout.x, layout.firstMiddleY + step * static_cast<float>(i), z));
    }
    if (bottomPicture) bottomPicture->enqueue(kiln::Matrix4::translation(layout.x, layout.bottomY, z));
    // The tooltip lies over everything filed before it.
    kiln::flushDrawQueue(0, 0, -1);
    // The frame has already been flushed, so the text lands on top of it; the flush that follows
    // draws the text before later widgets are filed.
    text->enqueue(kiln::Matrix4::translation(layout.x, layout.textY, owner->GetDepth() + 1.1f));
    kiln::flushDrawQueue(0, 0, -1);
}
