// What the grid paints on its canvases, where and in which colours.
#include <algorithm>

#include "fields/FieldModel.h"
#include "grid/GridArithmetic.h"
#include "grid/GridColours.h"
#include "grid/GridPaintBatch.h"
#include "grid/RecordGrid.h"
#include "platform/GbkText.h"

namespace {

// Gap in pixels between a column's left line and its text. Header titles use it for both x and y;
// cell text uses it only for x.
constexpr int kTextInset = 5;
// cellDisplayText measures no more than this many characters of a cell, however long the cell is,
// which keeps the halving search short.
constexpr int kMaxShownCharacters = 500;
constexpr int kTitleBytePixels = 8;

// Normal, and any value the switch does not name, falls through to the plain header fill.
Rgb headerFill(HeaderStyle style) {
    switch (style) {
        case HeaderStyle::Hover:
            return GridColours::kHover;
        case HeaderStyle::Pressed:
            return GridColours::kPressed;
        case HeaderStyle::Normal:
            break;
    }
    return GridColours::kHeader;
}

}  // namespace

// The data canvas starts one pixel above the header's bottom and is one pixel taller, so its top
// border lies on the header's bottom line. Example: container height 300 and header height 25 put
// the data area at y 24 with height 276, ending at 300.
void RecordGrid::prepareCanvases() {
    PaintBatch batch(*this);
    hBar_.canvas().setBackground(GridColours::kBarBackground);
    vBar_.canvas().setBackground(GridColours::kBarBackground);
    dataCanvas_->setBackground(GridColours::kWhite);
    const int width = container_->width();
    const int headerHeight = headerCanvas_->height();
    headerCanvas_->setGeometry(0, 0, width, headerHeight);
    dataCanvas_->setGeometry(0, headerHeight - 1, width, container_->height() - headerHeight + 1);
    dataCanvas_->setPenWidth(1);
    dataCanvas_->setFill(GridColours::kWhite);
    dataCanvas_->setPen(GridColours::kOutline);
    dataCanvas_->drawRect(0, 0, dataWidth(), dataHeight());
}

// With column 0 the whole header background is filled first and every shown column is redrawn.
// Otherwise only the given column is redrawn, or with AndFollowing that column in the given style
// and the later ones in the normal fill. Columns scrolled off to the left are skipped. The column
// count is returned whatever was drawn.
int RecordGrid::drawHeader(int column, HeaderStyle style, HeaderCells cells) {
    PaintBatch batch(*this);
    Canvas& header = *headerCanvas_;
    const int headerWidth = header.width();
    header.setPenWidth(1);
    header.setFill(headerFill(style));
    header.setPen(GridColours::kOutline);
    const bool following = cells == HeaderCells::AndFollowing;
    if (column == 0) header.drawRect(0, 0, headerWidth, header.height());
    for (int c = std::max(leftColumn_, 0) + 1; c <= columnCount(); ++c) {
        if (!(column == 0 || c == column || (following && c >= column))) continue;
        const int left = columnLeft(c);
        // Columns beyond the right edge cannot be seen.
        if (left >= headerWidth) break;
        if (following && c > column) header.setFill(GridColours::kHeader);
        // The cell is one pixel wider than the column so neighbouring cells share a border line.
        // It is clipped at the header's right edge.
        header.drawRect(left, 0, std::min(left + columns_[c - 1].width + 1, headerWidth),
                        header.height());
        drawHeaderTitle(c);
    }
    return columnCount();
}

void RecordGrid::drawHeaderTitle(int column) {
    PaintBatch batch(*this);
    if (!validColumn(column)) return;
    const GridColumn& col = columns_[column - 1];
    // Titles are measured at a fixed 8 pixels per byte, not with the font.
    std::string text = col.title;
    // One character is dropped at a time until bytes × 8 fit in the width less 10. Example: width
    // 60 and an 8-byte title give 64 > 50, so two characters go, leaving 48. A column narrower
    // than 10 leaves no title at all.
    while (!text.empty() && static_cast<int64_t>(text.size()) * kTitleBytePixels > col.width - 10) {
        text = leftCharacters(text, characterCount(text) - 1);
    }
    // The two dots mark a cut title. They are not added for a column under 10 pixels wide, which
    // is already blank.
    if (text != col.title && col.width >= 10 && !col.title.empty()) text += "..";
    headerCanvas_->writeText(columnLeft(column) + kTextInset, kTextInset, text);
}

