#pragma once
// The task list of a big-boom round over a half-dark cover: every task's
// long text in rows of thirteen (a second column beside the first from the
// fourteenth task on), each behind a bullet that carries a check mark when
// the task was done when the popup opened (the list is not refreshed while
// it is up). It fades in over 0.3 s, stays until its close button is
// clicked, fades out and pops itself.
//
// The tasks belong to the round mode, which stays alive under the popup.
// m(n) = floor(n x 0.5 x ((W + H) / 3000 + H / 1080)) for the window's W x H
// pixels. Main thread only.

#include <memory>
#include <vector>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/graphics/SegmentTimeline.h"

struct BigBoomTask;
class CGuiButton;
class CGuiImage;
class CGuiLabel;

namespace kiln {
class ColorRect;
}  // namespace kiln

// Where row `index` stands in the panel (fractions of its size): thirteen
// rows a column, columns 0.4 of the panel apart.
struct BigBoomRowPlace {
    float x, y;
};
BigBoomRowPlace bigBoomRowPlace(int index);

class BigBoomInfoScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kRowsPerColumn = 13;

    struct Row {
        std::unique_ptr<CGuiImage> bullet;
        std::unique_ptr<CGuiImage> check;  // only on a done task
        std::unique_ptr<CGuiLabel> text;
    };

    // `tasks` is read in Load; not owned.
    explicit BigBoomInfoScreen(const std::vector<BigBoomTask>* tasks);
    ~BigBoomInfoScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    // The close button starts the fade out.
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // 0 ... 1: how far the popup has faded in.
    float Opacity() const;

    const std::vector<BigBoomTask>* tasks = nullptr;
    std::vector<Row> rows;
    kiln::ColorRect* cover = nullptr;
    std::unique_ptr<CGuiImage> panel;
    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiButton> closeButton;
    bool open = false;
    kiln::CSegmentTimeline fade;
    GuiAnchor placement{0.55f, 0.48f, 0.5f, 0.5f};

private:
    void FreeWidgets();
};
