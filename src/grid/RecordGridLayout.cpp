// Binding, geometry, scrolling and column widths.
#include <algorithm>

#include "grid/GridArithmetic.h"
#include "grid/GridColours.h"
#include "grid/GridPaintBatch.h"
#include "grid/NullCanvas.h"
#include "grid/RecordGrid.h"
#include "platform/GbkText.h"
#include "platform/TextCodec.h"

namespace {
// Row height used when the attach options give none or a non-positive one.
constexpr int kDefaultRowHeight = 30;
constexpr int kIconHeight =
    24;  // rows are tall enough for a row image, which the program never adds
constexpr int kDefaultFontSize = 11;
// Pixels counted per byte of a title in the byte-based estimate of titleFitWidth.
constexpr int kTitleBytePixels = 8;
const Rgb kBarPen = GridColours::kOutline;
const Rgb kBlack = GridColours::kText;
}  // namespace

// Binds the canvases, fields and options, then sets bar and header geometry, fonts and measured
// sizes; the measurements need dataCanvas_ already bound, since each one sets the data font on it.
void RecordGrid::attach(const GridCanvases& canvases, TooltipHost* tooltipHost,
                        GridListFields* fields, const GridAttachOptions& options) {
    windowThread_.check(__func__);
    lastBars_ = {};
    lastBarContent_ = {};
    headerCanvas_ = canvases.header;
    dataCanvas_ = canvases.data;
    container_ = canvases.container;
    hBar_.setCanvas(*canvases.hBar);
    vBar_.setCanvas(*canvases.vBar);
    fields_ = fields;
    selectionMode_ = options.selection;
    PaintBatch batch(*this);
    // The bars come last so that they lie over the data canvas.
    for (Canvas* child : {headerCanvas_, dataCanvas_, &hBar_.canvas(), &vBar_.canvas()})
        child->setParent(*container_);
    tooltip_.create(tooltipHost);
    for (ScrollBar* bar : {&hBar_, &vBar_}) {
        bar->canvas().setPen(kBarPen);
        bar->canvas().setPenWidth(1);
    }
    // The height chosen here is only a start: it is later raised to at least kIconHeight + 4,
    // which is 28, and to at least glyphWidth_ + 4.
    rowHeight_ = options.rowHeight > 0 ? options.rowHeight : kDefaultRowHeight;
    Canvas& h = hBar_.canvas();
    Canvas& v = vBar_.canvas();
    // Only the bar thickness changes; each bar keeps its position and length.
    h.setGeometry(h.left(), h.top(), h.width(), kBarThickness);
    v.setGeometry(v.left(), v.top(), kBarThickness, v.height());
    headerCanvas_->setGeometry(headerCanvas_->left(), headerCanvas_->top(), headerCanvas_->width(),
                               kHeaderHeight);
    headerCanvas_->setFont(GBK("宋体"), kDefaultFontSize);
    headerCanvas_->setTextColour(kBlack);
    dataFontName_ = options.dataFontName.empty() ? GBK("宋体") : options.dataFontName;
    dataFontSize_ = options.dataFontSize > 0 ? options.dataFontSize : kDefaultFontSize;
    rowHeight_ = std::max(rowHeight_, kIconHeight + 4);
    // Both measurements leave dataFontName_ and dataFontSize_ set on the data canvas, which
    // measureCharacterWidths then uses.
    glyphWidth_ = measureGlyphWidth(dataFontName_, dataFontSize_);
    glyphHeight_ = measureGlyphHeight(dataFontName_, dataFontSize_);
    measureCharacterWidths();
    // Example: a glyph width of 30 raises a 28-pixel row height to 34.
    rowHeight_ = std::max(rowHeight_, glyphWidth_ + 4);
}

void RecordGrid::detach() {
    windowThread_.check(__func__);
    tooltip_.destroyWindow();
    // Every canvas pointer is set to the shared null canvas instead of to null, so the methods
    // that call through these pointers still have an object to call.
    headerCanvas_ = dataCanvas_ = container_ = &nullCanvas();
    hBar_.setCanvas(nullCanvas());
    vBar_.setCanvas(nullCanvas());
    fields_ = nullptr;
}

