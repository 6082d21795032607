#pragma once
// One of the grid's two hand-drawn scroll bars: two buttons and a thumb on a canvas of its own, the
// thumb's place as last drawn, and a press or thumb drag under way. The vertical and the horizontal
// bar are one class along two axes: "along" is y on the vertical bar and x on the horizontal one,
// "across" the other coordinate. Used on its grid's thread only.
#include "platform/Canvas.h"

// Parts, as the hit test and the hot drawing name them. Track, which is never drawn hot, also
// stands for no part at all.
enum class BarPart { Track, FirstButton, Thumb, SecondButton };

class ScrollBar {
  public:
    enum class Axis { Vertical, Horizontal };
    static constexpr int kThickness = 18;

    ScrollBar(Axis axis, Canvas& canvas) : axis_(axis), canvas_(&canvas) {}

    Canvas& canvas() const { return *canvas_; }
    void setCanvas(Canvas& canvas) { canvas_ = &canvas; }
    // The bar's extent along its axis.
    int length() const;

    // Both buttons and the thumb, for first of total items scrolled off and visible of them shown;
    // hotPart is drawn pressed.
    void draw(BarPart hotPart, int total, int visible, int first);
    // The thumb alone, cleared and drawn between from and to along and across1 and across2.
    void drawThumb(int from, int to, int across1, int across2, int total, int visible, int first);

    // The part at a point of the bar. The vertical bar also wants across within its thickness;
    // the horizontal one answers by along alone.
    BarPart partAt(int along, int across) const;
    // The first item for a click at along on the track, and for the thumb dragged there.
    int firstAtTrack(int along, int total) const;
    int firstDraggedTo(int along, int total) const;

    bool shown = false;
    int thumbStart = 0;
    int thumbEnd = 0;
    int trackLength = 0;
    // The press under way: the first item when it began, the part pressed, where a thumb drag
    // started (0: none) and the last place of the drag handled (0: none).
    int pressFirst = 0;
    BarPart pressedPart = BarPart::Track;
    int dragStart = 0;
    int lastDrag = 0;

  private:
    // Draws a rectangle given along and across on the canvas.
    void drawButton(int from, int to, bool pressed);
    void rectangle(int from, int to, int across1, int across2, int corners[4]) const;

    Axis axis_;
    Canvas* canvas_;
};
