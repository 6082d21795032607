// The canvas widget: a persistent image that keeps what was drawn, drawing from a worker thread,
// pointer events with their modifiers, and the tooltips shown over a canvas.
#include <QApplication>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>
#include <thread>

#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtTooltipHost.h"

namespace {
// What a tip label shows for a tool tip: like any label, it takes a text that looks like markup as
// rich text.
QString shownText(const QString& tip) {
    // Qt::mightBeRichText decides between HTML and plain text, and toPlainText then gives only the
    // characters a reader sees. A tip like "<b>x</b>" shows as "x", while "a < b" stays as typed,
    // so comparing these strings checks what appears on screen rather than the raw tip.
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

// Sends the expected text through a plain-text document so it gets the same whitespace and
// line-break handling as the shown side, without any markup being interpreted.
QString plainText(const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    return document.toPlainText();
}
}  // namespace

// Covers QtCanvas drawing and geometry, text metrics, drawing from another thread, pointer
// callbacks, and the tooltips QtTooltipHost puts on a canvas.
class QtCanvasTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before every test, so the font substitutes are in place before the text test asks
    // for 宋体 at 11 points.
    void initTestCase() { installFontSubstitutes(); }

    // Rectangle arguments are two corners, left-top inclusive and right-bottom exclusive.
    // drawRect(2, 2, 12, 12) outlines pixels 2 to 11 and leaves row and column 12 untouched;
    // fillRect(20, 2, 30, 12) fills x 20 to 29 and y 2 to 11.
    void rectanglesCoverTheirCornersButNotTheFarEdge() {
        QtCanvas canvas("c");
        canvas.setGeometry(0, 0, 40, 30);
        canvas.setBackground({0, 0, 255});
        canvas.beginPaint();
        // The clear paints the whole canvas in the blue background, so any pixel the rectangles
        // miss reads back as blue.
        canvas.clear(0, 0, 40, 30);
        canvas.setPen({255, 0, 0});
        canvas.setFill({255, 255, 255});
        canvas.drawRect(2, 2, 12, 12);
        canvas.setFill({0, 255, 0});
        canvas.fillRect(20, 2, 30, 12);
        canvas.endPaint();
        // Every check reads the snapshot of the canvas's own image, not the on-screen widget, so
        // the test needs no shown window.
        const QImage image = canvas.snapshot();
        QCOMPARE(image.pixelColor(2, 2), QColor(255, 0, 0));    // outline
        QCOMPARE(image.pixelColor(11, 11), QColor(255, 0, 0));  // last outline pixel
        QCOMPARE(image.pixelColor(6, 6), QColor(255, 255, 255));
        QCOMPARE(image.pixelColor(12, 12), QColor(0, 0, 255));  // the far edge stays outside
        QCOMPARE(image.pixelColor(20, 2), QColor(0, 255, 0));
        QCOMPARE(image.pixelColor(29, 11), QColor(0, 255, 0));
        QCOMPARE(image.pixelColor(30, 12), QColor(0, 0, 255));
    }

    // Enlarging the canvas must keep earlier drawing at the same image coordinates and fill only
    // the new area with the background.
    void growingKeepsWhatWasDrawn() {
        QtCanvas canvas("c");
        canvas.setGeometry(0, 0, 20, 20);
        canvas.setBackground({255, 255, 255});
        canvas.setFill({10, 20, 30});
        canvas.fillRect(0, 0, 20, 20);
        // The move to (5, 6) changes where the canvas sits, not its image, so pixel (19, 19) is
        // still the last filled pixel of the old 20 by 20 area and (40, 40) lies in the new white
        // area.
        canvas.setGeometry(5, 6, 60, 50);
        QCOMPARE(canvas.left(), 5);
        QCOMPARE(canvas.top(), 6);
        QCOMPARE(canvas.width(), 60);
        QCOMPARE(canvas.height(), 50);
        const QImage image = canvas.snapshot();
        QCOMPARE(image.size(), QSize(60, 50));
        QCOMPARE(image.pixelColor(19, 19), QColor(10, 20, 30));
        QCOMPARE(image.pixelColor(40, 40), QColor(255, 255, 255));
    }