int RecordGrid::measureGlyphWidth(const std::string& fontName, int pointSize) {
    PaintBatch batch(*this);
    dataCanvas_->setFont(fontName, pointSize);
    // The width of one full-width glyph, used by drawnTextWidth for every character that is not
    // single-byte ASCII.
    return dataCanvas_->textWidth(GBK("中"));
}

int RecordGrid::measureGlyphHeight(const std::string& fontName, int pointSize) {
    PaintBatch batch(*this);
    dataCanvas_->setFont(fontName, pointSize);
    return dataCanvas_->textHeight(GBK("中"));
}

void RecordGrid::measureCharacterWidths() {
    PaintBatch batch(*this);
    // Sixteen in a row, so that a fraction of a pixel in each is counted, rounded up.
    constexpr int kRun = 16;
    // Characters below 32 get width 0; the others are rounded up and capped at 255 to fit a byte,
    // so a run of 16 drawn 113 pixels wide gives (113 + 15) / 16 = 8.
    for (int c = 0; c < 128; ++c) {
        const int run =
            c < 32 ? 0 : dataCanvas_->textWidth(std::string(kRun, static_cast<char>(c)));
        latinWidths_[static_cast<size_t>(c)] =
            static_cast<uint8_t>(std::min(255, (run + kRun - 1) / kRun));
    }
}

// Estimates drawn width without asking the canvas: charLengthAt steps from one character to the
// next, single-byte ASCII takes its width from the table and every other character counts
// glyphWidth_.
int RecordGrid::drawnTextWidth(std::string_view text) const {
    int width = 0;
    for (size_t p = 0, length = 0; p < text.size(); p += length) {
        length = charLengthAt(text, p);
        const auto byte = static_cast<unsigned char>(text[p]);
        width += length == 1 && byte < 128 ? latinWidths_[byte] : glyphWidth_;
    }
    return width;
}

int RecordGrid::containerLeft() const {
    return container_->left();
}
int RecordGrid::containerTop() const {
    return container_->top();
}
int RecordGrid::containerWidth() const {
    return container_->width();
}
int RecordGrid::containerHeight() const {
    return container_->height();
}

void RecordGrid::setBounds(std::optional<int> left, std::optional<int> top,
                           std::optional<int> width, std::optional<int> height) {
    PaintBatch batch(*this);
    // Each coordinate not given keeps the container's current value.
    container_->setGeometry(left.value_or(container_->left()), top.value_or(container_->top()),
                            width.value_or(container_->width()),
                            height.value_or(container_->height()));
    prepareCanvases();
    decideBars();
    // The top row and left column are pulled back so the view does not pass the end: with 100
    // rows, 20 visible and topRow_ 95, topRow_ becomes 80.
    topRow_ = std::max(0, std::min(topRow_, rowCount() - visibleRowCount()));
    leftColumn_ = std::max(0, std::min(leftColumn_, columnCount() - visibleColumnCount()));
    updateBars(BarPlacing::Always);
    drawHeader(0, HeaderStyle::Normal);
    drawRows(0);
    drawColumnLines(0);
}

// An absolute top row, if given, is applied first and delta added after; the result is clamped to
// 0..rowCount() - visibleRowCount(), so scrollToEnd can pass rowCount() and land on the last page.
void RecordGrid::scrollRows(std::optional<int> topRow, BarPart hotPart, int delta) {
    PaintBatch batch(*this);
    decideBars();
    if (topRow) topRow_ = *topRow;
    topRow_ += delta;
    if (topRow_ < 0) {
        topRow_ = 0;
    } else if (topRow_ > rowCount() - visibleRowCount()) {
        topRow_ = std::max(0, rowCount() - visibleRowCount());
    }
    drawRows(0);
    drawVBar(hotPart);
}

void RecordGrid::relayoutColumns() {
    scrollColumns();
}

