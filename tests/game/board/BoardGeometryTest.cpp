// Where the board stands in the window and which cell a pointer pixel is
// in, at 1280 x 720, 1920 x 1080 and 1024 x 768. The expected numbers are
// worked out by hand from the layout rules (below, per window), not from the
// board's own helpers:
//
//   scale    = 0.5 x ((W + H) / 3000 + H / 1080)
//   cell     = 103.5 x scale
//   originX  = floor(W / 2 - 161 x scale), originY = floor(H / 2 - 358 x scale)
//   centre x of column c = floor(c x cell + originX)
//   centre y of row r    = floor((7 - r) x cell + originY)   (row 0 at the bottom)
//   column of px = floor((px - originX + cell / 2) / cell)
//   row of py    = 8 - floor((py - originY + 1.5 x cell) / cell)
//
// so a column edge lies at originX - cell / 2 + k x cell and a row edge at
// originY - 1.5 x cell + k x cell. Pointer pixels are whole numbers: at each
// edge the table gives the first pixel on or past it, and the pixel before it
// still belongs to the cell on the other side.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

struct Layout {
    unsigned width, height;
    float scale, cellSize;
    float originX, originY;
    std::array<float, 8> centreX;  // columns 0..7
    std::array<float, 8> centreY;  // rows 0..7
    // The first pixel of columns 0..8 (8: right of the board), left to right;
    // the pixel before it lies in the column to the left (-1: left of the board).
    std::array<int, 9> columnStart;
    // The first pixel of rows 7, 6, ..., 0, -1 (-1: below the board), top to
    // bottom; the pixel above it lies in the row above (8: above the board).
    std::array<int, 9> rowStart;
    BoardRect topLeft, bottomRight;  // the rectangles of cells (0, 7) and (7, 0)
};

const Layout kLayouts[] = {
    // scale = 0.5 x (2000 / 3000 + 720 / 1080) = 2/3; cell = 69;
    // originX = floor(640 - 107.33) = 532; originY = floor(360 - 238.67) = 121.
    // Column edges at 497.5 + 69 k, row edges at 17.5 + 69 k;
    // rect (0, 7): 532 - 34.5 + 1 = 498.5 .. 532 + 34.5 - 1 = 565.5, 87.5 .. 154.5.
    {1280,
     720,
     2.0f / 3,
     69,
     532,
     121,
     {532, 601, 670, 739, 808, 877, 946, 1015},
     {604, 535, 466, 397, 328, 259, 190, 121},
     {498, 567, 636, 705, 774, 843, 912, 981, 1050},
     {87, 156, 225, 294, 363, 432, 501, 570, 639},
     {498.5f, 87.5f, 565.5f, 154.5f},
     {981.5f, 570.5f, 1048.5f, 637.5f}},
    // scale = 0.5 x (3000 / 3000 + 1080 / 1080) = 1; cell = 103.5;
    // originX = 960 - 161 = 799; originY = 540 - 358 = 182.
    // Column edges at 747.25 + 103.5 k, row edges at 26.75 + 103.5 k;
    // centres fall on .5 for odd steps (902.5 -> 902); rect (0, 7): 799 - 51.75 + 1 = 748.25 ...
    {1920,
     1080,
     1,
     103.5f,
     799,
     182,
     {799, 902, 1006, 1109, 1213, 1316, 1420, 1523},
     {906, 803, 699, 596, 492, 389, 285, 182},
     {748, 851, 955, 1058, 1162, 1265, 1369, 1472, 1576},
     {131, 234, 338, 441, 545, 648, 752, 855, 959},
     {748.25f, 131.25f, 849.75f, 232.75f},
     {1472.25f, 855.25f, 1573.75f, 956.75f}},
    // scale = 0.5 x (1792 / 3000 + 768 / 1080) = 736 / 1125 = 0.654222...;
    // cell = 67.712; originX = floor(512 - 105.33) = 406; originY = floor(384 - 234.21) = 149.
    // Column edges at 372.144 + 67.712 k, row edges at 47.432 + 67.712 k;
    // the last column's centre is 879.984 -> 879; rect (0, 7): 406 - 33.856 + 1 = 373.144 ...
    {1024,
     768,
     736.0f / 1125,
     67.712f,
     406,
     149,
     {406, 473, 541, 609, 676, 744, 812, 879},
     {622, 555, 487, 419, 352, 284, 216, 149},
     {373, 440, 508, 576, 643, 711, 779, 847, 914},
     {116, 183, 251, 319, 386, 454, 522, 590, 657},
     {373.144f, 116.144f, 438.856f, 181.856f},
     {846.144f, 589.144f, 911.856f, 654.856f}},
};

// The window the geometry is laid out for, given back on leaving.
class ScopedWindow {
public:
    ScopedWindow(unsigned width, unsigned height) : made_(!kiln::DeviceManager::exists()) {
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        width_ = device.getWidth();
        height_ = device.getHeight();
        device.setWindowSize(width, height);
        relayoutBoardGeometry();
    }
    ~ScopedWindow() {
        if (made_)
            kiln::DeviceManager::release();
        else
            kiln::DeviceManager::getInstance().setWindowSize(width_, height_);
        relayoutBoardGeometry();
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;

private:
    bool made_;
    unsigned width_ = 0, height_ = 0;
};

std::string name(const Layout& l) {
    return std::to_string(l.width) + "x" + std::to_string(l.height);
}

// The selected chip's cell as "x,y", or "none".
std::string selectedCell(const CBoard& board) {
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y)
            if (board.selected && board.cells[x][y].chip == board.selected)
                return std::to_string(x) + "," + std::to_string(y);
    return "none";
}

