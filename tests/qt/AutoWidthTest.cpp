// 自动列宽 on the real canvases: a fitted column shows the whole text it was fitted to, in the
// font the grid draws with.
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "support/ProgramUnderTest.h"
#include "support/TableRecords.h"

class AutoWidthTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installFontSubstitutes(); }

    void aFittedColumnCutsNoTextItWasFittedTo() {
        ProgramUnderTest program;
        program.start();
        program.window().toolbar()->click(ToolbarButton::NewList);
        // Short Latin values and digits, wide letters, Chinese and a mix, one row each.
        const std::vector<std::vector<std::string>> rows = {
            {"web01", "8801", "WWWWMMMM"},
            {"db", "1", "mmmmmmmmmmmmmmmmmmmmmmmm"},
            {utf8ToGbk("服务器"), "web01.example.com", utf8ToGbk("机房A-WW-02")},
        };
        {
            TableFile& table = *program.context().lists->table();
            Transaction batch(table);
            for (const auto& row : rows) {
                std::vector<ColumnChange> changes;
                for (size_t f = 0; f < row.size(); ++f)
                    changes.push_back({static_cast<int>(f) + 1, row[f]});
                QVERIFY(insertChanges(table, changes));
            }
            QVERIFY(batch.commit());
        }
        program.context().treeNavigation.lastOpenedListNode = TreeNavigation::kReloadList;
        program.tree().select(-1);
        program.tree().select(0);
        program.window().toolbar()->click(ToolbarButton::AutoWidth);

        RecordGrid& grid = program.grid();
        QCOMPARE(grid.rowCount(), 3);
        for (int r = 1; r <= grid.rowCount(); ++r) {
            for (int c = 1; c <= 3; ++c) QCOMPARE(grid.cellDisplayText(r, c), grid.cellText(r, c));
        }
    }
};

QTEST_MAIN(AutoWidthTest)
#include "AutoWidthTest.moc"
