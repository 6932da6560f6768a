/*
 * Places and draws the title text above the board. Make builds the text object, Place moves it
 * when the window changes, and Queue hands it to the renderer for a frame. Make and Place both
 * take the position from titlePlace, so they agree.
 */
#include "game/modes/ModeTitle.h"

#include <cmath>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "kiln/src/graphics/TextObject.h"

// The offset is scaled but the centre is not: with a window 1000 wide and a scale of 0.5, dx -140
// gives floor(500 - 70) = 430.
void layoutPlace(float dx, float dy, float& px, float& py) {
    float w, h;
    elementWindowSize(w, h);
    const float k = elementLayoutScale();
    px = std::floor(w / 2 + dx * k);
    py = std::floor(h / 2 + dy * k);
}

namespace {

void titlePlace(float& px, float& py) {
    layoutPlace(-140, -450, px, py);
}

}  // namespace

CModeTitle::~CModeTitle() {
    if (text) text->release();
}

std::u16string CModeTitle::TextFor(const std::u16string& words) {
    if (CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameStory)
        return CStoryStore::getInstance().GetCurrentLevelLabel();
    return words;
}

void CModeTitle::Make(const std::u16string& words, float boxWidth, float boxHeight) {
    // Without a renderer text stays null, which Place, Queue and the destructor test for.
    if (!elementCanDraw()) return;
    const std::u16string shown = TextFor(words);
    kiln::TextDescription d;
    d.fontId = "gui_font";
    d.text = &shown;
    d.boxWidth = boxWidth;
    d.boxHeight = boxHeight;
    d.horizontalAlign = kiln::kAlignLeft;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = 0xFFFFFFFF;
    titlePlace(d.x, d.y);
    d.z = -50;
    // Text objects are reference-counted engine objects: release(), never delete.
    text = new kiln::TextObject(d);
    text->setScale(0.7f, 0.7f);
}

void CModeTitle::Place() {
    if (!text) return;
    float px, py;
    titlePlace(px, py);
    text->setPosition(px, py, -50);
}

void CModeTitle::Queue() {
    if (text) text->enqueue(kiln::Matrix4::identity());
}
