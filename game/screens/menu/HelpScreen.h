#pragma once
// The game's help: a book of pages inside a golden frame over the menu
// backdrop (help variant), turned back and forth by two arrow buttons. Each
// page is a set of texts and pictures laid out by the "help_pages" document
// (see HelpPages.h), built when the page is turned to and deleted when it is
// left. The book always opens on page 1; reaching the last page with the
// next-page button counts towards the "Well Read" achievement (counter 27).
// The back button pops the screen, back to the more menu or the pause screen
// that pushed it.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "game/screens/menu/HelpPages.h"
#include "game/screens/menu/MenuBackdrop.h"
#include "game/ui/BaseScreen.h"

namespace kiln {
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiImage;
class CGuiLabel;
struct GuiAnchor;

class HelpScreen : public BaseScreen, public IEventCallback {
public:
    // The achievement counter that reaching the last page adds to.
    static constexpr int kReadToTheEndAchievement = 27;

    HelpScreen();
    ~HelpScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // ---- The book.
    // The number of pages of "help_pages" (0 when it cannot be read).
    unsigned CountPages() const;
    // Builds the items of page `number` over the golden frame.
    void BuildPage(unsigned number);
    void AddText(const HelpText& text);
    void AddImage(const HelpImage& image);
    // Deletes the items of the page shown.
    void ClearPage();
    // Next page for a positive direction, else the previous one; nothing at
    // either end of the book.
    void TurnPage(int direction);
    void DrawPageItems();

    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiImage> goldenFrame;
    std::unique_ptr<CGuiButton> previousButton;
    std::unique_ptr<CGuiButton> nextButton;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<CGuiLabel> header;
    float clock = 0;
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::unique_ptr<kiln::VTAScene> rightArrowHoverScene;  // the previous button's
    std::unique_ptr<kiln::VTAScene> leftArrowHoverScene;   // the next button's
    MenuBackdrop backdrop{MenuBackdropVariant::help()};
    float lastFrameTime = 0;
    unsigned currentPage = 0;
    unsigned pageCount = 0;
    std::vector<std::unique_ptr<CGuiLabel>> pageTexts;
    std::vector<std::unique_ptr<CGuiImage>> pageImages;

private:
    void loadButtons(bool narrow);
    void loadHeader(bool narrow);
    void turnBack();
    void turnForward();
    // The top-left corner of a page item x, y reference pixels into the frame.
    GuiAnchor onTheFrame(int x, int y) const;
    // The "help_pages" document's text; empty when it cannot be read.
    static std::string document();
};
