/*
 * A thin vertical bar: a left-button drag reports each new left edge to the move handler, and the
 * release calls the release handler.
 */
#include "app/qt/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8("分隔条"));
    setCursor(Qt::SplitHCursor);
    resize(kWidth, 100);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    // The offset keeps the pointer's spot within the bar: pressed at x 2 with the pointer at
    // parent x 300 gives a new left edge of 298.
    if (event->button() == Qt::LeftButton) grabOffset_ = event->position().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (grabOffset_ < 0 || !moved_) return;
    const int newLeft = mapToParent(event->position().toPoint()).x() - grabOffset_;
    // Nothing is reported when the edge has not changed.
    if (newLeft != x()) moved_(newLeft);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the drag going.
    if (event->button() != Qt::LeftButton || grabOffset_ < 0) return;
    grabOffset_ = -1;
    if (released_) released_();
}

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    // With kWidth 6, the two lines fall at x 1 and x 4.
    p.drawLine(1, 0, 1, height());
    p.drawLine(width() - 2, 0, width() - 2, height());
}