    void chineseTextRendersWithTheDesignedGlyphWidth() {
        QtCanvas canvas("c");
        canvas.setGeometry(0, 0, 100, 40);
        canvas.setBackground({255, 255, 255});
        canvas.clear(0, 0, 100, 40);
        canvas.setFont(GBK("宋体"), 11);
        // One full-width ideograph is 15 pixels at 11 points, which makes rows 30 high.
        QCOMPARE(canvas.textWidth(GBK("国")), 15);
        canvas.setTextColour({0, 0, 0});
        canvas.writeText(2, 2, GBK("国"));
        const QImage image = canvas.snapshot();
        // Counts pixels darker than mid lightness in a 20 by 25 box from the origin, which covers
        // the 15-pixel glyph drawn at (2, 2). More than 15 such pixels rules out a blank or a
        // stray dot.
        int dark = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 20; ++x) dark += image.pixelColor(x, y).lightness() < 128;
        QVERIFY2(dark > 15, "the glyph left hardly any ink");
    }

    // Drawing happens on a worker thread while the interface thread keeps repainting the widget
    // from the same image, so image access has to be synchronised through beginPaint and endPaint.
    void aWorkerPaintsIntoTheImageAndTheWidgetUpdatesLater() {
        QtCanvas canvas("c");
        canvas.setGeometry(0, 0, 50, 50);
        canvas.widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.widget()));
        std::thread worker([&] {
            for (int i = 0; i < 200; ++i) {
                canvas.beginPaint();
                canvas.setFill({i % 256, 0, 0});
                canvas.fillRect(0, 0, 50, 50);
                canvas.endPaint();
            }
        });
        // The interface thread shows the image meanwhile.
        for (int i = 0; i < 50; ++i) {
            // repaint paints at once instead of queueing, so the widget reads the image while the
            // worker is still writing to it.
            canvas.widget()->repaint();
            QCoreApplication::processEvents();
        }
        worker.join();
        // The last of the 200 frames is i = 199, whose fill is (199 % 256, 0, 0) = (199, 0, 0).
        // QTRY_COMPARE below keeps processing events until the widget shows that frame too.
        QCOMPARE(canvas.snapshot().pixelColor(25, 25), QColor(199, 0, 0));
        QTRY_COMPARE(canvas.widget()->grab().toImage().pixelColor(25, 25), QColor(199, 0, 0));
    }

    void pointerEventsCarryTheirModifiers() {
        QtCanvas canvas("c");
        canvas.setGeometry(0, 0, 100, 100);
        canvas.widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.widget()));
        std::vector<std::tuple<std::string, int, int, int>> seen;
        // Each handler records its label, the position and the key bits. The expected list shows
        // the bits are Control 1, Shift 2 and Alt 4, so Control with Shift gives 3 and no modifier
        // gives 0.
        auto record = [&seen](const char* what) {
            return [&seen, what](int x, int y, int keys) { seen.emplace_back(what, x, y, keys); };
        };
        canvas.setPointerHandlers({record("press"), record("release"), record("right"),
                                   record("rightRelease"), record("move")});
        QTest::mousePress(canvas.widget(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
        QTest::mouseRelease(canvas.widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(11, 21));
        // Qt Test's own moves repeat the previous event's modifiers; a window system's carry
        // their own, as this one does.
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 40),
                         canvas.widget()->mapToGlobal(QPointF(30, 40)), Qt::NoButton, Qt::NoButton,
                         Qt::AltModifier);
        // sendEvent delivers the move at once, carrying Alt alone, which the recorded value 4
        // confirms.
        QApplication::sendEvent(canvas.widget(), &move);
        QTest::mousePress(canvas.widget(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier,
                          QPoint(5, 6));
        QTest::mouseRelease(canvas.widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
        const std::vector<std::tuple<std::string, int, int, int>> expected = {
            {"press", 10, 20, 1},
            {"release", 11, 21, 2},
            {"move", 30, 40, 4},
            {"right", 5, 6, 3},
            {"rightRelease", 5, 6, 0}};
        QCOMPARE(seen, expected);
    }

    // addTool fails until createWindow has run. The 1024 given there is the widest a tip line may
    // be, measured with the tooltip font.
    void tooltipsFollowTheToolAndWrap() {
        QtTooltipHost host;
        QtCanvas canvas("c");
        QVERIFY(!host.addTool(canvas, "early"));  // no window yet
        QVERIFY(host.createWindow(1024));
        QVERIFY(host.addTool(canvas, GBK("点击打开")));
        // The tool text goes in as GBK bytes and comes back on the widget as the decoded Unicode
        // string.
        QCOMPARE(canvas.widget()->toolTip(), QString::fromUtf8("点击打开"));
        host.removeTool(canvas);
        QVERIFY(canvas.widget()->toolTip().isEmpty());

        // Thousand W characters with no spaces force breaks inside a word. Joining the lines with
        // nothing must give back the text, so wrapping only adds newlines.
        const std::string longText(1000, 'W');
        QVERIFY(host.addTool(canvas, longText));
        const QStringList lines = canvas.widget()->toolTip().split('\n');
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.join(QString()), QString::fromStdString(longText));
        const QFontMetrics metrics(QToolTip::font());
        for (const QString& line : lines) QVERIFY(metrics.horizontalAdvance(line) <= 1024);
    }

    // Cell texts that happen to look like markup are shown as they are, not rendered (an image
    // tag would even make the tip read a local file).
    void tooltipsShowTextsThatLookLikeMarkupAsTheyAre() {
        QtTooltipHost host;
        QtCanvas canvas("c");
        QVERIFY(host.createWindow(1024));
        // The texts cover a tag pair, bare angle brackets, an entity with tabs, CRLF and an image
        // tag, an already escaped entity, and a long paragraph that also has to wrap.
        const std::string texts[] = {
            "<b>bold</b> text",
            "a < b and c > d",
            "<i>y</i>  z\r\n\r\nq\tw &amp; <img src=\"x.png\">",
            "&lt;b&gt;",
            "<p>" + std::string(600, 'W') + "</p>",  // wraps as well
        };
        for (const std::string& text : texts) {
            QVERIFY(host.addTool(canvas, text));
            // Line breaks aside, which the wrapping adds.
            QCOMPARE(shownText(canvas.widget()->toolTip()).remove('\n'),
                     plainText(QString::fromStdString(text)).remove('\n'));
        }
    }
};

QTEST_MAIN(QtCanvasTest)
#include "QtCanvasTest.moc"