void expectRect(const BoardRect& got, const BoardRect& want, const char* what) {
    EXPECT_NEAR(got.left, want.left, 1e-3f) << what;
    EXPECT_NEAR(got.top, want.top, 1e-3f) << what;
    EXPECT_NEAR(got.right, want.right, 1e-3f) << what;
    EXPECT_NEAR(got.bottom, want.bottom, 1e-3f) << what;
}

TEST(BoardGeometry, ScaleCellSizeOriginCentresAndCellRectsFollowTheWindow) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(name(l));
        const ScopedWindow window(l.width, l.height);
        EXPECT_NEAR(boardLayoutScale(), l.scale, 1e-6f);
        EXPECT_NEAR(boardCellSize(), l.cellSize, 1e-4f);
        // The top left cell's centre is the origin.
        EXPECT_EQ(boardCellToScreenX(0), l.originX) << "originX";
        EXPECT_EQ(boardCellToScreenY(7), l.originY) << "originY";
        for (int i = 0; i < kBoardSize; ++i) {
            EXPECT_EQ(boardCellToScreenX(static_cast<float>(i)), l.centreX[static_cast<size_t>(i)]) << "column " << i;
            EXPECT_EQ(boardCellToScreenY(static_cast<float>(i)), l.centreY[static_cast<size_t>(i)]) << "row " << i;
        }
        expectRect(boardCellRect(0, 7), l.topLeft, "cell 0,7");
        expectRect(boardCellRect(7, 0), l.bottomRight, "cell 7,0");
    }
}

TEST(BoardGeometry, APointerPixelFallsInTheCellWhoseEdgesHoldIt) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(name(l));
        const ScopedWindow window(l.width, l.height);
        for (int k = 0; k < 9; ++k) {
            const auto edge = static_cast<size_t>(k);
            const auto first = static_cast<float>(l.columnStart[edge]);
            EXPECT_EQ(screenToBoardColumn(first - 1), k - 1)
                << "pixel x " << first - 1 << ", just left of column " << k;
            EXPECT_EQ(screenToBoardColumn(first), k) << "pixel x " << first << ", the first of column " << k;
            const auto top = static_cast<float>(l.rowStart[edge]);
            EXPECT_EQ(screenToBoardRow(top - 1), 8 - k) << "pixel y " << top - 1 << ", just above row " << 7 - k;
            EXPECT_EQ(screenToBoardRow(top), 7 - k) << "pixel y " << top << ", the first of row " << 7 - k;
        }
        // A cell's centre lies in the cell.
        for (int i = 0; i < kBoardSize; ++i) {
            EXPECT_EQ(screenToBoardColumn(l.centreX[static_cast<size_t>(i)]), i) << "the centre of column " << i;
            EXPECT_EQ(screenToBoardRow(l.centreY[static_cast<size_t>(i)]), i) << "the centre of row " << i;
        }
    }
}

TEST(BoardGeometry, TheControllerTakesClicksAtTheBoardsPixelsAndNoneOutside) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(name(l));
        const ScopedWindow window(l.width, l.height);
        boardtest::TestBoard t;
        t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
        CGameController& c = *t.controller;
        const auto px = [&l](size_t k) { return static_cast<float>(l.columnStart[k]); };
        const auto py = [&l](size_t k) { return static_cast<float>(l.rowStart[k]); };

        // The board's four outer edges: the first pixel in, the one before it out.
        const float midY = l.centreY[3], midX = l.centreX[3];
        EXPECT_TRUE(c.IsOnBoard(px(0), midY)) << "left edge";
        EXPECT_FALSE(c.IsOnBoard(px(0) - 1, midY)) << "left of the board";
        EXPECT_TRUE(c.IsOnBoard(px(8) - 1, midY)) << "right edge";
        EXPECT_FALSE(c.IsOnBoard(px(8), midY)) << "right of the board";
        EXPECT_TRUE(c.IsOnBoard(midX, py(0))) << "top edge";
        EXPECT_FALSE(c.IsOnBoard(midX, py(0) - 1)) << "above the board";
        EXPECT_TRUE(c.IsOnBoard(midX, py(8) - 1)) << "bottom edge";
        EXPECT_FALSE(c.IsOnBoard(midX, py(8))) << "below the board";

        // Either side of the corner where cells (0, 7), (1, 7), (0, 6) and (1, 6) meet.
        c.HandleClick(px(1) - 1, py(1) - 1);
        EXPECT_EQ(selectedCell(t.board()), "0,7") << "the click just above and left of the corner";
        c.HandleClick(px(1), py(1));
        EXPECT_EQ(selectedCell(t.board()), "1,6") << "the click on the corner";
        // Just past the bottom right corner: nothing happens.
        c.HandleClick(px(8), py(8));
        EXPECT_EQ(selectedCell(t.board()), "1,6") << "the click below and right of the board";
        c.HandleClick(px(8) - 1, py(8) - 1);
        EXPECT_EQ(selectedCell(t.board()), "7,0") << "the click in the bottom right cell";
    }
}

}  // namespace
