/*
 * Draws a scroll bar as a first button, a thumb on the track and a second button, and answers hit
 * tests and scroll positions. The thumb's place and the track length are whatever the last
 * drawThumb stored in the public fields. Every rectangle is given along and across and turned into
 * canvas corners by rectangle, so one code path serves both axes. Call draw first: partAt,
 * firstAtTrack and firstDraggedTo read thumbStart, thumbEnd and trackLength as last drawn.
 */
#include "grid/ScrollBar.h"

#include "grid/GridArithmetic.h"
#include "grid/GridColours.h"

namespace {

constexpr int kMinThumbLength = 15;
constexpr int kThumbRadius = 5;

// The hot part gets the pressed colour and every other part the hover colour, so passing Track
// leaves all drawn parts in the hover colour.
Rgb partFill(BarPart part, BarPart hotPart) {
    return part == hotPart ? GridColours::kPressed : GridColours::kHover;
}

// The thumb along a track: its start and end for `first` of `total` items scrolled off, `visible`
// of them shown, on a track of trackLength pixels between start and end.
struct ThumbSpan {
    int from;
    int to;
};

// Example as draw calls it, with barLength 238: start 19, end 219 and trackLength 200. With total
// 100, visible 25 and first 10, shrink is 150 and offset is 20, so the thumb spans 39 to 89.
ThumbSpan thumbSpan(int start, int end, int total, int visible, int first, int trackLength,
                    int barLength) {
    const int hidden = total - visible;
    const int shrink = truncated(static_cast<double>(hidden) / total * trackLength);
    const int offset = first < 1 ? 0 : truncated(static_cast<double>(first) / total * trackLength);
    ThumbSpan span{start + offset, offset + end - shrink};
    if (span.to - span.from < kMinThumbLength) span.to = span.from + kMinThumbLength;
    // A thumb that would reach the second button is pinned one pixel before it, at exactly the
    // minimum length.
    if (span.to >= barLength - ScrollBar::kThickness) {
        span.to = barLength - ScrollBar::kThickness - 1;
        span.from = span.to - kMinThumbLength;
    }
    return span;
}

}  // namespace

int ScrollBar::length() const {
    return axis_ == Axis::Vertical ? canvas_->height() : canvas_->width();
}

// Corners are x1, y1, x2, y2. On the vertical bar across gives x and along gives y; on the
// horizontal bar it is the other way round.
void ScrollBar::rectangle(int from, int to, int across1, int across2, int corners[4]) const {
    const bool vertical = axis_ == Axis::Vertical;
    corners[0] = vertical ? across1 : from;
    corners[1] = vertical ? from : across1;
    corners[2] = vertical ? across2 : to;
    corners[3] = vertical ? to : across2;
}

// A square with one inner square; pressed, with three.
void ScrollBar::drawButton(int from, int to, bool pressed) {
    int r[4];
    rectangle(from, to, 0, kThickness, r);
    canvas_->drawRect(r[0], r[1], r[2], r[3]);
    for (int inset : {2, 4, 6}) {
        if (inset != 4 && !pressed) continue;
        canvas_->drawRect(r[0] + inset, r[1] + inset, r[2] - inset, r[3] - inset);
    }
}

void ScrollBar::draw(BarPart hotPart, int total, int visible, int first) {
    const int barLength = length();
    const int t = kThickness;
    canvas_->setFill(partFill(BarPart::FirstButton, hotPart));
    drawButton(0, t, hotPart == BarPart::FirstButton);
    canvas_->setFill(partFill(BarPart::Thumb, hotPart));
    drawThumb(t + 1, barLength - t - 1, 0, t, total, visible, first);
    canvas_->setFill(partFill(BarPart::SecondButton, hotPart));
    drawButton(barLength - t, barLength, hotPart == BarPart::SecondButton);
}

void ScrollBar::drawThumb(int from, int to, int across1, int across2, int total, int visible,
                          int first) {
    int r[4];
    rectangle(from, to, across1, across2, r);
    canvas_->clear(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1);
    const int barLength = length();
    // Stored for partAt and the drag arithmetic, which read it later.
    trackLength = barLength - 2 * kThickness - 2;
    const ThumbSpan span = thumbSpan(from, to, total, visible, first, trackLength, barLength);
    thumbStart = span.from;
    thumbEnd = span.to;
    rectangle(span.from, span.to, across1, across2, r);
    canvas_->drawRoundRect(r[0], r[1], r[2], r[3], kThumbRadius, kThumbRadius);
    // Five grip lines 2 pixels apart across the middle of a thumb longer than the minimum.
    const int thumbLength = span.to - span.from;
    if (thumbLength <= kMinThumbLength) return;
    // The lines run from offset to offset+8, centred on the thumb's middle. For a thumb of 50 the
    // offset is 21, so the lines fall 21 to 29 pixels in, around 25.
    const int offset = truncated(thumbLength / 2.0 - 5 + 1);
    for (int i = 0; i <= 8; i += 2) {
        rectangle(span.from + offset + i, span.from + offset + i, across1, across2, r);
        canvas_->drawLine(r[0], r[1], r[2], r[3]);
    }
}

BarPart ScrollBar::partAt(int along, int across) const {
    const int t = kThickness;
    if (axis_ == Axis::Vertical && (across < 0 || across > t)) return BarPart::Track;
    const int barLength = length();
    // Buttons are tested before the thumb, so a point on both counts as the button.
    if (along >= 0 && along <= t) return BarPart::FirstButton;
    if (along >= thumbStart && along <= thumbEnd) return BarPart::Thumb;
    if (along >= barLength - t && along <= barLength) return BarPart::SecondButton;
    return BarPart::Track;
}

int ScrollBar::firstAtTrack(int along, int total) const {
    // Maps a track pixel to a share of total. Along 136 with trackLength 200 and total 100 gives
    // (136-36)/200*100 = 50.
    return truncated(double(along - 2 * kThickness) / trackLength * total);
}

int ScrollBar::firstDraggedTo(int along, int total) const {
    // Adds the items the drag distance stands for to the first item when the press began. A
    // 40-pixel drag on a 200-pixel track of 100 items moves 20.
    return truncated(pressFirst + double(along - dragStart) / trackLength * total);
}
