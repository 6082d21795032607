/*
 * Implements a canvas that draws into an off-screen RGB32 image and shows it through a private
 * widget, which passes its paint, resize, move and mouse events back to the canvas. Drawing
 * happens inside paint spans. beginPaint takes the recursive lock and, for the outermost span
 * only, opens one QPainter on the image. Each drawing call opens its own span when the caller has
 * none. The outermost endPaint closes the painter and posts a repaint to the widget's thread.
 * Placement, visibility, colours and font are read and written under the same lock.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>

#include "platform/qt/QtText.h"

namespace {
QColor toQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}
}  // namespace

// Flags are summed, so Ctrl+Alt gives 1 | 4 = 5; any other modifier, such as Meta, adds nothing.
int keyStateOf(Qt::KeyboardModifiers modifiers) {
    int keys = 0;
    if (modifiers & Qt::ControlModifier) keys |= 1;
    if (modifiers & Qt::ShiftModifier) keys |= 2;
    if (modifiers & Qt::AltModifier) keys |= 4;
    return keys;
}

// The widget only hands its events to the canvas it shows.
class QtCanvas::Widget : public QWidget {
  public:
    Widget(QtCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {}

  protected:
    void paintEvent(QPaintEvent*) override { canvas_.paintOn(*this); }
    void resizeEvent(QResizeEvent*) override { canvas_.widgetResized(); }
    void moveEvent(QMoveEvent*) override { canvas_.widgetResized(); }
    void mousePressEvent(QMouseEvent* event) override { canvas_.pointerEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { canvas_.pointerEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { canvas_.pointerEvent(event); }

  private:
    QtCanvas& canvas_;
};

// The image starts as a white 1x1 image, so paintOn and snapshot have a valid image before the
// first resize. Mouse tracking makes moves reach the moved handler with no button held. The font
// is taken from the widget, so text measures match its default until setFont.
QtCanvas::QtCanvas(const QString& name, QWidget* parent)
    : widget_(new Widget(*this, parent)), image_(1, 1, QImage::Format_RGB32) {
    widget_->setObjectName(name);
    image_.fill(Qt::white);
    widget_->setMouseTracking(true);
    widget_->setAttribute(Qt::WA_OpaquePaintEvent);
    widget_->setFocusPolicy(Qt::ClickFocus);
    font_ = widget_->font();
}

// The painter is dropped under the lock so a drawing thread is not left using it. widget_ is a
// QPointer, so data() is null once a parent has deleted the widget, and deleting null does
// nothing.
QtCanvas::~QtCanvas() {
    {
        QMutexLocker locker(&lock_);
        painter_.reset();
    }
    delete widget_.data();
}

QWidget* QtCanvas::widget() const {
    return widget_.data();
}

QImage QtCanvas::snapshot() const {
    QMutexLocker locker(&lock_);
    return image_.copy();
}

int QtCanvas::left() const {
    QMutexLocker locker(&lock_);
    return left_;
}
int QtCanvas::top() const {
    QMutexLocker locker(&lock_);
    return top_;
}
int QtCanvas::width() const {
    QMutexLocker locker(&lock_);
    return width_;
}
int QtCanvas::height() const {
    QMutexLocker locker(&lock_);
    return height_;
}

// Negative sizes become 0. widgetResized is called directly so the placement fields and the image
// follow at once.
void QtCanvas::setGeometry(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
    // A hidden widget gets its resize event only when shown; the image follows at once.
    widgetResized();
}

bool QtCanvas::isVisible() const {
    QMutexLocker locker(&lock_);
    return visible_;
}

void QtCanvas::setVisible(bool visible) {
    {
        QMutexLocker locker(&lock_);
        visible_ = visible;
    }
    widget_->setVisible(visible);
}

// A parent that is not a QtCanvas, or that is already this widget's parent, only raises the
// widget. Qt hides a widget when it is reparented, so the visibility recorded before the move is
// restored afterwards.
void QtCanvas::setParent(Canvas& parent) {
    auto* canvas = dynamic_cast<QtCanvas*>(&parent);
    QWidget* widget = canvas ? canvas->widget() : nullptr;
    if (!widget || widget_->parentWidget() == widget) {
        widget_->raise();
        return;
    }
    const bool wasVisible = isVisible();
    widget_->setParent(widget);
    widget_->setVisible(wasVisible);
    widget_->raise();
}

void QtCanvas::setCursor(CanvasCursor cursor) {
    widget_->setCursor(cursor == CanvasCursor::ResizeHorizontal ? Qt::SizeHorCursor
                                                                : Qt::ArrowCursor);
}

void QtCanvas::takeFocus() {
    widget_->setFocus(Qt::MouseFocusReason);
}

void QtCanvas::openPainter() {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setFont(font_);
}

void QtCanvas::closePainter() {
    painter_.reset();
}

// The lock stays held from here until the matching endPaint, so nested spans on the same thread
// re-enter the recursive mutex while other threads wait. Only the step from depth 0 to 1 opens the
// painter.
void QtCanvas::beginPaint() {
    lock_.lock();
    if (paintDepth_++ == 0) openPainter();
}

// The painter is closed before the update is posted, so the widget shows finished drawing. Each
// call releases one lock level taken by beginPaint.
void QtCanvas::endPaint() {
    if (paintDepth_ > 0 && --paintDepth_ == 0) {
        closePainter();
        postUpdate();
    }
    lock_.unlock();
}

// update() must run on the widget's thread; from a worker thread it is queued to that thread's
// event loop.
void QtCanvas::postUpdate() {
    QWidget* widget = widget_.data();
    if (QThread::currentThread() == widget->thread())
        widget->update();
    else
        QMetaObject::invokeMethod(widget, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

template <typename Draw>
void QtCanvas::paint(Draw draw) {
    beginPaint();
    // A painter that failed to begin on the image is skipped, so the drawing call does nothing.
    if (painter_->isActive()) draw(*painter_);
    endPaint();
}

void QtCanvas::setBackground(Rgb colour) {
    QMutexLocker locker(&lock_);
    background_ = toQColor(colour);
}

void QtCanvas::clear(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    paint([&](QPainter& p) { p.fillRect(x, y, width, height, background_); });
}

void QtCanvas::setPen(Rgb colour) {
    QMutexLocker locker(&lock_);
    pen_ = toQColor(colour);
}

void QtCanvas::setPenWidth(int width) {
    QMutexLocker locker(&lock_);
    penWidth_ = std::max(1, width);
}

void QtCanvas::setFill(Rgb colour) {
    QMutexLocker locker(&lock_);
    fill_ = toQColor(colour);
}

void QtCanvas::setTextColour(Rgb colour) {
    QMutexLocker locker(&lock_);
    text_ = toQColor(colour);
}

void QtCanvas::setFont(const std::string& name, int pointSize) {
    QMutexLocker locker(&lock_);
    const bool underline = font_.underline();
    // A point size of 0 or less falls back to 11. Underline is carried over to the new font, and
    // an open painter takes the font at once so later text in the same span uses it.
    font_ = QFont(toQString(name), pointSize > 0 ? pointSize : 11);
    font_.setUnderline(underline);
    if (painter_) painter_->setFont(font_);
}

void QtCanvas::setUnderline(bool underline) {
    QMutexLocker locker(&lock_);
    font_.setUnderline(underline);
    if (painter_) painter_->setFont(font_);
}

// Rectangles cover x1 .. x2 - 1 and y1 .. y2 - 1, their outline included.
void QtCanvas::drawRect(int x1, int y1, int x2, int y2) {
    // Empty or inverted rectangles draw nothing.
    if (x2 <= x1 || y2 <= y1) return;
    paint([&](QPainter& p) {
        p.fillRect(x1, y1, x2 - x1, y2 - y1, fill_);
        p.setPen(QPen(pen_, penWidth_));
        p.setBrush(Qt::NoBrush);
        // An outline drawn by QPainter::drawRect with a width-1 pen spans one pixel more than the
        // width given, so subtracting 1 keeps it inside. For example, x1 = 10 and x2 = 20 both
        // fill and outline columns 10..19.
        p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    });
}

void QtCanvas::fillRect(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    paint([&](QPainter& p) { p.fillRect(x1, y1, x2 - x1, y2 - y1, fill_); });
}

void QtCanvas::drawRoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
    if (x2 <= x1 || y2 <= y1) return;
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(pen_, penWidth_));
        p.setBrush(fill_);
        // The half-pixel offset puts a one-pixel antialiased outline on pixel centres.
        // Antialiasing is turned off again because later calls in the span share this painter.
        p.drawRoundedRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
        p.setRenderHint(QPainter::Antialiasing, false);
    });
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2) {
    paint([&](QPainter& p) {
        p.setPen(QPen(pen_, penWidth_));
        p.drawLine(x1, y1, x2, y2);
    });
}

void QtCanvas::writeText(int x, int y, const std::string& text) {
    if (text.empty()) return;
    const QString s = toQString(text);
    paint([&](QPainter& p) {
        p.setPen(text_);
        // drawText takes the baseline, so adding the ascent makes y the top of the text.
        p.drawText(x, y + QFontMetrics(font_).ascent(), s);
    });
}

int QtCanvas::textWidth(const std::string& text) {
    QMutexLocker locker(&lock_);
    return QFontMetrics(font_).horizontalAdvance(toQString(text));
}

// The height is the font's line height, whatever the text.
int QtCanvas::textHeight(const std::string&) {
    QMutexLocker locker(&lock_);
    return QFontMetrics(font_).height();
}

// Runs on the widget's thread from paintEvent; the lock keeps a worker from drawing while the
// image is copied to the screen.
void QtCanvas::paintOn(QWidget& target) {
    QPainter p(&target);
    QMutexLocker locker(&lock_);
    p.drawImage(0, 0, image_);
}

void QtCanvas::widgetResized() {
    QMutexLocker locker(&lock_);
    left_ = widget_->x();
    top_ = widget_->y();
    width_ = widget_->width();
    height_ = widget_->height();
    const QSize size = widget_->size();
    if (image_.size() == size) return;
    // The image keeps what was drawn; new area shows the background until drawn.
    QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(background_);
    const bool painting = painter_ != nullptr;
    // The open painter is bound to the old image and must end before image_ is replaced. It is
    // reopened on the new image so a span in progress goes on.
    if (painting) closePainter();
    {
        QPainter copy(&grown);
        copy.drawImage(0, 0, image_);
    }
    image_ = grown;
    if (painting) openPainter();
}

// A move always goes to moved, whatever button is held. Any left or right event that is not a
// release counts as a press. Other buttons and unset handlers are ignored.
void QtCanvas::pointerEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int keys = keyStateOf(event->modifiers());
    const PointerHandler* handler = nullptr;
    if (event->type() == QEvent::MouseMove) {
        handler = &handlers_.moved;
    } else if (event->button() == Qt::LeftButton) {
        handler = event->type() == QEvent::MouseButtonRelease ? &handlers_.leftReleased
                                                              : &handlers_.leftPressed;
    } else if (event->button() == Qt::RightButton) {
        handler = event->type() == QEvent::MouseButtonRelease ? &handlers_.rightReleased
                                                              : &handlers_.rightPressed;
    }
    if (handler && *handler) (*handler)(pos.x(), pos.y(), keys);
}
