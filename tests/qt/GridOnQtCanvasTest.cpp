// The grid painted on the program's Qt canvases: cells, grid lines, frames, selection and bars
// meet where the layout puts them.
#include <QtTest>

#include "fields/FieldModel.h"
#include "grid/GridColours.h"
#include "grid/RecordGrid.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtCanvas.h"
#include "support/GridFixture.h"

namespace {
QColor qt(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Whether some pixel of the rectangle has the colour.
bool anyPixel(const QImage& image, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}
}  // namespace

class GridOnQtCanvasTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    void cellsLinesAndBarsMeet() {
        QWidget window;
        window.resize(500, 300);
        QtCanvas container("container", &window);
        QtCanvas header("header"), data("data"), hBar("hBar"), vBar("vBar");
        FakeListFields fields;
        fields.types = {FieldType::Text, FieldType::Link, FieldType::Text};
        fields.keys = {true, false, false};
        RecordGrid grid;
        grid.attach({&header, &data, &container, &hBar, &vBar}, nullptr, &fields);
        grid.setBounds(0, 0, 500, 300);
        QCOMPARE(grid.rowHeight(), 30);
        for (int c = 1; c <= 3; ++c)
            grid.addColumn("c" + std::to_string(c), 100, {.repaint = Repaint::Later});
        for (int r = 1; r <= 20; ++r)
            grid.addRow({"WWWW", "link", "x"}, r, {.repaint = Repaint::Later});
        grid.scrollColumns();  // as after a list load
        grid.selectRow(2);
        grid.scrollRows(0);
        grid.updateBars(RecordGrid::BarPlacing::Always);

        const QImage head = header.snapshot();
        QCOMPARE(head.pixelColor(90, 3), qt(GridColours::kHeader));
        QCOMPARE(head.pixelColor(100, 12), qt(GridColours::kOutline));  // border of columns 1, 2

        const QImage cells = data.snapshot();
        QCOMPARE(cells.pixelColor(0, 100), qt(GridColours::kOutline));  // the frame
        QCOMPARE(cells.pixelColor(50, 30), qt(GridColours::kGridLine));
        QCOMPARE(cells.pixelColor(100, 15), qt(GridColours::kGridLine));
        QCOMPARE(cells.pixelColor(90, 15), qt(GridColours::kWhite));
        // The selected row fills its cell up to, not over, the next grid line.
        QCOMPARE(cells.pixelColor(90, 31), qt(GridColours::kSelection));
        QCOMPARE(cells.pixelColor(90, 59), qt(GridColours::kSelection));
        QCOMPARE(cells.pixelColor(90, 60), qt(GridColours::kGridLine));
        QCOMPARE(cells.pixelColor(350, 15), qt(GridColours::kWhite));  // right of the columns
        // Key column in red, link column in blue, on both plain and selected rows.
        QVERIFY(anyPixel(cells, QRect(5, 1, 60, 28), qt(GridColours::kKeyText)));
        QVERIFY(anyPixel(cells, QRect(105, 31, 60, 28), qt(GridColours::kLinkText)));

        QVERIFY(vBar.isVisible());
        QVERIFY(!hBar.isVisible());
        const QImage bar = vBar.snapshot();
        QCOMPARE(bar.pixelColor(0, 0), qt(GridColours::kOutline));
        QCOMPARE(bar.pixelColor(2, 2), qt(GridColours::kHover));
        QCOMPARE(bar.pixelColor(4, 8), qt(GridColours::kOutline));  // the inner square
        QCOMPARE(bar.pixelColor(9, grid.vThumbTop() + 8), qt(GridColours::kHover));
    }

