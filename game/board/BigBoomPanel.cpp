#include "game/board/BigBoomPanel.h"

#include <algorithm>
#include <cmath>

#include "game/board/CaptionWrap.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr const char* kAtlas = "big_boom_atlas";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kRest = 58;         // units: the bottom row's place
constexpr float kTop = -180;        // units: no row stands higher
constexpr float kGravity = 2000;    // units per second squared
constexpr float kSlideWidth = 300;  // units a leaving row moves left
constexpr float kSlideTime = 0.3f;

// The width of a caption text in "gui_font" at the labels' scale of 0.5
// (0, quietly, without the font).
float captionWidth(const std::u16string& text) {
    if (!kiln::ResourceManager::exists()) return 0.0f;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    if (!resources.hasValue("gui_font")) return 0.0f;
    const auto* resource = dynamic_cast<kiln::FontResource*>(resources.getResource("gui_font"));
    const kiln::Font* font = resource ? resource->font() : nullptr;
    return font ? font->measureText(font->spaceWidth, font->charSpacing, text) * 0.5f : 0.0f;
}

void drawAtlasNow(const char* atlas, const std::string& name, const kiln::Matrix4& world) {
    if (kiln::Picture* picture = elementAtlasPicture(atlas, name)) {
        picture->setColor(kWhite);
        picture->drawNow(world);
    }
}

// Falls towards `rest` for s seconds; a landing restarts the dust.
void fallTowards(BigBoomTaskRow& row, float rest, float g, float s) {
    if (row.yOffset < rest) {
        row.yOffset += row.fallSpeed * s;
        row.fallSpeed += g * s;
        if (row.yOffset >= rest) {
            row.yOffset = rest;
            row.fallSpeed = 0;
            row.dust.Reset();
        }
    } else if (row.yOffset > rest) {
        row.yOffset = rest;
        row.fallSpeed = 0;
    }
}

}  // namespace

// ---- row ---------------------------------------------------------------------------------

int32_t BigBoomTaskRow::plateCounter = 0;

BigBoomTaskRow::BigBoomTaskRow() {
    plate = kiln::formatString("progress_bar_plate%d.png", plateCounter + 1);
    plateCounter = (plateCounter + 1) % 3;
    slide.AddSegment(kSlideTime);
    dust.AddSegment(elementModelDuration("vta_emitter_block_dust"));
    dust.Finish();
}

BigBoomTaskRow::~BigBoomTaskRow() {
    if (count_) count_->release();
    dustScene_.reset();
    checkScene_.reset();
}

void BigBoomTaskRow::SetCaption(const std::u16string& caption) {
    const CaptionLines lines = wrapCaption(caption, layoutUnits(240), layoutUnits(140), captionWidth);
    line1 = lines.first;
    line2 = lines.second;
    labelsStale_ = true;
}

void BigBoomTaskRow::SetText(const std::string& text) {
    countText = kiln::utf8ToWide(text);
    if (count_) static_cast<void>(count_->setText(countText, u""));
}

void BigBoomTaskRow::MakeDrawables() {
    drawablesMade_ = true;
    for (auto* label : {&label1_, &label2_}) {
        *label = std::make_unique<CGuiLabel>(GuiAnchor(0, 0, 0, 0.5f));
        (*label)->SetFont("gui_font");
        (*label)->SetAlignment(kGuiAlignLeft | kGuiAlignTop);
        (*label)->SetScale(0.5f, 0.5f);
    }
    const std::u16string empty;
    kiln::TextDescription d;
    d.fontId = "info_font";
    d.text = &countText;
    d.extraText = &empty;
    d.boxWidth = layoutUnits(200);
    d.boxHeight = layoutUnits(200);
    d.horizontalAlign = kiln::kAlignRight;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = kWhite;
    // Text objects are reference-counted engine objects: release(), never delete.
    count_ = new kiln::TextObject(d);
    count_->setScale(0.6f, 0.6f);
    dustScene_ = elementScene("vta_emitter_block_dust");
    checkScene_ = elementScene("check_vta");
    Relayout();
}

void BigBoomTaskRow::Relayout() {
    if (label1_) {
        label1_->SetX(layoutUnits(-144));
        label1_->SetY(layoutUnits(-10));
        label1_->SetSize(layoutUnits(300), layoutUnits(40));
    }
    if (label2_) {
        label2_->SetX(layoutUnits(-144));
        label2_->SetY(layoutUnits(20));
        label2_->SetSize(layoutUnits(240), layoutUnits(40));
    }
    if (count_) count_->setPosition(layoutUnits(85), layoutUnits(12), 0);
}