void RecordGrid::drawRows(int fromColumn) {
    PaintBatch batch(*this);
    // The rows that fit depend on the bars, and the bars on the rows: settled before drawing.
    updateBars(BarPlacing::IfChanged);
    Canvas& data = *dataCanvas_;
    const int width = dataWidth();
    const int height = dataHeight();
    const int visible = visibleRowCount();
    const int right = columnRight(columnCount());
    // Where the last column ends before the data's right edge, the header and rows to its right
    // are cleared. Each row is cleared below its top line, and the strip under the rows is cleared
    // separately, so the row lines drawn next stay clean.
    if (right + 1 < width) {
        headerCanvas_->clear(right + 1, 1, width - right - 2, headerCanvas_->height() - 2);
        for (int v = 1; v <= visible; ++v) {
            data.clear(right + 1, (v - 1) * rowHeight_ + 1, width - right - 2, rowHeight_ - 1);
        }
        const int below = visible * rowHeight_ + 1;
        data.clear(right + 1, below, width - right - 2, height - 1 - below);
    }
    data.setPenWidth(1);
    data.setPen(GridColours::kGridLine);
    // Each row's bottom line is at v × rowHeight_. Example: with height 30, view row 2 covers y 31
    // to 59 and its line is at 60. View rows past the last row are drawn blank.
    for (int v = 1; v <= visible; ++v) {
        data.drawLine(1, v * rowHeight_, width - 1, v * rowHeight_);
        drawViewRow(v, 0, fromColumn, topRow_ + v > rowCount() ? ViewRow::Blank : ViewRow::Filled);
    }
    // View row 0 stands for the strip between the last whole row and the data area's bottom.
    drawViewRow(0, 0, fromColumn, ViewRow::BelowRows);
}

void RecordGrid::drawViewRow(int viewRow, int column, int fromColumn, ViewRow kind) {
    PaintBatch batch(*this);
    Canvas& data = *dataCanvas_;
    const int width = dataWidth();
    // topRow_ counts the rows scrolled off, so with topRow_ 10 view row 1 shows row 11.
    const int row = topRow_ + viewRow;
    const int rowTop = (viewRow - 1) * rowHeight_ + 1;
    for (int k = std::max({leftColumn_ + 1, fromColumn, 1}); k <= columnCount(); ++k) {
        if (column != 0 && k != column) continue;
        const int x = columnLeft(k) + 1;
        // Columns beyond the right edge cannot be seen.
        if (x >= width) break;
        // The cell leaves the column's right line alone. It is narrowed so it never reaches the
        // data's right border, and it never goes below width 0.
        int w = columns_[k - 1].width - 1;
        if (x + w >= width) w = std::max(0, width - x - 2);
        if (kind != ViewRow::Filled) {
            if (kind == ViewRow::BelowRows) {
                const int below = visibleRowCount() * rowHeight_;
                data.clear(x, below + 1, w, dataHeight() - below - 2);
            } else {
                data.clear(x, rowTop, w, rowHeight_ - 1);
            }
            continue;
        }
        const std::string text = cellDisplayText(row, k);
        data.clear(x, rowTop, w, rowHeight_ - 1);
        // A selected row's cell is filled down to the row line, and its text colour switches to
        // the selected one.
        if (selection_.contains(row)) {
            data.setFill(GridColours::kSelection);
            data.setTextColour(GridColours::kSelectedText);
            data.fillRect(x, rowTop, x + w, viewRow * rowHeight_);
        } else {
            data.setFill(GridColours::kWhite);
            data.setTextColour(GridColours::kText);
        }
        // The underline is set for every cell so a link cell's underline does not carry over to
        // the next cell. Link colour overrides the selection colour, and key-field colour
        // overrides both.
        const bool link = fields_ && isLinkType(fields_->fieldType(k));
        data.setUnderline(link);
        if (link) data.setTextColour(GridColours::kLinkText);
        if (fields_ && fields_->isKeyField(k)) data.setTextColour(GridColours::kKeyText);
        // The text is centred in the row from the glyph height. Example: row height 30 and glyph
        // height 14 give y 9 in view row 1 and y 39 in view row 2.
        const int textY =
            truncated((viewRow - 1) * rowHeight_ + (rowHeight_ - glyphHeight_) / 2.0 + 1);
        data.writeText(columnLeft(k) + kTextInset, textY, text);
    }
}

