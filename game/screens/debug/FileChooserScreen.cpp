/*
 * Shows a FileChooserList as a popup of clickable text lines and passes the chosen path to a
 * callback. Clicks reach OnEvent, which changes the list and then calls showList to rewrite every
 * line from the list's state; the lines hold no state of their own. Widgets are made in the
 * constructor, and Load makes them again only after an Unload. The list is a plain member that
 * free does not touch, so folder, selection and scrolling outlive an unload.
 */
#include "game/screens/debug/FileChooserScreen.h"

#include <memory>
#include <utility>

#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr float kDimSeconds = 0.5f;
constexpr const char* kFont = "info_font";
constexpr float kTextScale = 0.7f;
// Panel fractions: the text column, the first row and the row step.
constexpr float kTextLeft = 0.07f;
constexpr float kTextWidth = 0.74f;
constexpr float kFirstRowY = 0.22f;
// Also the height of each line, so neighbouring rows touch without overlapping. Seven rows have
// their centres from 0.22 to 0.22 + 6 * 0.062 = 0.592 of the panel's height.
constexpr float kRowStep = 0.062f;

constexpr uint32_t kFileColour = 0xFFFFFFFF;
constexpr uint32_t kFolderColour = 0xFFA8D8FF;
constexpr uint32_t kSelectedColour = 0xFFFFD860;
constexpr uint32_t kDimmedColour = 0x80FFFFFF;

// Listener ids of the lines that are not rows.
enum LineId : int { kFilterLine = 100, kPageUpLine, kPageDownLine };

// A trailing slash marks a folder: "maps" is shown as "maps/", while ".." stays as it is. Only the
// shown text changes, not the entry's name.
std::u16string rowText(const FileChooserList::Entry& entry) {
    return kiln::utf8ToWide(entry.folder && entry.name != ".." ? entry.name + "/" : entry.name);
}

}  // namespace

// The release position is not used; OnEvent gets the click with the id that makeLine gave the
// line.
void CClickableLabel::OnRelease(float, float) {
    notify(IEventCallback::kClicked);
}

FileChooserScreen::FileChooserScreen(const std::string& rootFolder, Answer onChosen)
    : PopupScreen(nullptr, 0), list(rootFolder, kRows), answer(std::move(onChosen)) {
    build();
}

FileChooserScreen::~FileChooserScreen() {
    free();
}

// Needs widgets.Build to have run, since it anchors to the panel and takes the line's size from
// it. A pivot of 0 puts the line's left edge on the anchor and aligns the text left; other pivots
// centre the text.
std::unique_ptr<CClickableLabel> FileChooserScreen::makeLine(float anchorX, float anchorY, float pivotX, float width,
                                                             int id) {
    auto line = std::make_unique<CClickableLabel>(GuiAnchor(anchorX, anchorY, pivotX, 0.5f, widgets.panel.get()));
    line->SetFont(kFont);
    line->SetScale(kTextScale, kTextScale);
    line->SetSize(widgets.panel->GetWidth() * width, widgets.panel->GetHeight() * kRowStep);
    line->SetAlignment(pivotX == 0.0f ? kGuiAlignLeft : kGuiAlignCentre);
    line->SetListener(this, id);
    return line;
}

void FileChooserScreen::build() {
    widgets.Build(this, 0.7654f);
    // Its id 0 equals that of the first row, but HandleEvent never offers this label an event, so
    // the two can't be confused.
    folderLabel = makeLine(0.5f, 0.09f, 0.5f, 0.86f, 0);
    filterLabel = makeLine(0.5f, 0.155f, 0.5f, 0.86f, kFilterLine);
    for (int i = 0; i < kRows; ++i)
        rows[static_cast<size_t>(i)] = makeLine(kTextLeft, kFirstRowY + kRowStep * i, 0.0f, kTextWidth, i);
    // Centred at 0.89 and 0.14 wide, the page lines cover 0.82 to 0.96 of the panel, clear of the
    // rows, which end at 0.07 + 0.74 = 0.81.
    pageUp = makeLine(0.89f, kFirstRowY, 0.5f, 0.14f, kPageUpLine);
    pageDown = makeLine(0.89f, kFirstRowY + kRowStep * (kRows - 1), 0.5f, 0.14f, kPageDownLine);
    pageUp->SetText(u"Up");
    pageDown->SetText(u"Down");
    startDim(kDimSeconds, 0x80000000);
    built = true;
    showList();
}

void FileChooserScreen::free() {
    // The lines go before widgets.Free, because they are anchored to the panel that widgets owns.
    for (std::unique_ptr<CClickableLabel>& row : rows) row.reset();
    folderLabel.reset();
    filterLabel.reset();
    pageUp.reset();
    pageDown.reset();
    widgets.Free();
    freeDim();
    built = false;
}