void BigBoomTaskRow::Draw(const kiln::Matrix4& panel, float dt) {
    if (!drawablesMade_) MakeDrawables();
    if (labelsStale_) {
        label1_->SetText(line1);
        label2_->SetText(line2);
        labelsStale_ = false;
    }
    const kiln::Matrix4 row = matrixProduct(kiln::Matrix4::translation(xOffset, yOffset, 0), panel);
    drawAtlasNow(kAtlas, plate, row);
    count_->drawNow(row);
    label1_->DrawWithMatrix(row);
    label2_->DrawWithMatrix(row);
    const kiln::Matrix4 box = matrixProduct(kiln::Matrix4::translation(layoutUnits(116), 0, 0), row);
    drawAtlasNow("quest_ui_atlas", "confirmation_panel.png", box);
    if (done && checkScene_) {
        const kiln::VTAModel* model = checkScene_->getModel();
        const float length = model ? model->getDuration() : 0;
        if (checkTime < length) checkTime = std::min(checkTime + dt, length);
        checkScene_->enqueue(matrixProduct(scaleMatrix(0.7f), box), checkTime, checkTime, false, kWhite);
    }
    if (!dust.IsFinished() && dustScene_) {
        const float t = dust.GetTimeInSegment(0);
        dustScene_->enqueue(matrixProduct(kiln::Matrix4::translation(0, layoutUnits(40), 0), row), t, t, false, kWhite);
    }
}

// ---- panel -------------------------------------------------------------------------------

CBigBoomElement::CBigBoomElement(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
}

CBigBoomElement::~CBigBoomElement() = default;

float CBigBoomElement::PlateHeight(const std::string& name) const {
    if (plateHeight) return plateHeight(name);
    kiln::Picture* picture = elementAtlasPicture(kAtlas, name);
    return picture ? picture->getHeight() : 0;
}

BigBoomTaskRow* CBigBoomElement::AddTaskRow() {
    auto row = std::make_unique<BigBoomTaskRow>();
    float place = layoutUnits(kRest);
    for (const auto& below : rows) place -= PlateHeight(below->plate);
    row->yOffset = std::max(place, layoutUnits(kTop));
    rows.push_back(std::move(row));
    return rows.back().get();
}

void CBigBoomElement::SetPosition(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    for (const auto& row : rows) row->Relayout();
}

void CBigBoomElement::Step(float s) {
    if (rows.empty()) return;
    const float g = layoutUnits(kGravity);
    const float top = layoutUnits(kTop);
    rows[0]->dust.Advance(2 * s);
    fallTowards(*rows[0], layoutUnits(kRest), g, s);
    for (size_t i = 1; i < rows.size(); ++i) {
        BigBoomTaskRow& row = *rows[i];
        const BigBoomTaskRow& below = *rows[i - 1];
        row.dust.Advance(2 * s);
        fallTowards(row, below.yOffset - PlateHeight(below.plate), g, s);
        if (row.yOffset < top) row.yOffset = top;
    }
    size_t keep = 3;
    for (size_t i = 0; i < rows.size();) {
        BigBoomTaskRow& row = *rows[i];
        if (!row.done || row.held || rows.size() <= keep) {
            ++i;
            continue;
        }
        ++keep;
        row.slide.Advance(s);
        row.xOffset = -row.slide.GetSegmentProgress(0, kiln::kCurveSquareRise) * layoutUnits(kSlideWidth);
        if (row.slide.IsFinished())
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void CBigBoomElement::Update(CGameController* controller, float dt) {
    clock += dt;
    while (steppedClock < clock) {
        Step(kStep);
        steppedClock += kStep;
    }
    if (elementCanDraw()) Draw(controller, dt);
}

void CBigBoomElement::Draw(CGameController* controller, float dt) {
    setElementProjection();
    const kiln::Matrix4 panel = kiln::Matrix4::translation(x, y + layoutUnits(4), z);
    drawAtlasNow(kAtlas, "back.png", panel);
    for (const auto& row : rows) row->Draw(panel, dt);
    kiln::flushDrawQueue(0, 0, -1);

    // The left of the background again over the rows, so that a leaving
    // row goes behind it.
    CRoundMode* mode = controller ? controller->GetCurrentRoundMode() : nullptr;
    const auto* background = mode ? dynamic_cast<CBackgroundElement*>(mode->GetElement("background")) : nullptr;
    kiln::Picture* picture = background ? elementPicture(background->GetPictureId()) : nullptr;
    if (picture && picture->getWidth() > 0) {
        float w = 0, h = 0;
        elementWindowSize(w, h);
        const float width = picture->getWidth();
        const float a = (width - w) / 2 + x - layoutUnits(150);
        picture->setVisibleArea(0, 0, a / width, 1);
        picture->setColor(kWhite);
        picture->drawNow(kiln::Matrix4::translation(background->x, background->y, background->z));
        picture->setVisibleArea(0, 0, 1, 1);
    }
    if (kiln::Picture* frame = elementAtlasPicture(kAtlas, "progress_bar_back_perforated.png")) {
        frame->setColor(kWhite);
        frame->enqueue(panel);
    }
}