    // The bars follow every change of rows, columns and size at once, as a user switches lists,
    // maximises and restores: their state, the widgets shown and the pixels on screen agree.
    void barsFollowRowsColumnsAndSize() {
        QWidget window;
        window.resize(1700, 900);
        QtCanvas container("container", &window);
        QtCanvas header("header"), data("data"), hBar("hBar"), vBar("vBar");
        RecordGrid grid;
        grid.attach({&header, &data, &container, &hBar, &vBar}, nullptr, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // What a list's load does: rows and columns without repaints, then the columns laid out.
        auto showList = [&](int rows, int columns, int width) {
            grid.clearRows(Repaint::Later);
            grid.clearColumns(Repaint::Later);
            for (int c = 1; c <= columns; ++c)
                grid.addColumn("c" + std::to_string(c), width, {.repaint = Repaint::Later});
            for (int r = 1; r <= rows; ++r)
                grid.addRow(std::vector<std::string>(columns, "r" + std::to_string(r)), r,
                            {.repaint = Repaint::Later});
            grid.scrollColumns();
        };
        auto screen = [&] { return container.widget()->grab().toImage(); };
        auto barsAre = [&](bool v, bool h) {
            QCOMPARE(grid.vBarShown(), v);
            QCOMPARE(grid.hBarShown(), h);
            QCOMPARE(vBar.widget()->isVisible(), v);
            QCOMPARE(hBar.widget()->isVisible(), h);
        };
        // Whether the screen shows the bar's own image at (x, y) of the container, rather than
        // the data canvas under it.
        auto barOnScreen = [&](QtCanvas& bar, int x, int y) {
            const QImage image = screen();
            const QColor shown = image.pixelColor(x, y);
            return shown == bar.snapshot().pixelColor(x - bar.left(), y - bar.top()) &&
                   shown != data.snapshot().pixelColor(x - data.left(), y - data.top());
        };
        // The vertical bar's first button, whose outline differs from the white data.
        auto vBarOnScreen = [&] { return barOnScreen(vBar, vBar.left() + 4, vBar.top() + 8); };

        grid.setBounds(0, 0, 500, 300);
        showList(100, 3, 100);
        barsAre(true, false);
        QVERIFY(vBarOnScreen());

        // Another list that fits, then an empty one: the bar goes at once, from the screen too.
        showList(3, 3, 100);
        barsAre(false, false);
        QVERIFY(!vBarOnScreen());
        showList(0, 3, 100);
        barsAre(false, false);

        // Back on a long list: the bar is there without a resize.
        showList(100, 3, 100);
        barsAre(true, false);
        QVERIFY(vBarOnScreen());

        // Maximised: more rows fit, still not all; no row is drawn past the bottom.
        grid.setBounds(0, 0, 1600, 800);
        barsAre(true, false);
        QCOMPARE(grid.visibleRowCount(), (800 - 24) / grid.rowHeight());

        // Columns wider than the window: the last one cut off needs the horizontal bar.
        showList(100, 12, 140);  // 1,680 pixels in 1,600
        barsAre(true, true);
        QVERIFY(barOnScreen(hBar, hBar.left() + 8, hBar.top() + 4));
        QCOMPARE(hBar.top(), 800 - 2 - 18);

        // Restored: the rows that fit above the bar, none half under it.
        grid.setBounds(0, 0, 1000, 300);
        barsAre(true, true);
        const int rowRoom = grid.containerHeight() - grid.headerHeight() - 18;
        QCOMPARE(grid.visibleRowCount(), (rowRoom + 1) / grid.rowHeight());
        QCOMPARE(hBar.top(), 300 - 2 - 18);
        QVERIFY(barOnScreen(hBar, hBar.left() + 8, hBar.top() + 4));
        // Between the last whole row and the bar: nothing left of the taller window's rows.
        const QImage cells = data.snapshot();
        const int lastRowBottom = grid.visibleRowCount() * grid.rowHeight();
        for (int y = lastRowBottom + 1; y < hBar.top() - data.top(); ++y) {
            for (int x = 1; x < 900; ++x) {
                const QColor c = cells.pixelColor(x, y);
                QVERIFY2(c == qt(GridColours::kWhite) || c == qt(GridColours::kGridLine),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
    }
};

QTEST_MAIN(GridOnQtCanvasTest)
#include "GridOnQtCanvasTest.moc"
