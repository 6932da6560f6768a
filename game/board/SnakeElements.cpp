/*
 * Shows a snake counter fed by the current round mode and a frog picture at a fixed place on the
 * board. The counter builds its caption once, then fetches the numbers from the mode each frame
 * and puts them into the caption's parameter. The frog keeps no state and is simply queued again
 * every frame.
 */
#include "game/board/SnakeElements.h"

#include "game/board/Board.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"

CSnakeCounterElement::CSnakeCounterElement(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    if (!elementCanDraw()) return;
    // The placeholder goes in as an argument, because its percent signs would be read as a
    // conversion inside the format string.
    const std::u16string words = kiln::utf8ToWide(kiln::formatString("@color=0xFFFF0000 Snakes: %s", "%param%"));
    const std::u16string none;
    kiln::TextDescription d;
    d.fontId = "test_font";
    // The description holds only pointers to these strings, so both must live until the text
    // object is built.
    d.text = &words;
    d.extraText = &none;
    d.boxWidth = 300;
    d.boxHeight = 200;
    d.horizontalAlign = kiln::kAlignCenter;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = 0xFFFFFFFF;
    d.x = px;
    d.y = py;
    d.z = 0;
    // Text objects are reference-counted engine objects: release(), never delete.
    caption = new kiln::TextObject(d);
}

CSnakeCounterElement::~CSnakeCounterElement() {
    if (caption) caption->release();
}

void CSnakeCounterElement::Update(CGameController* controller, float) {
    // A missing controller or a mode that is not a snake count source gives null, and the counter
    // then shows nothing.
    const auto* source =
        dynamic_cast<const CSnakeCountSource*>(controller ? controller->GetCurrentRoundMode() : nullptr);
    if (!source) return;
    // Set before the caption test, so the text is also current without a renderer.
    shownText = kiln::formatString("%d / %d", source->DestroyedSnakeCount(), source->TargetSnakeCount());
    if (!caption) return;
    static_cast<void>(caption->setParameter("param", kiln::utf8ToWide(shownText)));
    caption->enqueue(kiln::Matrix4::identity());
}

void CStoneFrogElement::Update(CGameController*, float) {
    if (!elementCanDraw()) return;
    // Cell 3.5 is halfway between cells 3 and 4 on both axes; the element's own position is not
    // used.
    if (kiln::Picture* frog = elementAtlasPicture("save_the_frog_atlas", "frog.png"))
        frog->enqueue(kiln::Matrix4::translation(boardCellToScreenX(3.5f), boardCellToScreenY(3.5f), 0));
}