void RecordGrid::scrollColumns(const ColumnScroll& scroll) {
    PaintBatch batch(*this);
    decideBars();
    const int visible = visibleColumnCount();
    if (scroll.leftColumn) leftColumn_ = *scroll.leftColumn;
    leftColumn_ += scroll.delta;
    if (leftColumn_ < 0) {
        leftColumn_ = 0;
    } else if (leftColumn_ > columnCount() - visible) {
        leftColumn_ = columnCount() - visible;
        // One more, so that the last column can be seen entirely.
        if (columnRight(columnCount()) > dataWidth()) ++leftColumn_;
        leftColumn_ = std::max(0, leftColumn_);
    }
    // Repainting starts at the given column, or by default at the first visible one.
    const int from = scroll.fromColumn.value_or(leftColumn_ + 1);
    drawHeader(from, scroll.fromColumnStyle, HeaderCells::AndFollowing);
    drawRows(from);
    drawColumnLines(from);
    drawHBar(scroll.hotPart);
}

// Makes the row the last visible line: with row 50 and 20 visible rows the top becomes 30, so rows
// 31 to 50 show.
void RecordGrid::scrollRowToBottom(int row) {
    windowThread_.check(__func__);
    scrollRows(row - visibleRowCount());
}

void RecordGrid::scrollToEnd() {
    windowThread_.check(__func__);
    scrollRows(rowCount());
}

void RecordGrid::scrollToStart() {
    scrollRows(0);
}

void RecordGrid::wheel(int notches) {
    // Each wheel notch moves two rows; a positive count scrolls toward the start.
    scrollRows(std::nullopt, BarPart::Track, -2 * notches);
}

// Stores the value as given, with no clamping and no repaint.
void RecordGrid::setLeftColumnValue(int value) {
    windowThread_.check(__func__);
    leftColumn_ = value;
}

int RecordGrid::leftColumnValue() const {
    windowThread_.check(__func__);
    return leftColumn_;
}

void RecordGrid::setTopRowValue(int value) {
    windowThread_.check(__func__);
    topRow_ = value;
}

int RecordGrid::topRowValue() const {
    windowThread_.check(__func__);
    return topRow_;
}

// Geometry.

int RecordGrid::dataWidth() const {
    return dataCanvas_->width();
}
int RecordGrid::dataHeight() const {
    return dataCanvas_->height();
}
int RecordGrid::rowHeight() const {
    return rowHeight_;
}
int RecordGrid::headerHeight() const {
    return headerCanvas_->height();
}
int RecordGrid::glyphWidth() const {
    return glyphWidth_;
}
int RecordGrid::glyphHeight() const {
    return glyphHeight_;
}

int RecordGrid::visibleRowCount() const {
    windowThread_.check(__func__);
    int height = dataHeight() - (hBar_.shown ? kBarThickness : 0);
    // Counts whole rows only, after taking off the horizontal bar when it is shown: 300 pixels at
    // a row height of 30 hold 10 rows, 299 pixels hold 9.
    return truncated(static_cast<double>(height) / rowHeight_);
}

int RecordGrid::visibleColumnCount() const {
    windowThread_.check(__func__);
    const int headerWidth = headerCanvas_->width();
    int64_t sum = 0;
    int count = 0;
    // Counts from the first visible column until the widths reach the header width, so a partly
    // shown last column is counted: widths 100, 100, 100 in a 250-pixel header give 3.
    for (size_t c = std::max(leftColumn_, 0) + 1; c <= columns_.size(); ++c) {
        ++count;
        sum += columns_[c - 1].width;
        if (sum >= headerWidth) break;
    }
    return count;
}

