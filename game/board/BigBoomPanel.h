#pragma once
// "target" of the big-boom round: the task panel beside the board, a stack
// of plates with one row per task shown. Each row carries its caption on two
// lines, a count text, a check box that plays the check scene once the task
// is done, and a dust puff when the row lands. Rows fall onto the stack in
// fixed steps of 0.01 s; a done row that the mode has let go (held cleared)
// slides out to the left behind the background once the stack holds more
// than three rows.
//
// The mode adds rows and writes their texts; the panel owns the rows, moves
// and draws them. The motion runs with or without a renderer; only the
// drawing needs one (and the panel's pictures and scenes). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/RoundElement.h"
#include "kiln/src/graphics/SegmentTimeline.h"

class CGuiLabel;

namespace kiln {
class Matrix4;
class TextObject;
class VTAScene;
}  // namespace kiln

class BigBoomTaskRow {
public:
    // Takes the next plate of the process-wide rotation 1, 2, 3, 1, ...
    BigBoomTaskRow();
    ~BigBoomTaskRow();
    BigBoomTaskRow(const BigBoomTaskRow&) = delete;
    BigBoomTaskRow& operator=(const BigBoomTaskRow&) = delete;

    // Lays the caption out on the two lines by the width of "gui_font".
    void SetCaption(const std::u16string& caption);
    // The count text (UTF-8).
    void SetText(const std::string& text);
    void SetDone(bool value) { done = value; }
    // Places the labels and the count text for the current window.
    void Relayout();
    // Draws the row with the panel matrix (needs a renderer).
    void Draw(const kiln::Matrix4& panel, float dt);

    // Plates made so far by every panel of the process, mod 3.
    static int32_t plateCounter;

    std::u16string line1, line2;
    std::u16string countText;
    bool done = false;
    float xOffset = 0;    // pixels; negative while sliding out
    float yOffset = 0;    // pixels
    float fallSpeed = 0;  // pixels per second
    std::string plate;    // "progress_bar_plate%d.png"
    kiln::CSegmentTimeline slide;
    kiln::CSegmentTimeline dust;
    float checkTime = 0;
    bool held = true;

private:
    void MakeDrawables();

    std::unique_ptr<CGuiLabel> label1_, label2_;
    kiln::TextObject* count_ = nullptr;
    std::unique_ptr<kiln::VTAScene> dustScene_;
    std::unique_ptr<kiln::VTAScene> checkScene_;
    bool labelsStale_ = true;
    bool drawablesMade_ = false;
};

class CBigBoomElement : public CRoundElement {
public:
    static constexpr float kStep = 0.01f;

    CBigBoomElement(float px, float py, float pz);
    ~CBigBoomElement() override;
    CBigBoomElement(const CBigBoomElement&) = delete;
    CBigBoomElement& operator=(const CBigBoomElement&) = delete;

    // A new row on top of the stack (owned by the panel).
    BigBoomTaskRow* AddTaskRow();
    void SetPosition(float px, float py, float pz) override;
    // Steps the rows for the time and draws the panel.
    void Update(CGameController* controller, float dt) override;
    // One fixed step of s seconds: fall, land, slide out.
    void Step(float s);

    // The height of a plate picture in pixels: its height in
    // "big_boom_atlas" unless set (0 when the atlas is not loaded).
    std::function<float(const std::string&)> plateHeight;

    std::vector<std::unique_ptr<BigBoomTaskRow>> rows;  // bottom row first
    float clock = 0;
    float steppedClock = 0;

private:
    float PlateHeight(const std::string& plate) const;
    void Draw(CGameController* controller, float dt);
};