std::string RecordGrid::cellDisplayText(int row, int column) const {
    windowThread_.check(__func__);
    if (!validColumn(column)) return {};
    const std::string_view cell = cellView(row, column);
    std::string text = leftCharacters(cell, kMaxShownCharacters);
    // The usable width is the column's width, cut back to the visible right edge when the column
    // runs under the vertical bar or past the data area.
    int available = columns_[column - 1].width;
    const int left = columnLeft(column);
    // The vertical bar lies over the data's right edge.
    const int visibleRight = dataWidth() - (vBar_.shown ? kBarThickness : 0);
    if (left + available >= visibleRight) available = visibleRight - left;
    const int room = available - 12;
    // The cut is decided by the width the canvas measures in its font: the most whole characters
    // that fit, found by halving.
    Canvas& canvas = *dataCanvas_;
    // The halving keeps fits as a count known to fit and tooMany as a count known not to fit, and
    // stops when they are adjacent. Example: 40 characters where 17 fit go 20 no, 10 yes, 15 yes,
    // 17 yes, 18 no, leaving 17.
    if (canvas.textWidth(text) > room) {
        int fits = 0;
        int tooMany = characterCount(text);
        while (tooMany - fits > 1) {
            const int middle = fits + (tooMany - fits) / 2;
            if (canvas.textWidth(leftCharacters(text, middle)) <= room)
                fits = middle;
            else
                tooMany = middle;
        }
        text = leftCharacters(text, fits);
    }
    // Dots are added whenever the shown text differs from the cell, including a cut made only by
    // the 500-character limit, unless the usable width is under 10.
    if (text != cell && available >= 10) text += "..";
    return text;
}

void RecordGrid::drawColumnLines(int fromColumn) {
    PaintBatch batch(*this);
    Canvas& data = *dataCanvas_;
    const int width = dataWidth();
    const int height = dataHeight();
    data.setPen(GridColours::kGridLine);
    // Each line is the right edge of column c. An edge left of x 1 is not drawn, and the loop
    // stops at the first edge reaching the data's right border.
    for (int c = std::max({fromColumn, leftColumn_, 1}); c <= columnCount(); ++c) {
        const int x = columnLeft(c + 1);
        if (x >= width - 1) break;
        if (x >= 1) data.drawLine(x, 1, x, height - 1);
    }
    // The corner square where the two bars meet.
    data.clear(width - 1 - kBarThickness, height - 1 - kBarThickness, kBarThickness, kBarThickness);
}

void RecordGrid::decideBars() {
    // Each bar takes room from the other's direction: a horizontal bar a row, a vertical one the
    // right edge of the columns. Two rounds settle both.
    const int rows = rowCount();
    bool v = false;
    bool h = false;
    // Example: data height 300, row height 30, 10 rows, and columns too wide. Round one fits 10
    // rows, so no vertical bar, but sets the horizontal bar. Round two loses a bar's thickness,
    // fits 9 rows, and sets the vertical bar.
    for (int round = 0; round < 2; ++round) {
        const int rowRoom = dataHeight() - (h ? kBarThickness : 0);
        v = truncated(static_cast<double>(rowRoom) / rowHeight_) < rows;
        // A column cut off at the right edge, or columns scrolled off to the left, need the bar.
        const int columnRoom = dataWidth() - 1 - (v ? kBarThickness : 0);
        h = columnCount() > 0 && (leftColumn_ > 0 || columnRight(columnCount()) > columnRoom);
    }
    vBar_.shown = v;
    hBar_.shown = h;
}