// The left edge of a column relative to the first visible column; the sum runs in 64 bits and is
// narrowed to int. A column scrolled off to the left, or the first visible one, gives 0.
int RecordGrid::columnLeft(int column) const {
    windowThread_.check(__func__);
    int64_t sum = 0;
    const int last = std::min<int>(column - 1, columnCount());
    for (int c = std::max(leftColumn_, 0) + 1; c <= last; ++c) sum += columns_[c - 1].width;
    return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

int RecordGrid::columnRight(int column) const {
    windowThread_.check(__func__);
    // An invalid column gives 0, and a column scrolled off to the left gives just its own width.
    if (!validColumn(column)) return 0;
    if (column <= leftColumn_) return columns_[column - 1].width;
    return columnLeft(column) + columns_[column - 1].width;
}

int RecordGrid::columnAt(int x) const {
    windowThread_.check(__func__);
    // Each column answers for a band shifted 3 pixels right, so that the resize zone of its right
    // border belongs to it. Columns scrolled off to the left are never hit.
    const int firstVisible = std::max(leftColumn_, 0) + 1;
    for (int c = columnCount(); c >= firstVisible; --c) {
        const int left = columnLeft(c);
        const int start = left + (c == firstVisible ? 0 : 3);
        // Example: a column at left 100 with width 80 answers x from 103 to 182, the first visible
        // column from 100.
        if (start <= x && x < left + columns_[c - 1].width + 3) return c;
    }
    return 0;
}

int RecordGrid::rowAt(int y) const {
    windowThread_.check(__func__);
    // The top and bottom pixel lines and any point past the last row give 0; with rowHeight_ 30,
    // topRow_ 10 and y 65 the row is 2 + 10 + 1 = 13.
    if (y < 1 || y > dataHeight() - 1) return 0;
    const int row = truncated(static_cast<double>(y) / rowHeight_) + topRow_ + 1;
    return row < 1 || row > rowCount() ? 0 : row;
}

// Column widths.

// Fitted widths are at least what the byte counts give, and wide enough for the text as the font
// draws it: a title keeps 10 pixels beside it, a cell the 12 its drawing leaves.
int RecordGrid::titleFitWidth(int column) const {
    const std::string& title = columns_[column - 1].title;
    // A title of 6 bytes is at least 6 * 8 + 10 = 58 pixels wide.
    return std::max(static_cast<int>(title.size()) * kTitleBytePixels + 10,
                    headerCanvas_->textWidth(title) + 10);
}

int RecordGrid::cellFitWidth(size_t pos, int column) const {
    // Each byte counts half a glyph plus one pixel: with a glyph width of 14 that is 8 per byte,
    // so a 5-byte cell gives at least 50.
    const double pixelsPerByte = glyphWidth_ / 2.0 + 1;
    const std::string_view cell = rows_.cell(pos, column - 1);
    const int byBytes = truncated(cell.size() * pixelsPerByte + 10);
    return std::max(byBytes, drawnTextWidth(cell) + 12);
}

int RecordGrid::autoFitColumns(const ColumnFit& fit) {
    windowThread_.check(__func__);
    // Column 0 means every column; otherwise only the one given.
    const int first = fit.column == 0 ? 1 : fit.column;
    const int last = fit.column == 0 ? columnCount() : fit.column;
    for (int c = std::max(first, 1); c <= std::min(last, columnCount()); ++c) {
        int width = 0;
        if (fit.source != FitSource::Cells) width = std::max(width, titleFitWidth(c));
        if (fit.source != FitSource::Titles) {
            for (size_t pos = 0; pos < rows_.size(); ++pos)
                width = std::max(width, cellFitWidth(pos, c));
        }
        // When measuring a single column, its width is returned without being set; every other
        // call returns 0.
        if (fit.column != 0 && fit.measureOnly) return width;
        if (fit.maxWidth > 0 && width > fit.maxWidth) width = fit.maxWidth;
        setColumnWidth(c, width, Repaint::Later);
    }
    // Widths are set without repainting and the grid is redrawn once at the end, and only if
    // asked.
    if (fit.repaint == Repaint::Now) scrollColumns();
    return 0;
}

// Only widens columns, to fit the title and the cells of rows first..last, with the range clamped
// to the existing rows; an empty range changes and repaints nothing.
void RecordGrid::growColumnsToRows(int first, int last) {
    windowThread_.check(__func__);
    first = std::max(first, 1);
    last = std::min(last, rowCount());
    if (first > last) return;
    for (int c = 1; c <= columnCount(); ++c) {
        int width = titleFitWidth(c);
        for (int row = first; row <= last; ++row)
            width = std::max(width, cellFitWidth(static_cast<size_t>(row - 1), c));
        if (width > columns_[c - 1].width) setColumnWidth(c, width, Repaint::Later);
    }
    scrollColumns();
}
