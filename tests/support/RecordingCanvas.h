/*
 * Records each drawing call as a CanvasOp that snapshots the background, pen, fill, text colour
 * and underline in force at that moment; the setters only change this state. Geometry, visibility,
 * parent, cursor, focus and font land in fields that tests read directly. beginPaint and endPaint
 * nest by depth: getting back to depth zero counts one posted update, and any draw made at depth
 * zero or below counts as outside painting. Text width is computed from byte count and glyph width
 * unless a custom measure is set.
 */
#pragma once
// A canvas that records what is drawn on it, with the colours and font in force at each call.
// Text is measured as half a glyph per byte. It also notices drawing outside beginPaint/endPaint.
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

struct CanvasOp {
    std::string name;  // clear, drawRect, fillRect, drawRoundRect, drawLine, writeText
    // Argument order: clear takes x, y, w, h; the rectangles and lines take two corner points;
    // drawRoundRect adds rx and ry; writeText takes x and y, with the string in text.
    std::vector<int> args;
    std::string text;
    Rgb background, pen, fill, textColour;
    bool underline = false;
};

class RecordingCanvas : public Canvas {
  public:
    RecordingCanvas() = default;
    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int glyphWidth = 15;
    int glyphHeight = 15;
    // Off, calls are no longer stored in ops, but drawsOutsidePaint still counts.
    bool recording = true;
    std::vector<CanvasOp> ops;
    std::string fontName;
    int fontSize = 0;
    CanvasCursor cursor = CanvasCursor::Arrow;
    Canvas* parent = nullptr;
    int focusCount = 0;
    // Raised once per outermost endPaint only.
    int updatesPosted = 0;
    int drawsOutsidePaint = 0;

    // Keeps the drawing order of the matching operations.
    std::vector<CanvasOp> opsNamed(const std::string& name) const {
        std::vector<CanvasOp> found;
        for (const auto& op : ops) {
            if (op.name == name) found.push_back(op);
        }
        return found;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const auto& op : opsNamed("writeText")) found.push_back(op.text);
        return found;
    }

    int left() const override { return left_; }
    int top() const override { return top_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void setGeometry(int left, int top, int width, int height) override {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }
    bool isVisible() const override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    void setParent(Canvas& p) override { parent = &p; }
    void setCursor(CanvasCursor c) override { cursor = c; }
    void takeFocus() override { ++focusCount; }

    void beginPaint() override { ++depth_; }
    void endPaint() override {
        // begin, begin, end, end posts one update. An endPaint with no matching beginPaint takes
        // depth to −1 and posts nothing.
        if (--depth_ == 0) ++updatesPosted;
    }

    void setBackground(Rgb c) override { background_ = c; }
    void clear(int x, int y, int w, int h) override { record("clear", {x, y, w, h}); }
    void setPen(Rgb c) override { pen_ = c; }
    // Pen width is neither kept nor recorded.
    void setPenWidth(int) override {}
    void setFill(Rgb c) override { fill_ = c; }
    void setTextColour(Rgb c) override { textColour_ = c; }
    // The font is not part of CanvasOp: only the most recently set one can be read.
    void setFont(const std::string& name, int pointSize) override {
        fontName = name;
        fontSize = pointSize;
    }
    void setUnderline(bool u) override { underline_ = u; }
    void drawRect(int x1, int y1, int x2, int y2) override { record("drawRect", {x1, y1, x2, y2}); }
    void fillRect(int x1, int y1, int x2, int y2) override { record("fillRect", {x1, y1, x2, y2}); }
    void drawRoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override {
        record("drawRoundRect", {x1, y1, x2, y2, rx, ry});
    }
    void drawLine(int x1, int y1, int x2, int y2) override { record("drawLine", {x1, y1, x2, y2}); }
    void writeText(int x, int y, const std::string& text) override {
        record("writeText", {x, y}, text);
    }
    int textWidth(const std::string& text) override {
        if (measure) return measure(text);
        // Integer division: "abc" with glyphWidth 15 gives 3 × 15 / 2 = 22. A two-byte GBK
        // character counts as one full glyph.
        return static_cast<int>(text.size()) * glyphWidth / 2;
    }
    // A font of its own: the width of a text, in place of half a glyph per byte.
    std::function<int(const std::string&)> measure;
    // Always glyphHeight, whatever the text.
    int textHeight(const std::string&) override { return glyphHeight; }

  private:
    void record(const char* name, std::vector<int> args, std::string text = {}) {
        // Checked before the recording flag, so painting outside beginPaint/endPaint is noticed
        // even while ops are not being kept.
        if (depth_ <= 0) ++drawsOutsidePaint;
        if (!recording) return;
        ops.push_back({name, std::move(args), std::move(text), background_, pen_, fill_,
                       textColour_, underline_});
    }

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    Rgb background_, pen_, fill_, textColour_;
    bool underline_ = false;
    int depth_ = 0;
};
