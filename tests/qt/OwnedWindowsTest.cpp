// The designer and the entry panel belong to the main window: dialogs to the window manager,
// which keeps them above it, opening over it and wholly on its screen.
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "entry/qt/EntryPanelWindow.h"
#include "forms/qt/FormDesignerWindow.h"
#include "support/ProgramUnderTest.h"

class OwnedWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void theDesignerAndThePanelOpenOverTheMainWindowWhollyOnTheScreen_data() {
        QTest::addColumn<QRect>("mainWindow");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("bottom right")
            << QRect(screen.right() - 420, screen.bottom() - 300, 400, 280);
        QTest::newRow("top left") << QRect(screen.left() + 10, screen.top() + 10, 360, 280);
        QTest::newRow("middle") << QRect(screen.center() - QPoint(200, 150), QSize(400, 300));
    }

    void theDesignerAndThePanelOpenOverTheMainWindowWhollyOnTheScreen() {
        QFETCH(QRect, mainWindow);
        ProgramUnderTest program;
        program.start();
        MainWindow& window = program.window();
        window.setMinimumSize(0, 0);
        window.setGeometry(mainWindow);
        QTRY_COMPARE(window.geometry(), mainWindow);
        window.toolbar()->click(ToolbarButton::NewList);
        window.toolbar()->click(ToolbarButton::FormDesigner);
        window.toolbar()->click(ToolbarButton::AddRecord);
        const QRect screen = window.screen()->availableGeometry();
        const QRect mainFrame = window.frameGeometry();
        for (QWidget* owned : {static_cast<QWidget*>(window.formDesigner()),
                               static_cast<QWidget*>(window.entryPanel())}) {
            QVERIFY(owned);
            QVERIFY(QTest::qWaitForWindowExposed(owned));
            const QRect frame = owned->frameGeometry();
            QVERIFY2(screen.contains(frame), qPrintable(owned->windowTitle()));
            QVERIFY(frame.intersects(mainFrame));
            // Centred over the main window as far as the screen lets it be.
            const int wantedLeft = mainFrame.left() + mainFrame.width() / 2 - frame.width() / 2;
            QCOMPARE(frame.left(),
                     std::clamp(wantedLeft, screen.left(), screen.right() + 1 - frame.width()));
            // Owned: a dialog whose transient parent is the main window.
            QCOMPARE(owned->windowType(), Qt::Dialog);
            QCOMPARE(owned->windowHandle()->transientParent(), window.windowHandle());
        }
    }
};

QTEST_MAIN(OwnedWindowsTest)
#include "OwnedWindowsTest.moc"
