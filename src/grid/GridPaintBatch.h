#pragma once
// Brackets a grid operation's drawing on all five canvases, on the grid's own thread: the
// outermost batch makes what was drawn visible when it ends.
#include <array>

#include "grid/RecordGrid.h"

class RecordGrid::PaintBatch {
  public:
    explicit PaintBatch(const RecordGrid& grid)
        : canvases_{grid.container_, grid.headerCanvas_, grid.dataCanvas_, &grid.hBar_.canvas(),
                    &grid.vBar_.canvas()} {
        grid.windowThread_.check("RecordGrid painting");
        for (Canvas* canvas : canvases_) canvas->beginPaint();
    }
    ~PaintBatch() {
        for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) (*it)->endPaint();
    }
    PaintBatch(const PaintBatch&) = delete;
    PaintBatch& operator=(const PaintBatch&) = delete;

  private:
    std::array<Canvas*, 5> canvases_;
};