void RecordGrid::updateBars(BarPlacing placing) {
    PaintBatch batch(*this);
    decideBars();
    const BarPlacement placement{vBar_.shown, hBar_.shown, container_->width(),
                                 container_->height()};
    // The bars are placed again only for a forced call or when their visibility or the container
    // size changed since the last placing.
    const bool place = placing == BarPlacing::Always || placement != lastBars_;
    if (place) {
        lastBars_ = placement;
        placeBars();
        applyBarVisibility();
    }
    // The thumbs follow the rows and columns, which may change without a change of size.
    const BarContent content{rowCount(),    visibleRowCount(),    topRow_,
                             columnCount(), visibleColumnCount(), leftColumn_};
    // Both bars are redrawn whenever they were placed, or when the counts or first shown row and
    // column differ from those last drawn.
    if (!place && content == lastBarContent_) return;
    lastBarContent_ = content;
    drawVBar(BarPart::Track);
    drawHBar(BarPart::Track);
}

// Each bar sits 2 pixels in from the container's edges and keeps its own thickness. Each is
// shortened by the other's thickness when the other shows, which leaves the corner square free. It
// reads the shown flags, so decideBars must run first.
void RecordGrid::placeBars() {
    PaintBatch batch(*this);
    const int width = container_->width();
    const int height = container_->height();
    const int top = headerCanvas_->height();
    Canvas& h = hBar_.canvas();
    Canvas& v = vBar_.canvas();
    h.setGeometry(2, height - h.height() - 2, width - 4 - (vBar_.shown ? kBarThickness : 0),
                  h.height());
    v.setGeometry(width - v.width() - 2, top + 1, v.width(),
                  height - top - 3 - (hBar_.shown ? kBarThickness : 0));
}

void RecordGrid::applyBarVisibility() {
    PaintBatch batch(*this);
    // A canvas's visibility is changed only when it differs from the bar's shown flag.
    for (ScrollBar* bar : {&vBar_, &hBar_}) {
        if (bar->canvas().isVisible() != bar->shown) bar->canvas().setVisible(bar->shown);
    }
}

// The vertical bar is drawn from the rows and topRow_, the horizontal one from the columns and
// leftColumn_.
void RecordGrid::drawBar(ScrollBar& bar, BarPart hotPart) {
    PaintBatch batch(*this);
    if (isVertical(bar))
        bar.draw(hotPart, rowCount(), visibleRowCount(), topRow_);
    else
        bar.draw(hotPart, columnCount(), visibleColumnCount(), leftColumn_);
}

void RecordGrid::drawVBar(BarPart hotPart) {
    drawBar(vBar_, hotPart);
}

void RecordGrid::drawHBar(BarPart hotPart) {
    drawBar(hBar_, hotPart);
}

void RecordGrid::drawVThumb(int x1, int y1, int x2, int y2) {
    PaintBatch batch(*this);
    // The bar takes the coordinates along it, y1 and y2, before those across it, x1 and x2.
    vBar_.drawThumb(y1, y2, x1, x2, rowCount(), visibleRowCount(), topRow_);
}

// These getters return the bars' fields as they stand after the last drawing. Each one checks the
// calling thread first.
bool RecordGrid::vBarShown() const {
    windowThread_.check(__func__);
    return vBar_.shown;
}
bool RecordGrid::hBarShown() const {
    windowThread_.check(__func__);
    return hBar_.shown;
}
int RecordGrid::vThumbTop() const {
    windowThread_.check(__func__);
    return vBar_.thumbStart;
}
int RecordGrid::vThumbBottom() const {
    windowThread_.check(__func__);
    return vBar_.thumbEnd;
}
int RecordGrid::hThumbLeft() const {
    windowThread_.check(__func__);
    return hBar_.thumbStart;
}
int RecordGrid::hThumbRight() const {
    windowThread_.check(__func__);
    return hBar_.thumbEnd;
}
int RecordGrid::vTrackLength() const {
    windowThread_.check(__func__);
    return vBar_.trackLength;
}
int RecordGrid::hTrackLength() const {
    windowThread_.check(__func__);
    return hBar_.trackLength;
}