void FileChooserScreen::showList() {
    folderLabel->SetText(kiln::utf8ToWide("Open a file from ./" + list.folder()));
    filterLabel->SetText(kiln::utf8ToWide(std::string("Show: ") + FileChooserList::filterName(list.getFilter()) +
                                          "  (click to change)"));
    const auto& entries = list.entries();
    for (int i = 0; i < kRows; ++i) {
        CClickableLabel* row = rows[static_cast<size_t>(i)].get();
        const int index = list.firstVisible() + i;
        const bool shown = index < static_cast<int>(entries.size());
        row->SetVisible(shown);
        // Rows past the end are disabled as well as hidden, so an empty row takes no clicks.
        row->SetEnabled(shown);
        if (!shown) continue;
        const FileChooserList::Entry& entry = entries[static_cast<size_t>(index)];
        row->SetText(rowText(entry));
        // The selection's colour wins over the others; only files can be selected, so a folder
        // never shows it.
        row->SetColor(index == list.selection() ? kSelectedColour : entry.folder ? kFolderColour : kFileColour);
    }
    const bool canGoUp = list.firstVisible() > 0;
    // From first row 0, seven entries give 0 + 7 < 7, so "Down" is dimmed; an eighth entry lights
    // it. A dimmed line still accepts clicks, and the list's clamping then leaves the rows where
    // they are.
    const bool canGoDown = list.firstVisible() + kRows < static_cast<int>(entries.size());
    pageUp->SetColor(canGoUp ? kFileColour : kDimmedColour);
    pageDown->SetColor(canGoDown ? kFileColour : kDimmedColour);
}

void FileChooserScreen::Load() {
    if (!built) build();
}

void FileChooserScreen::Unload() {
    if (built) free();
}

void FileChooserScreen::Update(float dt) {
    if (!built) return;
    widgets.left->UpdateHover(dt);
    widgets.right->UpdateHover(dt);
}

void FileChooserScreen::Draw() {
    if (!built) return;
    // The screens below are drawn first.
    kiln::flushDrawQueue(0, 0, -1);
    kiln::Renderer* renderer = beginPopupDraw();
    // Cleared so that depth left by the screens below can't hide the popup, and cleared again at
    // the end so the popup's own depth can't hide what is drawn after it.
    if (renderer) renderer->clearDepth();
    // The dimming colour follows the timeline while it runs; once finished, the colour is left as
    // it stands.
    if (!timeline.IsFinished()) dimColor = popupDimColor(timeline.GetSegmentProgress(0, kiln::kCurveLinearRise));
    dim->setColor(dimColor);
    widgets.Whiten();

    drawDimRect(dim);
    widgets.Draw();
    // The casts give the braced list a single element type, which the loop needs.
    for (CGuiLabel* line : {folderLabel.get(), static_cast<CGuiLabel*>(filterLabel.get()),
                            static_cast<CGuiLabel*>(pageUp.get()), static_cast<CGuiLabel*>(pageDown.get())})
        line->Draw();
    for (const std::unique_ptr<CClickableLabel>& row : rows)
        if (row->IsVisible()) row->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    if (renderer) renderer->clearDepth();
}

// Pointer moves are offered to every widget even when one takes them, so a widget the pointer has
// just left hears of it too. Any other event stops at the first widget that takes it.
void FileChooserScreen::HandleEvent(const InputEvent& event) {
    if (!built) return;
    // A click may list another folder: the lines are offered the event first,
    // the rows after, and the rows stop at the one that took it.
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(widgets.left.get()), static_cast<CGuiContainer*>(widgets.right.get()),
          static_cast<CGuiContainer*>(filterLabel.get()), static_cast<CGuiContainer*>(pageUp.get()),
          static_cast<CGuiContainer*>(pageDown.get())})
        if (widget->HandleEvent(&event) && event.type != kInputPointerMoved) return;
    for (const std::unique_ptr<CClickableLabel>& row : rows)
        if (row->HandleEvent(&event) && event.type != kInputPointerMoved) return;
}

void FileChooserScreen::OnEvent(CGuiContainer* sender, int kind, int id) {
    if (!built || kind != kClicked) return;
    if (sender == widgets.left.get()) return choose();
    if (sender == widgets.right.get()) return popScreen(false, false);
    // The remaining senders are told apart by id alone. The two buttons above return early, so
    // showList runs only after a change to the list.
    switch (id) {
        case kFilterLine:
            list.setFilter(list.getFilter() == FileChooserList::Filter::kVtaFiles ? FileChooserList::Filter::kAllFiles
                                                                                  : FileChooserList::Filter::kVtaFiles);
            break;
        case kPageUpLine:
            // A page is one row less than the window, so one row stays in view as a bridge. With
            // 20 entries "Down" goes from first row 0 to 6, 12 and then 13, the last possible.
            list.scroll(-(kRows - 1));
            break;
        case kPageDownLine:
            list.scroll(kRows - 1);
            break;
        default:
            // The id is the row's place in the window: with the first visible entry 3, a click on
            // row 2 activates entry 5.
            list.activate(list.firstVisible() + id);
            break;
    }
    showList();
}

void FileChooserScreen::choose() {
    const std::string path = list.chosenPath();
    // With nothing selected, or the selected file gone, the popup stays open for another choice.
    if (path.empty()) {
        KILN_WARNING("File chooser: no existing file is selected\n");
        return;
    }
    // The pop comes before the answer because the callback may itself change the screen stack, and
    // the pop has to apply to this popup. The path is a local copy and does not depend on the
    // list.
    popScreen(false, false);
    if (answer) answer(path);
}
