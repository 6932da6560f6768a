#pragma once
// The developer file chooser: a popup over the screens below listing the
// working folder's tree (FileChooserList) in rows of text. A click on a
// folder steps into it, a click on a file selects it; the filter line flips
// between scene files and all files; "Up" and "Down" turn the rows by a page.
// The left button hands the selected file's full path to the chooser's
// answer and closes the popup; the right button closes it without an answer.
//
// Pushed owned; main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/screens/debug/FileChooserList.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"

// A line of text that reports a click (kind 1) to its listener.
class CClickableLabel : public CGuiLabel {
public:
    using CGuiLabel::CGuiLabel;
    void OnRelease(float px, float py) override;
};

class FileChooserScreen : public PopupScreen {
public:
    static constexpr int kRows = 7;
    using Answer = std::function<void(const std::string& path)>;

    // Lists `rootFolder`; `onChosen` hears the chosen file's full path once,
    // after the popup's pop is queued.
    FileChooserScreen(const std::string& rootFolder, Answer onChosen);
    ~FileChooserScreen() override;

    void Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    FileChooserList list;
    std::array<std::unique_ptr<CClickableLabel>, kRows> rows;
    std::unique_ptr<CGuiLabel> folderLabel;
    std::unique_ptr<CClickableLabel> filterLabel;
    std::unique_ptr<CClickableLabel> pageUp;
    std::unique_ptr<CClickableLabel> pageDown;

private:
    void build();
    void free();
    // The texts and colours of every line from the list's state.
    void showList();
    void choose();
    std::unique_ptr<CClickableLabel> makeLine(float anchorX, float anchorY, float pivotX, float width, int id);

    Answer answer;
    bool built = false;
};
